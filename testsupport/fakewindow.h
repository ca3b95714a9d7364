#pragma once
// A working stand-in for the main window, for tests, benchmarks and fuzzing.
//
// It keeps a text, a caption and a visibility setting per control, raises the
// `changed` callback inside SetText whenever a text field's text changes, the
// result fields' included (as the toolkit raises a Change event; which fields
// have a handler is the form's business), records every message box and
// focus move, and answers boxes from a queue the test fills (OK, or for
// Yes/No/Cancel boxes the queued answer; Cancel when nothing is queued).

#include "calc/window.h"

#include <array>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fake {

struct Message {
    std::string prompt;
    calc::Buttons buttons;
    std::string title; // as shown: the application's title when none was given

    bool operator==(const Message&) const = default;
};

class FakeWindow : public calc::Window {
public:
    // Starts with every text and caption empty, every control shown and the
    // focus nowhere; ShowStartupFields() gives the start-up visibility.
    FakeWindow();

    // Start-up visibility of the fields: txtsd, txtAve, txtICC and
    // txtNumClusters hidden, the rest shown; the lists hold their start-up texts.
    void ShowStartupFields();

    std::string GetText(calc::Ctl control) const override;
    void SetText(calc::Ctl control, std::string_view text) override;
    bool IsShown(calc::Ctl control) const override;
    void ShowOrHide(calc::Ctl control, bool shown) override;
    void SetCaption(calc::Ctl label, std::string_view caption) override;
    void SetFocus(calc::Ctl control) override;
    calc::Answer ShowMessage(std::string_view prompt, calc::Buttons buttons,
                             std::optional<std::string_view> title) override;
    void CloseWindow() override;

    // Sets a text as the user would, raising Change.
    void Type(calc::Ctl control, std::string_view text) { SetText(control, text); }
    // Sets a list's text as typing into it would: no handler runs.
    void SetListText(calc::Ctl list, std::string_view text);

    const std::string& Caption(calc::Ctl label) const;
    std::optional<calc::Ctl> Focus() const { return m_focus; }
    // Every move of the focus that took effect, oldest first.
    const std::vector<calc::Ctl>& FocusMoves() const { return m_focusMoves; }
    const std::vector<Message>& Messages() const { return m_messages; }
    void ClearMessages() { m_messages.clear(); }
    bool Closed() const { return m_closed; }
    void QueueAnswer(calc::Answer answer) { m_answers.push_back(answer); }

    // Raised inside SetText when a text field's text changes.
    std::function<void(calc::Ctl)> changed;

private:
    struct Control {
        std::string text;
        std::string caption;
        bool shown = true;
    };
    static std::size_t Index(calc::Ctl c) { return static_cast<std::size_t>(c); }

    std::array<Control, calc::kControlCount> m_controls;
    std::optional<calc::Ctl> m_focus;
    std::vector<calc::Ctl> m_focusMoves;
    std::vector<Message> m_messages;
    std::deque<calc::Answer> m_answers;
    bool m_closed = false;
};

} // namespace fake
