#include "run/IntroManager.h"

#include <string>

#include "ads/NetworkAdsScript.h"
#include "platform/engine.h"

void IntroManager::SetActive(const plat::Ref<plat::SceneObject>& o, bool active) {
    if (o) o->set_active(active);
}

void IntroManager::SetCamActive(size_t index, bool active) {
    if (index >= Cams.size() || !Cams[index]) {
        plat::log_error("[IntroManager] " + object().path() + ": no camera at " + std::to_string(index));
        return;
    }
    Cams[index]->object().set_active(active);
}

void IntroManager::on_start() {
    SetCamActive(0, false);
    SetActive(CanvasInputs, false);
    // The first page is up with the level: the opening shot is already its view.
    SetActive(IntroText, true);
    step = step + 1;
}

void IntroManager::Next() {
    plat::log_info("xx");
    if (step >= 0 && size_t(step) + 1 < Cams.size()) {
        SetCamActive(size_t(step), false);
        for (auto& t : textField)
            if (t) t->object().set_active(false);
        if (size_t(step) < textField.size() && textField[size_t(step)])
            textField[size_t(step)]->object().set_active(true);
        else
            plat::log_error("[IntroManager] " + object().path() + ": no text at " + std::to_string(step));
        // The next page's words are up at once, while the camera moves to what they name: a page
        // left blank for the move read as the end of the tour.
        SetActive(IntroText, true);
        step = step + 1;
        if (HidesInputsOnNext()) SetActive(CanvasInputs, false);
    } else {
        SetActive(IntroText, false);
        BeforeEnd();
        SetCamActive(0, true);
        SetActive(CanvasInputs, true);
        AfterEnd();
    }
}

void IntroManager::AfterEnd() {
    if (NetworkAdsScript::_instance) NetworkAdsScript::_instance->ShowInterstitial();
}

void IntroManager::Skip_button() {
    plat::log_info("skiped");
    BeforeEnd();
    SetCamActive(0, true);
    SetActive(CanvasInputs, true);
    SetActive(IntroText, false);
}
