// The carried-bottle icon of a level's screen. One per scene: a second copy removes itself.
#pragma once

#include <string>

#include "platform/object.h"
#include "platform/ui/ui.h"

class UiManager : public plat::Component {
public:
    // The first live UiManager; the next scene's takes over once this one's scene is gone.
    static plat::Ref<UiManager> instance;

    void on_enable() override;

    // Shows the icon with picture `img`.
    void ShowButelImage(const std::string& img);
    void hideButelImage();

    // Scene data: the icon.
    void set_butelImage(plat::Image* image) { butelImage = image; }

private:
    plat::Ref<plat::Image> butelImage;
};
