// The first time there is food in the kitchen, a hand shows the drag from the food to the pet's
// mouth, over and over, until the pet has eaten once (kept in the progress store).
#pragma once

#include "platform/object.h"
#include "platform/ref.h"

class PlayerManager;
class StoreManager;

class FeedHint : public plat::Component {
public:
    plat::Ref<PlayerManager> playerManager;
    plat::Ref<StoreManager> storeManager;
    plat::Ref<plat::SceneObject> hand;  // a screen-space widget
    float passSeconds = 1.6f;           // one drag, food to mouth
    float restSeconds = 0.6f;           // held at the mouth before the next

    void on_start() override;
    void on_frame() override;

    bool showing() const;

private:
    float clock_ = 0;
};
