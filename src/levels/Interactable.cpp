/*
 * Turns the outline green and shows a hint while the player is at an object, and undoes both when
 * he leaves. PlayerControllerBase repeats OnHoverEnter from its on_frame, so that call must bear
 * repeating, and OnHoverExit follows when another object or none becomes current. The hinting_
 * flag links the two calls.
 */
#include "levels/Interactable.h"

#include "levels/PlayerController.h"
#include "platform/engine.h"
#include "platform/physics/colliders.h"
#include "run/GuidelineUi.h"

void Interactable::SetUp() {
    outline = get_component<plat::Outline>();
    player = plat::engine().find_first<PlayerController>();
}

void Interactable::OnHoverEnter() {
    if (outline) outline->color = kGreen;
    const std::string hint = UseHint();
    if (hint.empty() || !GuidelineUi::instance_) return;
    GuidelineUi::instance_->ShowGuideLine(hint);
    hinting_ = true;
}

void Interactable::OnHoverExit() {
    if (outline) outline->color = kRed;
    // Clears the line only if this object filled it; with an empty UseHint, whatever text stands
    // there is left alone.
    if (hinting_ && GuidelineUi::instance_) GuidelineUi::instance_->hideUiGuideline();
    hinting_ = false;
}

void Interactable::OutDated() {
    object().layer = 1;
    // The world keeps a body's layer from its creation: move the volumes too, so probes skip them.
    for (auto* c : object().get_components<plat::Collider>())
        if (c->body() && plat::physics().world().is_valid(c->body())) plat::physics().world().set_layer(c->body(), 1);
    if (outline) outline->set_enabled(false);
    set_enabled(false);
}

std::optional<Interactable*> ProbeForInteractable(const plat::SceneObject& player, uint32_t layer) {
    auto hit = plat::physics().world().sphere_cast(player.position(), kProbeRadius, player.forward(), kProbeLength,
                                                   layer, true);
    // The two empty answers differ for someIteractable: nullopt leaves its current interactable in
    // place, while null makes it drop that one.
    if (!hit) return std::nullopt;
    plat::Collider* c = plat::physics().collider_of(hit->user);
    return c ? c->object().get_component<Interactable>() : nullptr;
}
