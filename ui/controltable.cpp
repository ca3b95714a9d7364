/*
 * Holds the window's layout as one compile-time table with a row for each control, and gives
 * access to it as a whole or by control. Static assertions check the table against the control
 * enum, the logic's idea of a text field and the rules for tab indexes, so a bad edit stops the
 * build. Positions are kept in twips and converted by ToPixels; the entries of the lists come from
 * the calc constants, not from the rows.
 */
#include "controltable.h"

#include "calc/formulas.h"
#include "calc/method.h"
#include "calc/regional.h"
#include "calc/window.h"
#include "layouts.h"

#include <array>
#include <cmath>
#include <cstddef>

namespace ui {

namespace {

using calc::Ctl;
using enum Kind;
using enum Colour;
using enum Align;

// Each row holds three bools among its numbers and colours. These names show which column a value
// belongs to; the compiler cannot, since any bool fits any of the three.
constexpr bool kShown = true;
constexpr bool kHidden = false;
constexpr bool kBold = true;
constexpr bool kRegular = false;
constexpr bool kInFrame = true;
constexpr bool kInWindow = false;

// clang-format off
constexpr std::array<ControlRow, calc::kControlCount> kControls = {{
//   name                 kind       left  top   width height  caption / start-up text
    {Ctl::Label1,         Label,    {1320,    0, 6975,  375}, calc::kAppTitle,                              18,   kBold, Blue,  Centre, kShown,  0, kInWindow},
    {Ctl::Label2,         Label,    { 120,  480, 3255,  375}, "Please select method",                       13.5, kBold, Blue,  Left,   kShown,  1, kInWindow},
    {Ctl::lblBinary2,     Label,    { 120, 1080, 9735,  495}, text::E1,                                     8.25, kBold, Brown, Left,   kShown,  2, kInWindow},
    {Ctl::lblBinary3,     Label,    {1920, 1680, 5535,  255}, text::P1And,                                  8.25, kBold, Brown, Left,   kShown,  3, kInWindow},
    {Ctl::lblBinary4,     Label,    {1920, 2040, 5535,  255}, text::P2,                                     8.25, kBold, Brown, Left,   kShown,  4, kInWindow},
    {Ctl::lblCluster,     Label,    {1920, 2400, 5535,  255}, "the average cluster size",                   8.25, kBold, Brown, Left,   kHidden, 33, kInWindow},
    {Ctl::lblEst,         Label,    {1920, 2760, 5535,  255}, "an estimate of the intracluster correlation", 8.25, kBold, Brown, Left,  kHidden, 34, kInWindow},
    {Ctl::lblNumPart,     Label,    { 120, 3240, 5895,  255}, "The number of participants required in each group is calculated with ",
                                                                                                            8.25, kBold, Brown, Right,  kShown,  5, kInWindow},
    {Ctl::lblPower,       Label,    {6960, 3240,  735,  255}, "power",                                      8.25, kBold, Brown, Left,   kShown, 17, kInWindow},
    {Ctl::lblPerSig,      Label,    {5040, 3600,  855,  255}, "and",                                        8.25, kBold, Brown, Right,  kShown, 18, kInWindow},
    {Ctl::lblSig,         Label,    {6960, 3600, 3015,  255}, "significance level",                         8.25, kBold, Brown, Left,   kShown, 20, kInWindow},
    {Ctl::lblMethod,      Label,    { 120, 3840, 4455,  255}, text::BinaryHeading,                          8.25, kBold, Red,   Left,   kShown,  6, kInWindow},
    {Ctl::lblAve,         Label,    { 120, 4245, 3135,  375}, "Average cluster size =",                     8.25, kBold, Blue,  Right,  kHidden, 25, kInWindow},
    {Ctl::lblICC,         Label,    {4920, 4245, 3135,  375}, "Intracluster coefficient (ICC) =",           8.25, kBold, Blue,  Right,  kHidden, 26, kInWindow},
    {Ctl::lblsd,          Label,    { 240, 4850, 3015,  375}, "Standard deviation =",                       8.25, kBold, Blue,  Right,  kHidden, 24, kInWindow},
    {Ctl::lblsd2,         Label,    {4560, 4850, 3000,  375}, "*enter value here (eg 2.1)",                 8.25, kBold, Blue,  Left,   kHidden, 32, kInWindow},
    {Ctl::lblProp1,       Label,    { 240, 5250, 3015,  375}, "Control group proportion =",                 8.25, kBold, Blue,  Right,  kShown,  7, kInWindow},
    {Ctl::lblProp2,       Label,    {4560, 5280, 3000,  375}, text::ProportionHint,                         8.25, kBold, Blue,  Left,   kShown, 13, kInWindow},
    {Ctl::lblProp3,       Label,    { 240, 5670, 3015,  375}, "Intervention group proportion =",            8.25, kBold, Blue,  Right,  kShown,  8, kInWindow},
    {Ctl::lblProp4,       Label,    {4560, 5685, 3000,  375}, "*enter value here (eg 0.3)",                 8.25, kBold, Blue,  Left,   kShown, 14, kInWindow},
    {Ctl::lblNumPerGroup, Label,    { 240, 6180, 3015,  375}, text::NumberPerGroup,                         8.25, kBold, Red,   Right,  kShown, 11, kInWindow},
    {Ctl::lblDescribe,    Label,    {4560, 6180, 5295,  375}, "(80% power; 5% significance;two-sided test)", 8.25, kBold, Red,  Left,   kShown, 15, kInWindow},
    {Ctl::lblNumClusters, Label,    { 240, 6720, 3015,  375}, "Number of clusters per group = ",            8.25, kBold, Red,   Right,  kHidden, 31, kInWindow},
    {Ctl::lblLanguage,    Label,    { 120,  240, 2775,  375}, "Regional Settings identified as:",           8.25, kBold, Blue,  Left,   kShown, 37, kInFrame},
    {Ctl::lblIdent,       Label,    { 120,  480, 2535,  375}, calc::kIdentEnglish,                          8.25, kBold, Blue,  Left,   kShown, 38, kInFrame},
    {Ctl::lblDecimal,     Label,    { 120,  960, 2775,  495}, calc::kDecimalPoint,                          8.25, kBold, Blue,  Left,   kShown, 39, kInFrame},
    {Ctl::txtAve,         TextField,{3480, 4245,  800,  350}, "", 8.25, kBold, Standard, Left, kHidden, 28, kInWindow},
    {Ctl::txtICC,         TextField,{8160, 4245,  800,  350}, "", 8.25, kBold, Standard, Left, kHidden, 29, kInWindow},
    {Ctl::txtsd,          TextField,{3480, 4800,  800,  350}, "", 8.25, kBold, Standard, Left, kHidden, 27, kInWindow},
    {Ctl::txtControl,     TextField,{3480, 5205,  800,  350}, "", 8.25, kBold, Standard, Left, kShown,   9, kInWindow},
    {Ctl::txtInter,       TextField,{3480, 5640,  800,  350}, "", 8.25, kBold, Standard, Left, kShown,  10, kInWindow},
    {Ctl::txtNum,         TextField,{3480, 6180,  800,  350}, "", 8.25, kBold, Standard, Left, kShown,  12, kInWindow},
    {Ctl::txtNumClusters, TextField,{3480, 6720,  800,  350}, "", 8.25, kBold, Standard, Left, kHidden, 30, kInWindow},
    {Ctl::cmbMethod,      List,     {3480,  480, 3615,  360}, calc::kBinaryOutcome, 9.75, kBold, Standard, Left, kShown, 23, kInWindow},
    {Ctl::cmbPower,       List,     {6120, 3240,  735,  315}, calc::kPower80,       8.25, kBold, Standard, Left, kShown, 16, kInWindow},
    {Ctl::cmbSig,         List,     {6120, 3600,  735,  315}, calc::kSignificance5, 8.25, kBold, Standard, Left, kShown, 19, kInWindow},
    {Ctl::cmdCalc,        Button,   {8160, 4800, 1455,  435}, "Calculate",      8.25, kBold, Standard, Centre, kShown, 21, kInWindow},
    {Ctl::cmdClear,       Button,   {8160, 5520, 1455,  435}, "Clear Values",   8.25, kBold, Standard, Centre, kShown, 35, kInWindow},
    {Ctl::cmdExit,        PictureButton, {4560, 7200, 1455, 435}, "",           8.25, kBold, Standard, Centre, kShown, 22, kInWindow},
    // No caption: its text colour and font have no visible effect.
    {Ctl::Frame1,         Frame,    {7200, 1440, 3015, 1575}, "", 8.25, kRegular, Blue, Left, kShown, 36, kInWindow},
    // A one-pixel line from (480, 6615) to (8160, 6615) in the window-text colour.
    {Ctl::Line1,          Line,     { 480, 6615, 7680,   15}, "", 0, kRegular, Standard, Left, kShown, kNoTabIndex, kInWindow},
}};
// clang-format on

constexpr bool RowsFollowTheEnum() {
    // Row i must hold the control whose enum value is i. If the rows of txtAve and txtICC were
    // swapped, the check would fail at the first of the two.
    for (std::size_t i = 0; i < kControls.size(); ++i) {
        if (static_cast<std::size_t>(kControls[i].name) != i) {
            return false;
        }
    }
    return true;
}

// The controls that have a tab index are numbered from 0, each number once.
constexpr bool TabIndexesAreAPermutation() {
    // Counted in a pass of its own, because the range check below needs the final total. Line1 has
    // no tab index, so the other 40 rows have to use 0 to 39.
    std::size_t numbered = 0;
    for (const ControlRow& c : kControls) {
        numbered += c.tabIndex == kNoTabIndex ? 0 : 1;
    }
    std::array<int, calc::kControlCount> seen{};
    for (const ControlRow& c : kControls) {
        if (c.tabIndex == kNoTabIndex) {
            continue;
        }
        // The range tests come first so that seen is never indexed out of bounds. The
        // post-increment yields 0 the first time an index turns up and 1 the second time, which
        // rejects a duplicate. As there are exactly as many allowed numbers as numbered rows,
        // distinct numbers in range leave no gap, and no further check is needed.
        if (c.tabIndex < 0 || static_cast<std::size_t>(c.tabIndex) >= numbered ||
            seen[static_cast<std::size_t>(c.tabIndex)]++ != 0) {
            return false;
        }
    }
    return true;
}

// The fake window raises Change for the controls calc::IsTextField names; the
// real window has a line edit for each text field of this table.
constexpr bool TextFieldsAgreeWithTheLogic() {
    for (const ControlRow& c : kControls) {
        // Comparing the two answers catches a mismatch in either direction: a text field the logic
        // does not know, and a control of another kind that the logic takes for a text field.
        if ((c.kind == TextField) != calc::IsTextField(c.name)) {
            return false;
        }
    }
    return true;
}

// RowOf relies on this order, as it uses the enum value directly as the index. A new control
// therefore goes into the table at the same place as in calc::Ctl.
static_assert(RowsFollowTheEnum(), "kControls must list the controls in the order of calc::Ctl");
static_assert(TextFieldsAgreeWithTheLogic(), "calc::IsTextField must name the table's text fields");
static_assert(TabIndexesAreAPermutation(),
              "the tab indexes must number the controls that have one from 0, each once");

} // namespace

// Converts the edges rather than the size: left and right are each rounded, and the width is their
// difference, likewise for the height. Controls that share an edge in twips thus share it in
// pixels too. A top of 4850 with a height of 350 gives edges 323 and 347, so 24 pixels, where
// rounding 350 alone would give 23.
Pixels ToPixels(Twips t) {
    // A double, so that the division below keeps its fraction for lround; with an int, 4595 / 15
    // would be cut to 306 before any rounding took place.
    constexpr double kTwipsPerPixel = 15;
    const auto px = [](int twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); };
    const int left = px(t.left);
    const int top = px(t.top);
    // For txtAve the right edge is 3480 + 800 = 4280 twips, or 285.33, rounded to 285; less the
    // left edge of 232 that makes a width of 53.
    return {left, top, px(t.left + t.width) - left, px(t.top + t.height) - top};
}

