#pragma once
// The window operations for the command line: the calculator's fields as
// plain texts, with nothing on a screen.
//
// The command line fills the fields, shows those of the method's layout and
// runs the Calculate command on it, as a user would on the window. A message
// box is not shown but kept, with the field the focus went to, so the caller
// can report the refusal. There are no Change handlers to raise: the command
// line reads the results only after Calculate has run.

#include "calc/method.h"
#include "calc/window.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace cli {

class ConsoleWindow : public calc::Window {
public:
    ConsoleWindow() = default;

    // Shows the input and result fields of the method's layout and hides the rest.
    void ShowLayout(calc::Method method);

    std::string GetText(calc::Ctl control) const override;
    void SetText(calc::Ctl control, std::string_view text) override;
    bool IsShown(calc::Ctl control) const override;
    void ShowOrHide(calc::Ctl control, bool shown) override;
    void SetCaption(calc::Ctl label, std::string_view caption) override;
    void SetFocus(calc::Ctl control) override;
    calc::Answer ShowMessage(std::string_view prompt, calc::Buttons buttons,
                             std::optional<std::string_view> title) override;
    void CloseWindow() override {}

    // Sets a field's or a list's text, as typing does.
    void Type(calc::Ctl control, std::string_view text);

    // The last message box since Forget(), and where the focus went after it.
    const std::optional<std::string>& Message() const { return m_message; }
    std::optional<calc::Ctl> Focus() const { return m_focus; }
    void Forget();

private:
    struct Control {
        std::string text;
        bool shown = true;
    };
    static std::size_t Index(calc::Ctl c) { return static_cast<std::size_t>(c); }

    std::array<Control, calc::kControlCount> m_controls{};
    std::optional<std::string> m_message;
    std::optional<calc::Ctl> m_focus;
};

} // namespace cli
