// A full-screen image faded by its opacity: a scene opens by fading it out, or, in intro mode, fades
// it in and leaves it shown. The fades step once at the end of each frame, by game time.
#pragma once

#include "platform/object.h"
#include "platform/sequence.h"
#include "platform/ui/ui.h"

class CameraEffect : public plat::Component {
public:
    // The newest enabled one.
    static plat::Ref<CameraEffect> instance;

    // ---- Scene data
    float effectLife = 5.0f;  // seconds of a full fade between 0 and 1
    bool isIntro = false;

    void on_enable() override;
    void on_start() override;
    void on_frame() override;

    // Timed sequences for the caller to start. `timer` and `LoadNextScene` are carried along unused.
    plat::Sequence feedIn(float timer, bool LoadNextScene);
    plat::Sequence feedout(float timer);
    plat::Sequence pingPong(float timer);

    float Opacity() const { return A; }

private:
    float Step() const;  // opacity change for this frame
    void Apply();

    plat::Ref<plat::Image> img;
    float A = 1.0f;
};
