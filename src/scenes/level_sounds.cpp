// The level's sounds, wired last: every button clicks (Hide and Fire have their own), the hide
// press thuds (the controller's landing clip), steps sound while walking, a pick-up chimes, a
// bottle set on its stand or hit by a shot is heard, a guard who sets off calls out, and the win
// and the fail each have theirs.
#include "levels/ButelTargets.h"
#include "levels/Enemy.h"
#include "levels/Butels.h"
#include "levels/Gun.h"
#include "levels/PlayerController.h"
#include "levels/PlayerController2.h"
#include "levels/ShootedButel.h"
#include "levels/ThirdPersonShooterController.h"
#include "platform/activation.h"
#include "platform/anim/animator.h"
#include "platform/audio/synth.h"
#include "platform/character/third_person_controller.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"
#include "run/GameManager.h"
#include "run/canvasmanager.h"
#include "scenes/level_context.h"
#include "scenes/sound_cues.h"
#include "shell/SoundManager.h"

using namespace plat;

namespace scenes {

namespace {

void player_sounds(LevelContext& ctx) {
    ThirdPersonController* tpc = ctx.pc    ? ctx.pc->thirdPersonController.get()
                                 : ctx.pc2 ? ctx.pc2->thirdPersonController.get()
                                           : nullptr;
    if (!tpc) return;
    tpc->landing_clip = synth::clip_by_name("box");
    tpc->landing_volume = 0.9f;
    tpc->footstep.add(play_sound("footstep"));
}

void prop_sounds(LevelContext& ctx) {
    // A butel taken is hidden; a stand's slot shows the butel placed on it.
    for (Butels* butel : engine().find_all<Butels>(true))
        butel->object().add_component<ActivationEvents>()->hidden.add(play_sound("collect_cube"));
    for (ButelTargets* target : engine().find_all<ButelTargets>(true))
        for (const Ref<SceneObject>& slot : target->Butels)
            if (slot) slot->add_component<ActivationEvents>()->shown.add(play_sound("place"));
    if (ctx.gun_pickup) ctx.gun_pickup->OnGrab.add(play_sound("collect_cube"));
}

void shot_sounds(LevelContext& ctx) {
    if (!ctx.shooter) return;
    if (SoundManager::instance)
        if (Sounds* shot = SoundManager::instance->find("shot")) ctx.shooter->shootSound = shot->audio;
    // After the shot itself: a bottle counted means the ray hit one.
    for (Button* b : engine().find_all<Button>(true))
        if (b->object().name == "Shoot")
            b->on_click.add_scene_listener([counted = std::make_shared<int>(ShootedButel::shooted)] {
                if (ShootedButel::shooted != *counted) play_sound("smash")();
                *counted = ShootedButel::shooted;
            });
}

// A guard setting off after the player: his animator's "Run" turns on.
void chase_sounds(LevelContext& ctx) {
    std::vector<Component*> guards;
    for (const Ref<Enemy>& e : ctx.watch)
        if (e) guards.push_back(e.get());
    if (ctx.pursuer) guards.push_back(ctx.pursuer);
    for (Component* g : guards)
        if (auto* anim = g->get_component<Animator>()) anim->on_turned_on("Run").add(play_sound("alert"));
}

void ending_sounds(LevelContext& ctx) {
    ctx.run->levelWinPanel.add(play_sound("win"));
    ctx.run->levelFailPanel.add(play_sound("fail"));
    if (ctx.gm) {
        ctx.gm->OnGameComplete.add(play_sound("win"));
        ctx.gm->OnGameOver.add(play_sound("fail"));
    }
}

}  // namespace

void build_level_sounds(LevelContext& ctx) {
    click_buttons({"Hide", "Shoot"});
    player_sounds(ctx);
    prop_sounds(ctx);
    shot_sounds(ctx);
    chase_sounds(ctx);
    ending_sounds(ctx);
}

}  // namespace scenes
