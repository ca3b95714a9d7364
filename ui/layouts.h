#pragma once
// The four method layouts of the main window, as data: which caption each of
// the layout's labels shows and which controls are shown, per method.
//
// Every layout gives each control of these tables its setting, so applying
// one never depends on the layout shown before. The column order is that of
// calc::Method.

#include "calc/controls.h"
#include "calc/method.h"
#include "calc/window.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace ui {

inline constexpr std::size_t kLayoutCount = 4;

struct CaptionRow {
    calc::Ctl label;
    std::array<std::string_view, kLayoutCount> caption;
};

struct VisibilityRow {
    calc::Ctl control;
    calc::Input input;
};

// The captions the layouts set; the start-up layout shares some of them.
namespace text {
inline constexpr std::string_view BinaryHeading = "BINARY OUTCOME";
inline constexpr std::string_view E1 =
    "This spreadsheet is designed to calculate the number of participants required for a "
    "two-arm randomised controlled trial comparing two PROPORTIONS. The user must enter:";
inline constexpr std::string_view E2 =
    "This spreadsheet is designed to calculate the number of participants required for a "
    "two-arm randomised controlled trial comparing two MEANS. The user must enter:";
inline constexpr std::string_view E3 =
    "This spreadsheet is designed to calculate the number of clusters required for a two-arm "
    "CLUSTER randomised controlled trial comparing two PROPORTIONS. The user must enter:";
inline constexpr std::string_view E4 =
    "This spreadsheet is designed to calculate the number of clusters required for a two-arm "
    "CLUSTER randomised controlled trial comparing two MEANS. The user must enter:";
inline constexpr std::string_view P1And =
    "the proportion in the control group (0.2 or 0.3 etc) AND";
inline constexpr std::string_view P2 = "the proportion in the intervention group (0.4 or 0.5 etc)";
inline constexpr std::string_view M1 = "the mean difference between intervention and control";
inline constexpr std::string_view M2 = "the standard deviation of the control group measure";
inline constexpr std::string_view R1 =
    "The number of participants required in each group is calculated with";
inline constexpr std::string_view R2 =
    "The number of clusters required in each group is calculated with";
inline constexpr std::string_view ControlProportion = "Control group proportion = ";
inline constexpr std::string_view MinimumDifference = "Minimum difference detectable = ";
inline constexpr std::string_view ProportionHint = "*enter value here (eg 0.2)";
inline constexpr std::string_view DifferenceHint = "*enter mean difference";
inline constexpr std::string_view NumberPerGroup = "Number per group = ";
inline constexpr std::string_view Unadjusted = "Unadjusted sample size = ";
} // namespace text

using calc::Ctl;

//                               binary outcome, continuous outcome, cluster (binary), cluster
//                               (continuous)
inline constexpr std::array<CaptionRow, 8> kLayoutCaptions = {{
    {Ctl::lblMethod,
     {text::BinaryHeading, "CONTINUOUS OUTCOME", "CLUSTER SAMPLE (BINARY)",
      "CLUSTER SAMPLE (CONTINUOUS)"}},
    {Ctl::lblBinary2, {text::E1, text::E2, text::E3, text::E4}},
    {Ctl::lblBinary3,
     {text::P1And, text::M1, "the proportion in the control group (0.2 or 0.3 etc)", text::M1}},
    {Ctl::lblBinary4, {text::P2, text::M2, text::P2, text::M2}},
    {Ctl::lblNumPart, {text::R1, text::R1, text::R2, text::R2}},
    {Ctl::lblProp1,
     {text::ControlProportion, text::MinimumDifference, text::ControlProportion,
      text::MinimumDifference}},
    {Ctl::lblProp2,
     {text::ProportionHint, text::DifferenceHint, text::ProportionHint, text::DifferenceHint}},
    {Ctl::lblNumPerGroup,
     {text::NumberPerGroup, text::NumberPerGroup, text::Unadjusted, text::Unadjusted}},
}};

// The controls a layout shows or hides, each with the input it goes with: it
// is shown where the method has that input (calc::Takes). The cluster
// results go with the cluster size.
inline constexpr std::array<VisibilityRow, 14> kLayoutVisibility = {{
    {Ctl::lblCluster, calc::Input::ClusterSize},
    {Ctl::lblEst, calc::Input::ClusterSize},
    {Ctl::lblProp3, calc::Input::Intervention},
    {Ctl::txtInter, calc::Input::Intervention},
    {Ctl::lblProp4, calc::Input::Intervention},
    {Ctl::lblsd, calc::Input::Sd},
    {Ctl::txtsd, calc::Input::Sd},
    {Ctl::lblsd2, calc::Input::Sd},
    {Ctl::lblAve, calc::Input::ClusterSize},
    {Ctl::txtAve, calc::Input::ClusterSize},
    {Ctl::lblICC, calc::Input::Icc},
    {Ctl::txtICC, calc::Input::Icc},
    {Ctl::lblNumClusters, calc::Input::ClusterSize},
    {Ctl::txtNumClusters, calc::Input::ClusterSize},
}};

static_assert(kLayoutCaptions.size() + kLayoutVisibility.size() == 22,
              "a method layout has 22 settings");

// Gives every control of the table its setting in the method's layout.
void ApplyLayout(calc::Window& window, calc::Method method);

} // namespace ui
