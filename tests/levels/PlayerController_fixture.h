// A small stealth level built through the engine: a floor, the level run with its interact button,
// the hint line, and the player (capsule, third-person controller, animator, box, pocket, gun and
// three character models). Volumes are parked far away and brought onto the player to touch it.
// PlayerLevelTest holds what does not depend on the controller, for tests typed over both.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine_fixture.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/anim/outline.h"
#include "platform/audio/recording_audio.h"
#include "platform/character/third_person_controller.h"
#include "platform/physics/colliders.h"
#include "platform/ui/ui.h"
#include "run/GuidelineUi.h"
#include "run/canvasmanager_fixture.h"

template <class Controller>
class PlayerLevelTest : public EngineTest {
protected:
    // The floor is 80 wide and reaches 40 from its centre, so this place is still above it, yet
    // about 42 units from kStart, far beyond the reach of a volume 1 wide.
    static constexpr plat::vec3 kParked{30, 1, 30};
    static constexpr plat::vec3 kStart{0, 0.95f, 0};

    void SetUp() override {
        PlayerController::onhide.clear();
        PlayerController2::onhide.clear();
        audio = new plat::RecordingAudio;
        eng.set_audio(std::unique_ptr<plat::AudioBackend>(audio));
    }
    void TearDown() override {
        PlayerController::onhide.clear();
        PlayerController2::onhide.clear();
    }

    // Call inside a scene builder.
    void make_floor() {
        auto* floor = plat::engine().create_object("Floor");
        floor->transform.local_position = {0, -0.5f, 0};
        floor->template add_component<plat::BoxCollider>()->size = {80, 1, 80};
    }
    // The player at kStart with its controller, the box and the pocket. Call inside a scene builder.
    void make_player() {
        using namespace plat;
        player_object = engine().create_object("Player");
        player_object->tag = "Player";
        player_object->transform.local_position = kStart;
        player_object->add_component<CharacterController>();
        tpc = player_object->add_component<ThirdPersonController>();
        tpc->follow = false;
        auto clip = std::make_shared<ClipData>();
        clip->name = "land";
        clip->samples.assign(441, 0.2f);
        tpc->landing_clip = clip;
        animator = player_object->add_component<Animator>();
        player = player_object->add_component<Controller>();
        player->thirdPersonController = tpc;
        player->anim = animator;
        player->interact = true;

        box = engine().create_object("Box", player_object);
        box->set_active(false);
        pocket = engine().create_object("butelPocket", player_object);
        pocket->add_component<MeshRenderer>()->kind = MeshKind::bottle;
        pocket->set_active(false);
        player->Box = box;
        player->butelPocket = pocket;
    }

    // A volume tagged `tag` (an outlined mesh in `colour`), parked away from the player.
    plat::SceneObject* add_zone(const std::string& name, const std::string& tag = "Interactable",
                                plat::vec4 colour = {1, 1, 1, 1}) {
        using namespace plat;
        SceneObject* o = engine().create_object(name);
        o->tag = tag;
        o->transform.local_position = kParked;
        auto* box_collider = o->template add_component<BoxCollider>();
        box_collider->is_trigger = true;
        box_collider->size = {1, 2, 1};
        o->template add_component<Outline>()->color = {0.5f, 0.5f, 0.5f, 1};
        o->template add_component<MeshRenderer>()->material.color = colour;
        return o;
    }
    template <class T>
    T* add_volume(const std::string& name, plat::vec4 colour = {1, 1, 1, 1}) {
        return add_zone(name, "Interactable", colour)->template add_component<T>();
    }
    // Brings a volume onto the player (or parks it again) and lets physics see it.
    void touch(plat::SceneObject* o) {
        o->set_position(player_object->position());
        step(2);
    }
    void part(plat::SceneObject* o) {
        o->set_position(kParked);
        step(2);
    }
    // A player's tap on a button: down, then up over it.
    void tap(plat::Button* b) {
        plat::vec2 at = b->template get_component<plat::RectWidget>()->screen_rect().center();
        eng.input().set_pointer(at, true);
        step();
        eng.input().set_pointer(at, false);
        step();
    }
    int landings() const { return audio->count("land"); }

    plat::RecordingAudio* audio = nullptr;
    plat::SceneObject* player_object = nullptr;
    plat::ThirdPersonController* tpc = nullptr;
    plat::Animator* animator = nullptr;
    Controller* player = nullptr;
    plat::SceneObject* box = nullptr;
    plat::SceneObject* pocket = nullptr;
};

class LevelTest : public PlayerLevelTest<PlayerController> {
protected:
    // Builds the level; `extra` adds more scene data inside the same build. Not started yet.
    void build_level(const std::function<void()>& extra = {}, int build_index = 3) {
        using namespace plat;
        eng.open_empty_scene("03_level01", build_index);
        eng.build([&] {
            make_floor();
            run = make_level_run(1);

            SceneObject* hint_panel = engine().create_object("HintPanel", engine().find("Canvas"));
            hint_text = engine().create_object("HintText", hint_panel)->add_component<Text>();
            hint_text->color = {1, 1, 0, 1};
            hint = engine().create_object("GuidelineUi")->add_component<GuidelineUi>();
            hint->textArea = hint_text;
            hint->Panel_BG = hint_panel;
            hint_panel->set_active(false);
            hint_text->object().set_active(false);

            make_player();
            gun = engine().create_object("PlayerGun", player_object);
            gun->set_active(false);
            player->Gun = gun;
            for (int i = 0; i < 3; ++i) {
                SceneObject* model = engine().create_object("Character" + std::to_string(i), player_object);
                model->add_component<Animator>()->avatar = 10 + i;
                player->AvailablePlayers.push_back(model);
            }
            if (extra) extra();
        });
    }
    void start_level(const std::function<void()>& extra = {}) {
        build_level(extra);
        step();
    }
    plat::Button& button() const { return *run.interactButton; }

    LevelRunParts run;
    GuidelineUi* hint = nullptr;
    plat::Text* hint_text = nullptr;
    plat::SceneObject* gun = nullptr;
};
