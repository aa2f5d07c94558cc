// The finds answer from per-type lists: in creation order across types, a base type finding every
// type built on it, inactive objects only when asked, and a component destroyed during a frame
// gone at once (and out of the lists at the frame's end), across scene loads.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine.h"

using namespace plat;

namespace {

struct Shape : Component {
    int id = 0;
};
struct Box : Shape {};
struct Ball : Shape {};
struct Other : Component {};
// A second base before Component, so a find must adjust the pointer to land on the right part.
struct Tagged {
    virtual ~Tagged() = default;
    int tag = 7;
};
struct Badge : Tagged, Component {};

class Registry : public EngineTest {};

std::vector<int> ids(const std::vector<Shape*>& found) {
    std::vector<int> out;
    for (auto* s : found) out.push_back(s->id);
    return out;
}

TEST_F(Registry, ABaseTypeFindsEveryTypeOnItInCreationOrder) {
    scene([] {
        int n = 0;
        for (const char* kind : {"box", "ball", "box", "other", "ball", "box"}) {
            SceneObject* o = engine().create_object(kind);
            if (std::string(kind) == "box") o->add_component<Box>()->id = ++n;
            else if (std::string(kind) == "ball") o->add_component<Ball>()->id = ++n;
            else o->add_component<Other>();
        }
    });
    EXPECT_EQ(ids(eng.find_all<Shape>()), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(eng.find_all<Box>().size(), 3u);
    EXPECT_EQ(eng.find_first<Shape>()->id, 1);
    EXPECT_EQ(eng.find_first<Ball>()->id, 2);
    EXPECT_EQ(eng.find_all<Component>().size(), 6u);
    // A type first met after a find of its base still counts for that base.
    struct Ring : Shape {};
    eng.create_object("ring")->add_component<Ring>()->id = 9;
    EXPECT_EQ(ids(eng.find_all<Shape>()), (std::vector<int>{1, 2, 3, 4, 5, 9}));
}

TEST_F(Registry, InactiveOnlyWhenAskedAndDestroyedAtOnce) {
    Box* hidden = nullptr;
    Box* doomed = nullptr;
    scene([&] {
        engine().create_object("a")->add_component<Box>()->id = 1;
        SceneObject* off = engine().create_object("off");
        hidden = off->add_component<Box>();
        hidden->id = 2;
        off->set_active(false);
        doomed = engine().create_object("b")->add_component<Box>();
        doomed->id = 3;
    });
    EXPECT_EQ(eng.find_all<Box>().size(), 2u);
    EXPECT_EQ(eng.find_all<Box>(true).size(), 3u);
    eng.destroy(doomed);  // mid-frame: gone from the finds before the frame ends
    EXPECT_EQ(ids(eng.find_all<Shape>(true)), (std::vector<int>{1, 2}));
    step();
    EXPECT_EQ(eng.find_all<Box>(true).size(), 2u);
    hidden->object().set_active(true);
    EXPECT_EQ(eng.find_first<Box>()->id, 1);
    eng.destroy(&eng.find_first<Box>()->object());
    EXPECT_EQ(eng.find_first<Box>()->id, 2);
}

TEST_F(Registry, ASceneLoadEmptiesItsListsAndAPointerLandsOnItsComponent) {
    scene([] { engine().create_object("a")->add_component<Badge>(); });
    Badge* badge = eng.find_first<Badge>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->tag, 7);
    EXPECT_EQ(&badge->object(), eng.find("a"));
    scene([] { engine().create_object("b")->add_component<Box>(); });
    EXPECT_EQ(eng.find_first<Badge>(), nullptr);
    EXPECT_EQ(eng.find_all<Component>().size(), 1u);
}

}  // namespace
