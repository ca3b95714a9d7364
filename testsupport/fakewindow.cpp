/*
 * Implements the window interface in memory, so that the form's logic runs without a toolkit.
 * Calls from the form land in one record per control, found by the control's enum value, or in the
 * logs of messages and focus moves, which a test reads afterwards. Only SetText calls back out,
 * through the changed callback.
 */
#include "fakewindow.h"

#include "calc/formulas.h"
#include "calc/method.h"

namespace fake {

using calc::Ctl;

FakeWindow::FakeWindow() = default;

void FakeWindow::ShowStartupFields() {
    for (Ctl c : {Ctl::txtsd, Ctl::txtAve, Ctl::txtICC, Ctl::txtNumClusters}) {
        m_controls[Index(c)].shown = false;
    }
    m_controls[Index(Ctl::cmbMethod)].text = calc::kBinaryOutcome;
    m_controls[Index(Ctl::cmbPower)].text = calc::kPower80;
    m_controls[Index(Ctl::cmbSig)].text = calc::kSignificance5;
}

std::string FakeWindow::GetText(Ctl control) const {
    return m_controls[Index(control)].text;
}

void FakeWindow::SetText(Ctl control, std::string_view text) {
    std::string& current = m_controls[Index(control)].text;
    // Writing the text a control already holds raises no Change, which also ends the recursion
    // when a handler writes the same text back.
    if (current == text) {
        return;
    }
    // Stored before the callback runs, so a handler that calls GetText sees the new text.
    current = text;
    if (calc::IsTextField(control) && changed) {
        changed(control);
    }
}

bool FakeWindow::IsShown(Ctl control) const {
    return m_controls[Index(control)].shown;
}

void FakeWindow::ShowOrHide(Ctl control, bool shown) {
    m_controls[Index(control)].shown = shown;
}

void FakeWindow::SetCaption(Ctl label, std::string_view caption) {
    m_controls[Index(label)].caption = caption;
}

void FakeWindow::SetFocus(Ctl control) {
    // A request to focus a hidden control is dropped: the focus stays where it was and no move is
    // logged.
    if (IsShown(control)) {
        m_focus = control;
        m_focusMoves.push_back(control);
    }
}

calc::Answer FakeWindow::ShowMessage(std::string_view prompt, calc::Buttons buttons,
                                     std::optional<std::string_view> title) {
    m_messages.push_back(
        {std::string(prompt), buttons, std::string(title.value_or(calc::kAppTitle))});
    // An OK box leaves the queue untouched, so a queued answer waits for the next box that offers
    // a choice.
    if (buttons == calc::Buttons::Ok) {
        return calc::Answer::Ok;
    }
    if (m_answers.empty()) {
        return calc::Answer::Cancel;
    }
    const calc::Answer answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

void FakeWindow::CloseWindow() {
    m_closed = true;
}

void FakeWindow::SetListText(Ctl list, std::string_view text) {
    m_controls[Index(list)].text = text;
}

const std::string& FakeWindow::Caption(Ctl label) const {
    return m_controls[Index(label)].caption;
}

} // namespace fake
