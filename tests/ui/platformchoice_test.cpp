// The window system asked for at start-up, from the display variables.

#include "ui/platformchoice.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>

namespace {

struct Case {
    ui::DisplayEnvironment environment;
    std::string platform; // "" leaves the choice to the toolkit
};

std::ostream& operator<<(std::ostream& os, const Case& c) {
    return os << "QT_QPA_PLATFORM " << (c.environment.platformNamed ? "set" : "unset")
              << ", DISPLAY " << (c.environment.x11 ? "set" : "unset") << ", WAYLAND_DISPLAY "
              << (c.environment.wayland ? "set" : "unset");
}

class PlatformChoiceTest : public testing::TestWithParam<Case> {};

TEST_P(PlatformChoiceTest, PrefersX11WhereThereIsAnXServer) {
    EXPECT_EQ(ui::PreferredPlatform(GetParam().environment), GetParam().platform);
}

INSTANTIATE_TEST_SUITE_P(Environments, PlatformChoiceTest,
                         testing::Values(
                             // A Wayland desktop with XWayland: X11 first, Wayland if X11 fails
                             Case{{.platformNamed = false, .x11 = true, .wayland = true},
                                  "xcb;wayland"},
                             // An X11 desktop
                             Case{{.platformNamed = false, .x11 = true, .wayland = false}, "xcb"},
                             // Wayland without XWayland: the toolkit picks Wayland itself
                             Case{{.platformNamed = false, .x11 = false, .wayland = true}, ""},
                             // No display: the toolkit's own refusal (the program says so first)
                             Case{{.platformNamed = false, .x11 = false, .wayland = false}, ""},
                             // A platform the user named is kept, whatever else is set
                             Case{{.platformNamed = true, .x11 = true, .wayland = true}, ""},
                             Case{{.platformNamed = true, .x11 = false, .wayland = true}, ""},
                             Case{{.platformNamed = true, .x11 = true, .wayland = false}, ""}));

} // namespace
