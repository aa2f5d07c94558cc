// What the result panels do once shown: the win panel lights its earned stars one after another,
// each with a higher chime, and throws a burst of sparkles. The level is frozen behind the panel,
// so both run in real time.
#pragma once

#include <vector>

#include "platform/object.h"
#include "platform/ref.h"
#include "platform/ui/ui.h"

namespace scenes {

// Sparkles flying out from the middle of their object and fading; hidden until played.
class SparkleBurst : public plat::Component {
public:
    std::vector<plat::Ref<plat::Image>> sparkles;  // laid out hidden by the builder
    float life = 0.9f;                             // seconds
    float reach = 420;                             // canvas units the farthest one flies

    void play();
    bool playing() const { return age_ >= 0; }
    void on_frame() override;

private:
    float age_ = -1;
};

// The earned stars light in order, a star a `gap` apart, each playing "star1", "star2", "star3" as
// the first, second and third to light; the burst goes off with the last (with none earned, when the
// first would have lit). A star counts as earned while its object is active; it shows through its
// child "Lit". Starts over whenever the panel shows.
class StarFill : public plat::Component {
public:
    std::vector<plat::Ref<plat::SceneObject>> stars;
    plat::Ref<SparkleBurst> burst;
    float first_delay = 0.6f;  // the pay-out chimes go first
    float gap = 0.4f;
    float pop = 0.2f;  // a star lands from a larger size over this long

    void on_enable() override;
    void on_frame() override;

private:
    plat::SceneObject* lit_part(const plat::Ref<plat::SceneObject>& star) const;
    plat::Ref<plat::SceneObject> next_unlit() const;
    void set_pop(plat::SceneObject* lit, float grow);

    float wait_ = 0;
    int chimes_ = 0;
    bool burst_done_ = false;
    std::vector<float> popping_;  // seconds left of each star's landing
};

}  // namespace scenes
