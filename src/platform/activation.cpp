#include "platform/activation.h"

#include "platform/engine.h"

namespace plat {

// A scene is built at the end of a frame and delivers its first on_enable in that same frame.
ActivationEvents::ActivationEvents() : made_in_frame_(engine().time().frame) {}

void ActivationEvents::on_enable() {
    if (engine().time().frame > made_in_frame_) shown.fire();
}

void ActivationEvents::on_disable() {
    if (!engine().tearing_down()) hidden.fire();
}

}  // namespace plat
