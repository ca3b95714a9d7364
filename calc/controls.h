#pragma once
// The controls of the main window, named as the window names them.
//
// The calculation logic and the window commands address controls only through
// this enum; captions and texts are data, never identifiers. The enumerators
// keep the window's own control names so that code reads like the layout.

#include <array>
#include <cstddef>
#include <string_view>

namespace calc {

enum class Ctl {
    // Labels
    Label1,
    Label2,
    lblBinary2,
    lblBinary3,
    lblBinary4,
    lblCluster,
    lblEst,
    lblNumPart,
    lblPower,
    lblPerSig,
    lblSig,
    lblMethod,
    lblAve,
    lblICC,
    lblsd,
    lblsd2,
    lblProp1,
    lblProp2,
    lblProp3,
    lblProp4,
    lblNumPerGroup,
    lblDescribe,
    lblNumClusters,
    lblLanguage,
    lblIdent,
    lblDecimal,
    // Text fields: the inputs, then the results
    txtAve,
    txtICC,
    txtsd,
    txtControl,
    txtInter,
    txtNum,
    txtNumClusters,
    // Drop-down lists
    cmbMethod,
    cmbPower,
    cmbSig,
    // Buttons
    cmdCalc,
    cmdClear,
    cmdExit,
    // Decoration
    Frame1,
    Line1,
};

inline constexpr std::size_t kControlCount = static_cast<std::size_t>(Ctl::Line1) + 1;
static_assert(kControlCount == 41, "the main window has 41 controls");

// The control's name, e.g. "txtControl".
std::string_view ControlName(Ctl c);

// The input fields, whose Change the window handles.
constexpr bool IsInputField(Ctl c) {
    return c == Ctl::txtAve || c == Ctl::txtICC || c == Ctl::txtsd || c == Ctl::txtControl ||
           c == Ctl::txtInter;
}

// Every text field raises Change when its text changes: the input fields and
// the two result fields, which have no handler.
constexpr bool IsTextField(Ctl c) {
    return IsInputField(c) || c == Ctl::txtNum || c == Ctl::txtNumClusters;
}

} // namespace calc
