/*
 * Shows and hides a hint text together with its background panel. Each way of showing it goes
 * through Say, which keeps the raw words so that on_frame can word them again when the device
 * changes.
 */
#include "run/GuidelineUi.h"

#include "platform/log.h"
#include "run/DeviceWords.h"

plat::Ref<GuidelineUi> GuidelineUi::instance_;

void GuidelineUi::on_enable() { instance_ = this; }

void GuidelineUi::on_start() {
    // Taken once, so a colour painted before this runs would become the one that plain hints
    // return to.
    if (textArea) textColer = textArea->color;
}

void GuidelineUi::on_frame() {
    if (textArea && textArea->object().active_self() && !words_.empty()) textArea->text = device_words(words_);
}

void GuidelineUi::Say(const std::string& text) {
    words_ = text;
    textArea->text = device_words(text);
}

bool GuidelineUi::parts_set(const char* where) const {
    if (textArea && Panel_BG) return true;
    // With both parts unset only textArea is named.
    plat::log_error(std::string("[GuidelineUi] ") + where + ": " + (textArea ? "Panel_BG" : "textArea") +
                    " is not set");
    return false;
}

void GuidelineUi::ShowGuideLine(const std::string& text) {
    if (!parts_set("ShowGuideLine")) return;
    textArea->color = textColer;
    textArea->object().set_active(true);
    Panel_BG->set_active(true);
    Say(text);
}

void GuidelineUi::ShowGuideLine(const std::string& text, const std::string&, const std::function<void()>&) {
    if (!parts_set("ShowGuideLine")) return;
    Say(text);
    textArea->object().set_active(true);
    Panel_BG->set_active(true);
}

void GuidelineUi::ShowGuideLine(const std::string& text, const std::string& buttonText, const plat::vec4& colour,
                                const std::function<void()>& action) {
    ShowGuideLine(text, buttonText, action);
    // The call above returns early when a part is unset, so textArea is tested again here.
    if (textArea) textArea->color = colour;
}

void GuidelineUi::hideUiGuideline() {
    if (!parts_set("hideUiGuideline")) return;
    textArea->object().set_active(false);
    Panel_BG->set_active(false);
}
