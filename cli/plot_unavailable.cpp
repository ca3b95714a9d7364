// The Windows build: Debian has no MinGW build of PLplot or Cairo, so this
// build draws no plots and says so.

#include "plot.h"

namespace cli {

std::string PlotExtensions() {
    return ".svg, .png, .pdf";
}

bool PlotAvailable() {
    return false;
}

std::optional<std::string> WritePlot(const Figure&, const std::filesystem::path&) {
    return std::string("the Windows build cannot draw plots: it carries no plotting library");
}

} // namespace cli
