#include "platformchoice.h"

namespace ui {

std::string_view PreferredPlatform(DisplayEnvironment environment) {
    if (environment.platformNamed || !environment.x11) {
        return {};
    }
    return environment.wayland ? "xcb;wayland" : "xcb";
}

} // namespace ui
