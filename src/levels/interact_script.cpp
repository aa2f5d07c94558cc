/*
 * Passes hover and use events on to two level-wide singletons, the hint line and the canvas
 * manager; a missing one is logged and skipped, so the other still gets its call.
 */
#include "levels/interact_script.h"

#include "platform/log.h"
#include "run/GuidelineUi.h"
#include "run/canvasmanager.h"

namespace {
GuidelineUi* hint_line() {
    if (GuidelineUi::instance_) return GuidelineUi::instance_.get();
    plat::log_error("[interact_script] the level has no GuidelineUi");
    return nullptr;
}
}  // namespace

void interact_script::OnHoverEnter() {
    // The text is picked at hover time; a later change of canInterct shows at the next hover.
    if (auto* hint = hint_line()) hint->ShowGuideLine(canInterct ? Text_1 : Text_2);
}

void interact_script::OnHoverExit() {
    if (auto* hint = hint_line()) hint->hideUiGuideline();
}

void interact_script::OnInteracting() {
    if (canvasmanager::Instance) canvasmanager::Instance->Winmethod();
    else plat::log_error("[interact_script] OnInteracting: the level has no canvasmanager");
    if (auto* hint = hint_line()) hint->hideUiGuideline();
    plat::log_info("chdid");
}
