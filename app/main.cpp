// Vantorel: creates the window Main, runs its Load event, shows it and runs
// the event loop until the window is unloaded. Nothing is read from the
// command line, a file or a setting.

#include "ui/mainwindow.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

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
        std::fputs("vantorel: no display (neither DISPLAY nor WAYLAND_DISPLAY is set); run it on "
                   "a desktop, or without one under a virtual X server: xvfb-run vantorel\n",
                   stderr);
        return 1;
    }
    // The toolkit sees the program's name only, not its command line.
    static char programName[] = "vantorel";
    int toolkitArgc = 1;
    char* toolkitArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : programName, nullptr};
    QApplication app(toolkitArgc, toolkitArgv);

    ui::Main window;
    // Dialogs and the task bar use the window's own icon, loaded once.
    QApplication::setWindowIcon(window.windowIcon());
    window.Load();
    window.show();
    return QApplication::exec();
}
