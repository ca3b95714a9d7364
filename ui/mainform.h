#pragma once
// The main window's behaviour without the toolkit: a handler for each event
// the window handles (Load, the Clicks of the lists and buttons, the Change of
// the input fields), acting on the window only through the window operations.
// The Qt window forwards its events here; the tests drive it with a fake
// window.
//
// Handlers run one at a time and to completion. A Change handler runs inside
// whatever SetText raised it, as the toolkit does.

#include "calc/calculator.h"
#include "calc/window.h"

#include <cstdint>

namespace ui {

class MainForm {
public:
    // The window must outlive the form.
    explicit MainForm(calc::Window& window) : m_window(window), m_calculator(window) {}

    const calc::Calculator& calculator() const { return m_calculator; }

    // Load: the regional-settings test, with the user's default language.
    void Form_Load(std::int32_t languageId);

    void cmbMethod_Click();
    void cmbPower_Click();
    void cmbSig_Click();
    void cmdCalc_Click();
    void cmdClear_Click();
    void cmdExit_Click();

    void txtAve_Change();
    void txtICC_Change();
    void txtsd_Change();
    void txtInter_Change();
    void txtControl_Change();

    // Runs the Change handler of an input field; nothing for other controls.
    void Change(calc::Ctl field);

private:
    void DescribeChoices();
    void EmptyResults();

    calc::Window& m_window;
    calc::Calculator m_calculator;
};

} // namespace ui
