// Vantorel: creates the window Main, runs its Load event, shows it and runs
// the event loop until the window is unloaded. Nothing is read from the
// command line, a file or a setting.

#include "ui/fonts.h"
#include "ui/mainwindow.h"
#include "ui/platformchoice.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

#if defined(__linux__)
bool Set(const char* variable) {
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}
#endif

// Without a display Qt aborts after two lines about platform plugins; say
// plainly what is missing instead.
bool NoDisplay() {
#if defined(__linux__)
    return !Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

} // namespace

int main(int argc, char* argv[]) {
    if (NoDisplay()) {
        // Named as it was started, the program can be started the same way on a desktop.
        std::fprintf(stderr,
                     "vantorel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); start it "
                     "in a desktop session: %s\n",
                     argc > 0 && argv[0] != nullptr ? argv[0] : "vantorel");
        return 1;
    }
    // The toolkit sees the program's name only, not its command line, and
    // the window system chosen for it (ui/platformchoice.h).
    static char programName[] = "vantorel";
    static char platformOption[] = "-platform";
    // Only Linux chooses between window systems. Windows has one, whatever
    // DISPLAY says: Wine, and the X servers people run on Windows, set it too;
    // there the toolkit is asked for its FreeType font engine (ui/fonts.h).
    std::string platform;
#if defined(__linux__)
    platform = ui::PreferredPlatform({.platformNamed = Set("QT_QPA_PLATFORM"),
                                      .x11 = Set("DISPLAY"),
                                      .wayland = Set("WAYLAND_DISPLAY")});
#elif defined(_WIN32)
    platform = ui::kWindowsPlatform;
#endif
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : programName, nullptr, nullptr,
                           nullptr};
    if (!platform.empty()) {
        toolkitArgv[toolkitArgc++] = platformOption;
        toolkitArgv[toolkitArgc++] = platform.data();
    }
    QApplication app(toolkitArgc, toolkitArgv);
    // Wayland compositors and some task bars find the icon and name through
    // the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.vantorel.Vantorel"));

    ui::Main window;
    // Dialogs and the task bar use the window's own icon, loaded once.
    QApplication::setWindowIcon(window.windowIcon());
    window.Load();
    window.show();
    return QApplication::exec();
}
