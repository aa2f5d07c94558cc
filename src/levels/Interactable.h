// The base of everything the player can use in a level: an outline that turns green while the
// player is at it and red when the player leaves, and what using it does. The player controller
// makes one current through trigger volumes tagged "Interactable" and drives these calls.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/anim/outline.h"
#include "platform/object.h"

class PlayerController;

class Interactable : public plat::Component {
public:
    plat::Ref<plat::Outline> outline;
    plat::Ref<PlayerController> player;

    void on_start() override { SetUp(); }

    // ---- In slot order
    // Before the first frame: the outline on this object and the scene's first player controller.
    virtual void SetUp();
    virtual void OnHoverEnter();
    virtual void OnHoverExit();
    virtual void OnInteracting() = 0;
    // Retires it: layer 1, no outline, disabled; it stays in the scene.
    virtual void OutDated();

    // What Use does here now, said on the hint line while the player is at it ("" says nothing).
    virtual std::string UseHint() const { return {}; }

    static constexpr plat::vec4 kGreen{0, 1, 0, 1};
    static constexpr plat::vec4 kRed{1, 0, 0, 1};

private:
    bool hinting_ = false;  // the hint line shows this one's UseHint
};

// Both player controllers' probe (someIteractable): a short sphere cast along the player's forward,
// triggers included, as interactables are found by their volumes. Nothing hit gives nullopt; a hit
// gives the volume's interactable, or null when it has none.
constexpr float kProbeRadius = 0.4f;
constexpr float kProbeLength = 1.0f;
std::optional<Interactable*> ProbeForInteractable(const plat::SceneObject& player, uint32_t layer);
