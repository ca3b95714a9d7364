/*
 * Turns the window's events into calls on the calculator and the window. List picks clear through
 * the calculator, while an edited input empties the result fields directly. Both paths write
 * through the window, so a handler can be re-entered by way of Change.
 */
#include "mainform.h"

#include "calc/method.h"
#include "layouts.h"

#include <string>

namespace ui {

using calc::Ctl;

void MainForm::Form_Load(std::int32_t languageId) {
    m_calculator.Load(languageId);
}

void MainForm::cmbMethod_Click() {
    ApplyLayout(m_window, calc::RecogniseMethod(m_window.GetText(Ctl::cmbMethod)));
    // A Change raised from here on finds the new layout's visibility, which txtInter_Change tests.
    m_calculator.ClearValues();
}

void MainForm::cmbPower_Click() {
    m_calculator.ClearValues();
    DescribeChoices();
}

void MainForm::cmbSig_Click() {
    m_calculator.ClearValues();
    DescribeChoices();
}

// Rebuilds the whole sentence from both lists, for example "(80% power; 5% significance; two-sided
// test)".
void MainForm::DescribeChoices() {
    std::string line = "(";
    line += m_window.GetText(Ctl::cmbPower);
    line += " power; ";
    line += m_window.GetText(Ctl::cmbSig);
    line += " significance; two-sided test)";
    m_window.SetCaption(Ctl::lblDescribe, line);
}

void MainForm::cmdCalc_Click() {
    m_calculator.cmdCalc_Click();
}

void MainForm::cmdClear_Click() {
    m_calculator.ClearValues();
}

void MainForm::cmdExit_Click() {
    const calc::Answer answer = m_window.ShowMessage("Do you want to close the Vantorel?",
                                                     calc::Buttons::YesNoCancel, "Exit Program");
    // No and Cancel both leave the window open.
    if (answer == calc::Answer::Yes) {
        m_window.CloseWindow();
    }
}

void MainForm::EmptyResults() {
    m_window.SetText(Ctl::txtNum, "");
    m_window.SetText(Ctl::txtNumClusters, "");
}

void MainForm::txtAve_Change() {
    EmptyResults();
}
void MainForm::txtICC_Change() {
    EmptyResults();
}
void MainForm::txtsd_Change() {
    EmptyResults();
}

void MainForm::txtInter_Change() {
    m_window.SetText(Ctl::txtNum, "");
    // Outside the cluster layouts this field is hidden and keeps its text.
    if (m_window.IsShown(Ctl::txtNumClusters)) {
        m_window.SetText(Ctl::txtNumClusters, "");
    }
}

void MainForm::txtControl_Change() {
    txtInter_Change();
}

void MainForm::Change(Ctl field) {
    switch (field) {
    case Ctl::txtAve:
        txtAve_Change();
        break;
    case Ctl::txtICC:
        txtICC_Change();
        break;
    case Ctl::txtsd:
        txtsd_Change();
        break;
    case Ctl::txtInter:
        txtInter_Change();
        break;
    case Ctl::txtControl:
        txtControl_Change();
        break;
    // The result fields end here, so emptying them from a handler does not recurse.
    default:
        break;
    }
}

} // namespace ui
