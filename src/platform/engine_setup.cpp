// The engine's systems, added in the order the frame's passes visit them. Apart from engine.cpp
// so that the frame's core names no system, while every system builds on the core.
#include "platform/engine.h"

#include "platform/anim/animator.h"
#include "platform/anim/mesh_renderer.h"
#include "platform/camera/camera.h"
#include "platform/nav/nav_agent.h"
#include "platform/physics/colliders.h"
#include "platform/ui/gamepad_controls.h"
#include "platform/ui/ui.h"

namespace plat {

Engine::Engine() : Engine(CoreOnly{}) {
    // Fixed order: the frame's passes visit systems in it (agents move before cameras follow).
    systems_.push_back(std::make_unique<UiSystem>());
    systems_.push_back(std::make_unique<PhysicsSystem>());
    systems_.push_back(std::make_unique<NavSystem>());
    systems_.push_back(std::make_unique<AnimationSystem>());
    systems_.push_back(std::make_unique<CameraSystem>());
    systems_.push_back(std::make_unique<RenderSystem>());
    // After the interface: its ring is drawn over the widgets, its fingers follow the frame's taps.
    systems_.push_back(std::make_unique<PadSystem>());
}

}  // namespace plat
