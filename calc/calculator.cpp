/*
 * Carries a click on Calculate from the window's texts to its result fields, leaving the checks
 * and the arithmetic to CheckInputs and ComputeSizes. Each click ends in one of four ways: sizes
 * written, a refusal shown, a too-large message, or nothing at all. The state lasts from click to
 * click, and Load has to run first because it sets the decimal convention by which the texts are
 * read.
 */
#include "calculator.h"

#include "numbers.h"
#include "regional.h"

namespace calc {

void Calculator::Load(std::int32_t languageId) {
    m_state.ret = languageId;
    const Regional regional = DecideRegional(m_state.ret);
    m_state.Eng = regional.Eng;
    m_window.SetCaption(Ctl::lblIdent, regional.ident);
    m_window.SetCaption(Ctl::lblDecimal, regional.decimal);
}

// Hidden fields keep their text, and ReadForm still gathers it on the next click.
void Calculator::ClearValues() {
    m_window.SetText(Ctl::txtNum, "");
    m_window.SetText(Ctl::txtControl, "");
    for (Ctl field : {Ctl::txtNumClusters, Ctl::txtAve, Ctl::txtsd, Ctl::txtInter, Ctl::txtICC}) {
        if (m_window.IsShown(field)) {
            m_window.SetText(field, "");
        }
    }
}

FormTexts Calculator::ReadForm() const {
    return {.method = m_window.GetText(Ctl::cmbMethod),
            .control = m_window.GetText(Ctl::txtControl),
            .inter = m_window.GetText(Ctl::txtInter),
            .sd = m_window.GetText(Ctl::txtsd),
            .ave = m_window.GetText(Ctl::txtAve),
            .icc = m_window.GetText(Ctl::txtICC),
            .interShown = m_window.IsShown(Ctl::txtInter),
            .iccShown = m_window.IsShown(Ctl::txtICC)};
}

void Calculator::cmdCalc_Click() {
    Checked checked = CheckInputs(ReadForm(), m_state);
    // The state is taken back before the outcome is looked at, so a refused click also changes it:
    // with a control of 0.2 and an unreadable ICC, Control is 0.2 afterwards.
    m_state = std::move(checked.state);
    if (const auto* refusal = std::get_if<Refusal>(&checked.outcome)) {
        // A refusal carries no method, so the list's text is read again to tell which result
        // fields there are.
        Refuse(*refusal, IsCluster(RecogniseMethod(m_window.GetText(Ctl::cmbMethod))));
        return;
    }
    const auto* inputs = std::get_if<Inputs>(&checked.outcome);
    if (!inputs) {
        return; // NoResult
    }
    // The list texts become critical values here; the formulas see numbers only.
    const CriticalValues z =
        WindowCriticalValues(m_window.GetText(Ctl::cmbPower), m_window.GetText(Ctl::cmbSig));
    const auto sizes = ComputeSizes(*inputs, z, Rounding::HalfEven);
    if (const auto* shown = std::get_if<Sizes>(&sizes)) {
        ShowResults(inputs->method, *shown);
    } else {
        RefuseTooLarge(IsCluster(inputs->method));
    }
}

void Calculator::Refuse(const Refusal& refusal, bool cluster) {
    m_window.ShowMessage(refusal.message, Buttons::Ok, refusal.title);
    if (refusal.field) {
        if (refusal.emptiesField) {
            m_window.SetText(*refusal.field, "");
        }
        m_window.SetFocus(*refusal.field);
    }
    // Independent of the field: an SD of 0 stays in txtsd while the results are emptied.
    if (refusal.emptiesResults) {
        EmptyResults(cluster);
    }
}

void Calculator::EmptyResults(bool cluster) {
    m_window.SetText(Ctl::txtNum, "");
    if (cluster) {
        m_window.SetText(Ctl::txtNumClusters, "");
    }
}

void Calculator::RefuseTooLarge(bool cluster) {
    // Unlike a Refusal, TooLarge names no title and no field, so none is passed and the focus goes
    // to txtControl.
    m_window.ShowMessage(kTooLargeMessage, Buttons::Ok, std::nullopt);
    EmptyResults(cluster);
    m_window.SetFocus(Ctl::txtControl);
}

void Calculator::ShowResults(Method method, const Sizes& sizes) {
    if (!IsCluster(method)) {
        // The cast relies on ComputeSizes having refused magnitudes of 1e15 or more, which leaves
        // the value within 64 bits.
        m_window.SetText(Ctl::txtNum, NumberText(static_cast<std::int64_t>(sizes.perGroup)));
        return;
    }
    // txtNum holds both groups together, txtNumClusters one group: 293 per group with clusters of
    // 20 and an ICC of 0.05 shows 586, and 571.35 rounded to 571, over 20, shows 29.
    m_window.SetText(Ctl::txtNum, NumberText(sizes.both));
    m_window.SetText(Ctl::txtNumClusters, NumberText(static_cast<std::int64_t>(sizes.clusters)));
}

} // namespace calc
