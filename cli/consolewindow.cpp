#include "consolewindow.h"

namespace cli {

using calc::Ctl;
using calc::Method;

void ConsoleWindow::ShowLayout(Method method) {
    const bool binary = calc::IsBinary(method);
    const bool cluster = calc::IsCluster(method);
    ShowOrHide(Ctl::txtControl, true);
    ShowOrHide(Ctl::txtNum, true);
    ShowOrHide(Ctl::txtInter, binary);
    ShowOrHide(Ctl::txtsd, !binary);
    ShowOrHide(Ctl::txtAve, cluster);
    ShowOrHide(Ctl::txtICC, cluster);
    ShowOrHide(Ctl::txtNumClusters, cluster);
}

std::string ConsoleWindow::GetText(Ctl control) const {
    return m_controls[Index(control)].text;
}

void ConsoleWindow::SetText(Ctl control, std::string_view text) {
    m_controls[Index(control)].text = text;
}

void ConsoleWindow::Type(Ctl control, std::string_view text) {
    m_controls[Index(control)].text = text;
}

bool ConsoleWindow::IsShown(Ctl control) const {
    return m_controls[Index(control)].shown;
}

void ConsoleWindow::ShowOrHide(Ctl control, bool shown) {
    m_controls[Index(control)].shown = shown;
}

void ConsoleWindow::SetCaption(Ctl, std::string_view) {}

void ConsoleWindow::SetFocus(Ctl control) {
    m_focus = control;
}

calc::Answer ConsoleWindow::ShowMessage(std::string_view prompt, calc::Buttons buttons,
                                        std::optional<std::string_view>) {
    m_message = std::string(prompt);
    return buttons == calc::Buttons::Ok ? calc::Answer::Ok : calc::Answer::Cancel;
}

void ConsoleWindow::Forget() {
    m_message.reset();
    m_focus.reset();
}

} // namespace cli
