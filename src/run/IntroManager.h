// A level's opening camera tour: the play camera is switched off, the intro cameras show the level
// one view at a time with a text each, and Next steps through them (Skip_button ends at once); then
// the play camera and the in-play controls come back. The level-8 variant also lets its guard loose.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/object.h"
#include "platform/ui/ui.h"

class IntroManager : public plat::Component {
public:
    // ---- Scene data
    // Element 0 is the play camera; 1..last the intro views in tour order.
    std::vector<plat::Ref<plat::VirtualCamera>> Cams;
    plat::Ref<plat::SceneObject> CanvasInputs;
    plat::Ref<plat::SceneObject> IntroText;
    // Element k is shown when intro camera k + 1 becomes live (k from 1).
    std::vector<plat::Ref<plat::Text>> textField;
    int32_t step = 0;  // the live intro camera; the set-up makes it 1

    void on_start() override;

    // ---- Bound to controls
    void Next();
    void Skip_button();

protected:
    // What differs in the family.
    virtual bool HidesInputsOnNext() const { return true; }
    virtual void BeforeEnd() {}
    virtual void AfterEnd();

private:
    void SetCamActive(size_t index, bool active);
    static void SetActive(const plat::Ref<plat::SceneObject>& o, bool active);
};
