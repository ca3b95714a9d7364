#pragma once
// Every control of the main window as data: kind, place and size in twips,
// caption or start-up text, font, colours, alignment, visibility at start-up
// and tab index. The Qt window builds its widgets from this table and from
// the list entries below; nothing else places or styles a control.
//
// Places are measured from the top-left corner of the window's client area,
// except for the controls inside Frame1, which are measured from the frame's
// top-left corner. 15 twips make one device-independent pixel.

#include "calc/controls.h"

#include <span>
#include <string_view>

namespace ui {

enum class Kind { Label, TextField, List, Button, PictureButton, Frame, Line };

// Text colours; the background of labels and of Frame1 is always kLightGreen.
enum class Colour { Standard, Blue, Red, Brown };

enum class Align { Left, Centre, Right };

struct Rgb {
    int red, green, blue;
};

inline constexpr Rgb kLightGreen{192, 255, 192};
inline constexpr Rgb kBlue{0, 0, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kBrown{128, 64, 64};

struct Twips {
    int left, top, width, height;
};

struct Pixels {
    int left, top, width, height;
};

// Rounds each edge to the nearest pixel, so that controls that touch in
// twips still touch in pixels.
Pixels ToPixels(Twips t);

inline constexpr int kNoTabIndex = -1;

struct ControlRow {
    calc::Ctl name;
    Kind kind;
    Twips rect;
    std::string_view caption; // label caption, button caption or a list's start-up text
    double points;            // font size
    bool bold;
    Colour colour;
    Align align;
    bool shown; // at start-up
    int tabIndex;
    bool inFrame1; // placed inside Frame1, measured from its corner
};

// The window itself; its title is calc::kAppTitle.
inline constexpr Twips kClientArea{0, 0, 10290, 7800};
inline constexpr double kWindowPoints = 18;    // regular; nothing is drawn with it
inline constexpr double kControlPoints = 8.25; // the size of most controls
inline constexpr std::string_view kExitToolTip = "Exit Program";

// All controls, in the order of calc::Ctl.
std::span<const ControlRow> Controls();
const ControlRow& RowOf(calc::Ctl control);

// A list's entries, in the order they stand; empty for other controls.
std::span<const std::string_view> ListEntries(calc::Ctl list);

// The label whose caption names a field, list or button for assistive
// technology. The fields are named by the label in front of them; the power
// and significance lists by the words that follow them in their sentence
// ("... calculated with [80%] power and [5%] significance level").
struct NamedBy {
    calc::Ctl control;
    calc::Ctl label;
};

inline constexpr NamedBy kAccessibleNames[] = {
    {calc::Ctl::txtControl, calc::Ctl::lblProp1},
    {calc::Ctl::txtInter, calc::Ctl::lblProp3},
    {calc::Ctl::txtsd, calc::Ctl::lblsd},
    {calc::Ctl::txtAve, calc::Ctl::lblAve},
    {calc::Ctl::txtICC, calc::Ctl::lblICC},
    {calc::Ctl::txtNum, calc::Ctl::lblNumPerGroup},
    {calc::Ctl::txtNumClusters, calc::Ctl::lblNumClusters},
    {calc::Ctl::cmbMethod, calc::Ctl::Label2},
    {calc::Ctl::cmbPower, calc::Ctl::lblPower},
    {calc::Ctl::cmbSig, calc::Ctl::lblSig},
};

// A caption as a screen reader should say it: without the blanks and the
// "=" that end the captions in front of fields.
std::string_view AccessibleName(std::string_view caption);

} // namespace ui
