// Event lists fired when an object is switched on or off while its scene runs, for scene data that
// reacts to a change it does not make itself (a pick-up hidden when taken, a slot shown when
// filled). A scene's load and its tear-down fire nothing.
#pragma once

#include <cstdint>

#include "platform/events.h"
#include "platform/object.h"

namespace plat {

class ActivationEvents : public Component {
public:
    CustomEvents shown;   // the object became active in its hierarchy after its scene was built
    CustomEvents hidden;  // it stopped being active while its scene runs

    ActivationEvents();
    void on_enable() override;
    void on_disable() override;

private:
    uint64_t made_in_frame_;
};

}  // namespace plat
