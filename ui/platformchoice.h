#pragma once
// Which of the toolkit's window systems the program asks for on Linux.
//
// On a Wayland desktop that also runs an X server for X11 programs
// (XWayland, which sets DISPLAY), the window goes to X11: there it opens
// centred on the screen, and its title bar is the window manager's, drawn
// with the title only. A Wayland client can place no window, and the toolkit
// would draw the title bar itself, with buttons. With no X server, Wayland
// serves; if the X server named by DISPLAY cannot be reached, Wayland is
// tried next. A platform named in QT_QPA_PLATFORM is left as it is.

#include <string_view>

namespace ui {

struct DisplayEnvironment {
    bool platformNamed; // QT_QPA_PLATFORM is set and not empty
    bool x11;           // DISPLAY is set and not empty
    bool wayland;       // WAYLAND_DISPLAY is set and not empty
};

// The value for the toolkit's -platform option, or "" to leave the choice
// to the toolkit.
std::string_view PreferredPlatform(DisplayEnvironment environment);

} // namespace ui
