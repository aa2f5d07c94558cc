/*
 * Shows one line for a set time, then hides it; a new line replaces the old and restarts the time.
 */
#include "shell/Notice.h"

#include "platform/engine.h"

void Notice::on_start() {
    if (panel) panel->set_active(false);
}

void Notice::on_frame() {
    // Asked before the early return, so a failure is noticed even while no line is up.
    if (auto failed = plat::engine().device().take_link_failure()) Show(LinkFailed(*failed));
    if (left_ <= 0) return;
    left_ -= plat::time().unscaled_delta;
    if (left_ <= 0 && panel) panel->set_active(false);
}

void Notice::Show(const std::string& text) {
    if (line) line->text = text;
    if (panel) panel->set_active(true);
    left_ = seconds;
}

std::string Notice::LinkFailed(plat::Link link) {
    const char* page = link == plat::Link::store_page ? "the store page" : "the privacy page";
    return std::string("Could not open ") + page + " in a web browser";
}
