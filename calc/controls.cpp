/*
 * Turns a control's enumerator into its name by using the enumerator's value as an index into a
 * constant table.
 */
#include "controls.h"

namespace calc {

namespace {

// Must follow the order of Ctl exactly: txtAve has value 26, so its name sits at index 26. A
// surplus name fails to compile, but a swapped or omitted one does not.
constexpr std::array<std::string_view, kControlCount> kNames = {
    "Label1",   "Label2",     "lblBinary2",     "lblBinary3",  "lblBinary4",     "lblCluster",
    "lblEst",   "lblNumPart", "lblPower",       "lblPerSig",   "lblSig",         "lblMethod",
    "lblAve",   "lblICC",     "lblsd",          "lblsd2",      "lblProp1",       "lblProp2",
    "lblProp3", "lblProp4",   "lblNumPerGroup", "lblDescribe", "lblNumClusters", "lblLanguage",
    "lblIdent", "lblDecimal", "txtAve",         "txtICC",      "txtsd",          "txtControl",
    "txtInter", "txtNum",     "txtNumClusters", "cmbMethod",   "cmbPower",       "cmbSig",
    "cmdCalc",  "cmdClear",   "cmdExit",        "Frame1",      "Line1",
};

} // namespace

// Precondition: c is a declared enumerator, since the index is not checked. The view refers to a
// string literal, so it stays valid for the whole run.
std::string_view ControlName(Ctl c) {
    return kNames[static_cast<std::size_t>(c)];
}

} // namespace calc
