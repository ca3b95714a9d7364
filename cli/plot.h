#pragma once
// A figure of curves, written as an SVG, PNG or PDF file: the power or the
// size against one varying option, one curve per value of a second, with the
// target as a dashed line. The caller computes the points; this module only
// draws them, and knows nothing of the command line.
//
// Drawn with PLplot: the PNG and the PDF through its Cairo driver on a Cairo
// surface of ours (so that the PDF carries no creation date and the same
// figure gives the same bytes), the SVG through its own SVG driver (text stays
// text, so that a reader can search it and an editor can change it). The
// Windows build carries no plotting library: there PlotAvailable() is false
// and WritePlot only returns a message that says so.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace cli {

struct Curve {
    std::string label; // in the legend; none where every label is empty
    // Equally long. Points where either is NaN or infinite are left out, and
    // the curve is broken there; a point with no finite neighbour is a mark.
    std::vector<double> x, y;
};

struct Figure {
    std::string xLabel, yLabel; // UTF-8, as every text here
    std::vector<Curve> curves;
    std::optional<double> target; // a dashed horizontal line at this y
    std::string targetLabel;      // its legend entry; none where empty
    std::string legendTitle;      // above the legend
};

// False where the build carries no plotting library (the Windows build).
bool PlotAvailable();

// The extensions WritePlot accepts, for messages and help: ".svg, .png, .pdf".
std::string PlotExtensions();

// Writes `figure` to `path` in the format its extension names (.svg, .png or
// .pdf, in any case). The file is written whole beside `path` under another
// name and then renamed to it, so that on an error nothing is left at `path`
// and an existing file there is kept. Returns nothing on success, else a
// message without the program's name ("cannot write plot.svg: Permission
// denied"). Never ends the program, whatever the drawing library does. Safe
// to call from several threads (the drawing library's state is shared, so
// the calls take turns).
std::optional<std::string> WritePlot(const Figure& figure, const std::filesystem::path& path);

} // namespace cli
