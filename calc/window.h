#pragma once
// The window operations: everything the calculation logic and the window
// commands do to the window goes through this interface.
//
// The Qt window implements it on its widgets; the tests implement it with a
// fake window. Implementations must raise the Change handling of a text
// field synchronously, inside SetText, whenever SetText changes its text, as
// the toolkit does for typing.

#include "controls.h"

#include <optional>
#include <string>
#include <string_view>

namespace calc {

// The program's name: the window's title and heading, and the title of every
// message box that has none of its own.
inline constexpr std::string_view kAppTitle = "Vantorel";

enum class Buttons { Ok, YesNoCancel };

// Codes as the platform's message box returns them.
enum class Answer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

class Window {
public:
    virtual ~Window() = default;

    // Current text of a text field or a list (UTF-8).
    virtual std::string GetText(Ctl control) const = 0;
    // Sets the text of a text field; raises its Change handling when the text changes.
    virtual void SetText(Ctl control, std::string_view text) = 0;
    // The visibility setting of a control (not whether its window is on screen).
    virtual bool IsShown(Ctl control) const = 0;
    virtual void ShowOrHide(Ctl control, bool shown) = 0;
    virtual void SetCaption(Ctl label, std::string_view caption) = 0;
    // Moves the keyboard focus; a control that is not shown leaves the focus where it is.
    virtual void SetFocus(Ctl control) = 0;
    // A modal box without an icon; blocks until answered. Without a title the
    // box carries kAppTitle.
    virtual Answer ShowMessage(std::string_view prompt, Buttons buttons,
                               std::optional<std::string_view> title) = 0;
    // Unloads the window, which ends the program.
    virtual void CloseWindow() = 0;

protected:
    Window() = default;
    Window(const Window&) = default;
    Window& operator=(const Window&) = default;
};

} // namespace calc