// The span views the static table, so it stays valid for the whole run, and its order is that of
// calc::Ctl.
std::span<const ControlRow> Controls() {
    return kControls;
}

// A plain index without a range check: the argument must be one of the controls, not a count or a
// value cast from an unchecked number. The reference stays valid for the whole run.
const ControlRow& RowOf(calc::Ctl control) {
    return kControls[static_cast<std::size_t>(control)];
}

// The cases match the rows of kind List. A list added to the table needs a case here as well, or
// it falls through to the default and gets no entries.
std::span<const std::string_view> ListEntries(calc::Ctl list) {
    switch (list) {
    case Ctl::cmbMethod:
        return calc::kMethodTexts;
    case Ctl::cmbPower:
        return calc::kPowerTexts;
    case Ctl::cmbSig:
        return calc::kSignificanceTexts;
    default:
        // A control that is not a list has an empty span, so a caller can loop over the result
        // without asking for the kind first.
        return {};
    }
}

// Strips the blanks and equals signs at the end of a caption, in any mix: "Number of clusters per
// group = " becomes "Number of clusters per group". Those inside the caption stay, as does other
// punctuation, such as the colon of "Regional Settings identified as:". The result is a view into
// the caption and must not outlive its characters.
std::string_view AccessibleName(std::string_view caption) {
    const auto end = caption.find_last_not_of(" =");
    // npos means that the caption is empty or holds nothing but blanks and equals signs; the name
    // is then empty. Otherwise end is the index of the last character to keep, hence the + 1 for
    // the length.
    return end == std::string_view::npos ? std::string_view() : caption.substr(0, end + 1);
}

} // namespace ui
