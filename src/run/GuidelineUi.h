// The hint line of a level's screen: a text over a background panel, shown and hidden on request.
// A text naming a control ({Use}, {Hide}) says it as the device in hand has it, kept so each frame.
#pragma once

#include <functional>
#include <string>

#include "platform/math.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

class GuidelineUi : public plat::Component {
public:
    // The latest enabled hint line, whoever held it.
    static plat::Ref<GuidelineUi> instance_;

    // ---- Scene data
    plat::Ref<plat::Text> textArea;
    plat::Ref<plat::SceneObject> Panel_BG;

    void on_enable() override;
    void on_start() override;
    void on_frame() override;

    // Shows `text` in the colour the text had before the first frame.
    void ShowGuideLine(const std::string& text);
    // Shows `text` in the current colour; the hint has no button, so the rest is unused.
    void ShowGuideLine(const std::string& text, const std::string& buttonText, const std::function<void()>& action);
    // As above, then paints the text `textColer` until the next one-argument call.
    void ShowGuideLine(const std::string& text, const std::string& buttonText, const plat::vec4& textColer,
                       const std::function<void()>& action);
    void hideUiGuideline();

private:
    bool parts_set(const char* where) const;

    void Say(const std::string& text);

    plat::vec4 textColer{1, 1, 1, 1};
    std::string words_;  // what the line says, with its controls' names unread
};
