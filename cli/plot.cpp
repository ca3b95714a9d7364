#include "plot.h"

#include "textutil.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cerrno>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <plplot.h>
#include <string_view>
#include <unistd.h>
#include <utility>

// PLplot keeps its streams, its error handlers and its list of drivers in
// global state, so one figure is drawn at a time, each on a stream of its own
// that is ended when the figure is done.
//
// PLplot calls exit() when it gives up (plexit). Its exit handler may not
// return, so ours jumps back to the drawing's start with longjmp. Only PLplot's
// own C frames and frames of ours that hold nothing with a destructor lie
// between the two: everything the drawing needs is prepared beforehand in a
// Scene, and the drawing reads it. A missing driver would make PLplot ask on
// standard input which device to use, so the drivers are looked up first.

namespace cli {

std::string PlotExtensions() {
    return ".svg, .png, .pdf";
}

bool PlotAvailable() {
    return true;
}

namespace {

enum class Format { Svg, Png, Pdf };

// The page in points; the PNG has two pixels per point (144 dpi).
constexpr double kPageWidth = 600;
constexpr double kPageHeight = 400;
constexpr int kPngScale = 2;
constexpr PLFLT kCharMm = 3.4; // the height of the text

// Colour map 0: background, axes and text, grid, target, then the curves
// (Okabe and Ito's palette, told apart by readers with colour vision
// deficiency; beyond its six colours the line styles change).
constexpr int kInk = 1, kGrid = 2, kTargetColour = 3, kFirstCurveColour = 4;
constexpr std::array<std::array<int, 3>, 6> kCurveColours{{
    {0, 114, 178},   // blue
    {213, 94, 0},    // vermilion
    {0, 158, 115},   // bluish green
    {204, 121, 167}, // reddish purple
    {230, 159, 0},   // orange
    {86, 180, 233},  // sky blue
}};
// PLplot's line styles 1 (solid) and 3 to 8; 2 is the target's.
constexpr std::array<PLINT, 7> kCurveStyles{1, 3, 4, 5, 6, 7, 8};
constexpr PLINT kTargetStyle = 2;
constexpr const char* kMark = "●";

// A piece of a curve between two points that are left out.
struct Run {
    std::vector<PLFLT> x, y;
    PLINT colour = 0, style = 1;
};

// Everything the drawing reads, prepared before PLplot is called.
struct Scene {
    PLFLT xmin = 0, xmax = 1, ymin = 0, ymax = 1;
    std::string xLabel, yLabel, legendTitle;
    std::vector<Run> lines; // two points or more
    std::vector<Run> marks; // one point each
    bool hasTarget = false;
    PLFLT target = 0;

    // The legend, one entry per labelled curve and the target.
    std::vector<std::string> texts;
    std::vector<const char*> textPointers, symbols;
    std::vector<PLINT> options, textColours, lineColours, lineStyles, symbolColours, symbolNumbers;
    std::vector<PLFLT> lineWidths, symbolScales;
    PLINT legendEntries = 0;
};

// '#' starts PLplot's text escapes; "##" is a '#'.
std::string PlplotText(std::string_view text) {
    std::string out;
    for (char c : text) {
        out += c;
        if (c == '#')
            out += '#';
    }
    return out;
}

// PLplot refuses text that is not UTF-8, with the text in its message.
std::optional<std::string> CheckTexts(const Figure& figure) {
    const auto notUtf8 = [](const std::string& what) { return what + " is not UTF-8"; };
    if (!IsUtf8(figure.xLabel)) {
        return notUtf8("the x-axis label");
    }
    if (!IsUtf8(figure.yLabel)) {
        return notUtf8("the y-axis label");
    }
    if (!IsUtf8(figure.legendTitle)) {
        return notUtf8("the legend's title");
    }
    if (!IsUtf8(figure.targetLabel)) {
        return notUtf8("the target's label");
    }
    for (std::size_t i = 0; i < figure.curves.size(); ++i) {
        if (!IsUtf8(figure.curves[i].label)) {
            return notUtf8("the label of curve " + std::to_string(i + 1));
        }
    }
    return std::nullopt;
}

// The smallest box that holds every point drawn.
struct Bounds {
    double xmin = INFINITY, xmax = -INFINITY, ymin = INFINITY, ymax = -INFINITY;

    void Take(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

// A legend entry drawn as a line of the colour and style.
void AddLegendLine(Scene& scene, std::string_view text, PLINT colour, PLINT style, bool marked) {
    scene.texts.push_back(PlplotText(text));
    scene.options.push_back(PL_LEGEND_LINE | (marked ? PL_LEGEND_SYMBOL : 0));
    scene.lineColours.push_back(colour);
    scene.lineStyles.push_back(style);
}

// Curve `index` as runs between the points that are left out (not finite);
// a run of one point is a mark.
void AddCurve(const Curve& curve, std::size_t index, Scene& scene, Bounds& bounds) {
    const PLINT colour = kFirstCurveColour + static_cast<PLINT>(index % kCurveColours.size());
    const PLINT style = kCurveStyles[(index / kCurveColours.size()) % kCurveStyles.size()];
    bool marked = false;
    Run run{{}, {}, colour, style};
    // The run is moved, not copied: GCC 14 warns of a false overflow in
    // copying a vector of one point (-Warray-bounds, at -O2).
    const auto close = [&] {
        if (run.x.size() == 1) {
            scene.marks.push_back(std::move(run));
            marked = true;
        } else if (run.x.size() > 1) {
            scene.lines.push_back(std::move(run));
        }
        run = Run{{}, {}, colour, style};
    };
    for (std::size_t j = 0; j < curve.x.size(); ++j) {
        if (!std::isfinite(curve.x[j]) || !std::isfinite(curve.y[j])) {
            close();
            continue;
        }
        bounds.Take(curve.x[j], curve.y[j]);
        run.x.push_back(curve.x[j]);
        run.y.push_back(curve.y[j]);
    }
    close();
    if (!curve.label.empty()) {
        AddLegendLine(scene, curve.label, colour, style, marked);
    }
}

// The x-axis spans the points; sizes and powers are never negative, so the
// y-axis starts at 0 where nothing is below it, and leaves room above.
void SetAxes(Bounds bounds, Scene& scene) {
    const auto widen = [](double& lo, double& hi) {
        if (hi - lo > 1e-12 * std::max(std::abs(lo), std::abs(hi))) {
            return;
        }
        const double half = lo == 0 ? 1 : std::abs(lo) * 0.1;
        lo -= half;
        hi += half;
    };
    if (!scene.marks.empty()) {
        const double pad = 0.03 * (bounds.xmax - bounds.xmin);
        bounds.xmin -= pad;
        bounds.xmax += pad;
    }
    widen(bounds.xmin, bounds.xmax);
    if (bounds.ymin >= 0) {
        bounds.ymin = 0;
    }
    bounds.ymax += 0.05 * (bounds.ymax - bounds.ymin);
    widen(bounds.ymin, bounds.ymax);
    scene.xmin = bounds.xmin;
    scene.xmax = bounds.xmax;
    scene.ymin = bounds.ymin;
    scene.ymax = bounds.ymax;
}

// The arrays PLplot's legend reads, one element per entry.
void FillLegend(const Figure& figure, Scene& scene) {
    scene.legendTitle = PlplotText(figure.legendTitle);
    scene.legendEntries = static_cast<PLINT>(scene.texts.size());
    for (const std::string& t : scene.texts) {
        scene.textPointers.push_back(t.c_str());
    }
    scene.textColours.assign(scene.texts.size(), kInk);
    scene.lineWidths.assign(scene.texts.size(), 1.5);
    scene.symbolColours = scene.lineColours;
    scene.symbolScales.assign(scene.texts.size(), 0.7);
    scene.symbolNumbers.assign(scene.texts.size(), 1);
    scene.symbols.assign(scene.texts.size(), kMark);
}

std::optional<std::string> BuildScene(const Figure& figure, Scene& scene) {
    if (auto error = CheckTexts(figure)) {
        return error;
    }
    Bounds bounds;
    for (std::size_t i = 0; i < figure.curves.size(); ++i) {
        const Curve& curve = figure.curves[i];
        if (curve.x.size() != curve.y.size()) {
            return "curve " + std::to_string(i + 1) + " has " + std::to_string(curve.x.size()) +
                   " x values and " + std::to_string(curve.y.size()) + " y values";
        }
        AddCurve(curve, i, scene, bounds);
    }
    if (scene.lines.empty() && scene.marks.empty()) {
        return std::string("nothing to draw: no curve has a point with finite values");
    }
    if (figure.target && std::isfinite(*figure.target)) {
        scene.hasTarget = true;
        scene.target = *figure.target;
        bounds.ymin = std::min(bounds.ymin, scene.target);
        bounds.ymax = std::max(bounds.ymax, scene.target);
        if (!figure.targetLabel.empty()) {
            AddLegendLine(scene, figure.targetLabel, kTargetColour, kTargetStyle, false);
        }
    }
    SetAxes(bounds, scene);
    scene.xLabel = PlplotText(figure.xLabel);
    scene.yLabel = PlplotText(figure.yLabel);
    if (!scene.texts.empty()) {
        FillLegend(figure, scene);
    }
    return std::nullopt;
}

// --- Drawing: nothing below until Guarded holds anything with a destructor.

std::jmp_buf g_exitJump;
char g_failure[512];
// Where PLplot writes what it would print on standard error; it does not say
// how long it may be.
PLINT g_errorCode = 0;
char g_errorText[2048];

// Every new stream takes these, so that PLplot prints nothing of its own.
void Quiet() {
    plsError(&g_errorCode, g_errorText);
}

void Remember(const char* message) {
    if (g_failure[0] != '\0')
        return;
    std::snprintf(g_failure, sizeof g_failure, "%s", message ? message : "");
    // PLplot's messages start on a new line and may end with one.
    std::size_t start = std::strspn(g_failure, "\n ");
    std::memmove(g_failure, g_failure + start, std::strlen(g_failure + start) + 1);
    for (std::size_t n = std::strlen(g_failure); n > 0 && g_failure[n - 1] == '\n'; --n)
        g_failure[n - 1] = '\0';
    if (g_failure[0] == '\0')
        std::snprintf(g_failure, sizeof g_failure, "PLplot failed");
}

int OnExit(const char* message) {
    Remember(message);
    std::longjmp(g_exitJump, 1);
}

void OnAbort(const char* message) {
    Remember(message);
}

// Runs `draw` and returns true, or false where PLplot gave up or refused an
// operation (the reason is in g_failure).
template <class Draw> bool Guarded(const Draw& draw) {
    if (setjmp(g_exitJump) != 0)
        return false;
    draw();
    return g_failure[0] == '\0';
}

bool HasDevice(const char* name) {
    std::array<const char*, 128> menu{}, names{};
    const char** menuPointer = menu.data();
    const char** namePointer = names.data();
    int count = static_cast<int>(names.size());
    plgDevs(&menuPointer, &namePointer, &count);
    for (int i = 0; i < count; ++i)
        if (names[static_cast<std::size_t>(i)] &&
            std::strcmp(names[static_cast<std::size_t>(i)], name) == 0)
            return true;
    return false;
}

void SetColours() {
    plscmap0n(kFirstCurveColour + static_cast<PLINT>(kCurveColours.size()));
    plscol0(0, 255, 255, 255);
    plscol0(kInk, 0, 0, 0);
    plscol0(kGrid, 225, 225, 225);
    plscol0(kTargetColour, 100, 100, 100);
    for (std::size_t i = 0; i < kCurveColours.size(); ++i)
        plscol0(kFirstCurveColour + static_cast<PLINT>(i), kCurveColours[i][0], kCurveColours[i][1],
                kCurveColours[i][2]);
}

// Sets up the page before plinit; its size in points.
void Begin(const char* device, PLINT height) {
    Quiet();
    plsdev(device);
    plspage(0, 0, static_cast<PLINT>(kPageWidth), height, 0, 0);
    SetColours();
}

// Where the text, the plot and the legend go, in mm on the page. The legend
// stands beside the plot, or below it where it would take too much of the
// page's width there.
struct Layout {
    PLFLT pageW = 0, pageH = 0;
    PLINT pagePoints = static_cast<PLINT>(kPageHeight); // the height to draw on
    bool below = false;
    PLINT rows = 0, columns = 1;
    PLFLT legendW = 0, legendH = 0; // the entries, as PLplot draws them
    PLFLT titleW = 0;               // the legend's title
};

constexpr PLFLT kTop = 2.0 * kCharMm, kBottom = 4.5 * kCharMm, kLeft = 5.0 * kCharMm;
constexpr PLFLT kRight = 1.5 * kCharMm, kGap = 1.5 * kCharMm;
constexpr PLFLT kSampleMm = 3.5 * kCharMm;         // the line drawn before a legend entry
constexpr PLFLT kTextOffset = 0.8, kSpacing = 1.9; // in text heights
constexpr PLFLT kTitleHeight = 1.8 * kCharMm;
constexpr double kMostBeside = 0.4; // of the page's width
constexpr double kLeastPlot = 0.55; // of the page's height, beside a legend below

// The legend, its upper left corner at x, y in mm from the page's; its size
// in mm.
void Legend(const Scene& scene, const Layout& layout, PLFLT x, PLFLT y, PLFLT* width,
            PLFLT* height) {
    pllegend(width, height, 0,
             PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE | PL_POSITION_SUBPAGE,
             x / layout.pageW, y / layout.pageH, kSampleMm / layout.pageW, 0, kInk, 1, layout.rows,
             layout.columns, scene.legendEntries, scene.options.data(), kTextOffset, 1.0, kSpacing,
             0.0, scene.textColours.data(), scene.textPointers.data(), nullptr, nullptr, nullptr,
             nullptr, scene.lineColours.data(), scene.lineStyles.data(), scene.lineWidths.data(),
             scene.symbolColours.data(), scene.symbolScales.data(), scene.symbolNumbers.data(),
             scene.symbols.data());
    *width *= layout.pageW;
    *height *= layout.pageH;
}

// The width in mm of a legend of one entry of text alone.
PLFLT TextLegendWidth(const Layout& layout, const char* text) {
    const PLINT none = PL_LEGEND_NONE, ink = kInk;
    PLFLT width, height;
    pllegend(&width, &height, 0,
             PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE | PL_POSITION_SUBPAGE, 0, 0,
             kSampleMm / layout.pageW, 0, kInk, 1, 1, 1, 1, &none, kTextOffset, 1.0, kSpacing, 0.0,
             &ink, &text, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
             nullptr, nullptr, nullptr);
    return width * layout.pageW;
}

PLFLT TitleHeight(const Scene& scene) {
    return scene.legendTitle.empty() ? 0 : kTitleHeight;
}

// PLplot cannot measure text before drawing it, but its legend gives its own
// size once drawn: the first pass draws the legend on a page that is thrown
// away and keeps the sizes, the second draws the figure around them.
void Measure(const Scene& scene, Layout& layout) {
    pladv(0);
    plschr(kCharMm, 1.0);
    PLFLT xmin, xmax, ymin, ymax;
    plgspa(&xmin, &xmax, &ymin, &ymax);
    layout.pageW = xmax - xmin;
    layout.pageH = ymax - ymin;
    if (scene.legendEntries == 0)
        return;
    plsvpa(kLeft, layout.pageW - kRight, kBottom, layout.pageH - kTop);
    plwind(0, 1, 0, 1);
    if (!scene.legendTitle.empty())
        layout.titleW =
            TextLegendWidth(layout, scene.legendTitle.c_str()) - TextLegendWidth(layout, "");

    // One column for the width of a column.
    layout.rows = scene.legendEntries;
    layout.columns = 1;
    PLFLT column, height;
    Legend(scene, layout, 0, 0, &column, &height);

    const PLFLT fit =
        std::floor((layout.pageH - kTop - kBottom - TitleHeight(scene)) / (kSpacing * kCharMm));
    const PLINT perColumn = std::max<PLINT>(1, static_cast<PLINT>(fit));
    layout.columns = (scene.legendEntries + perColumn - 1) / perColumn;
    layout.below = layout.columns * column > kMostBeside * layout.pageW;
    if (layout.below) {
        const PLFLT across = std::floor((layout.pageW - kLeft - kRight) / column);
        layout.columns = std::max<PLINT>(1, static_cast<PLINT>(across));
    }
    layout.rows = (scene.legendEntries + layout.columns - 1) / layout.columns;
    layout.columns = (scene.legendEntries + layout.rows - 1) / layout.rows;
    Legend(scene, layout, 0, 0, &layout.legendW, &layout.legendH);
    // A legend too long to leave the plot its room makes the page taller.
    const PLFLT needed =
        kTop + kLeastPlot * layout.pageH + kBottom + TitleHeight(scene) + layout.legendH + kRight;
    if (layout.below && needed > layout.pageH)
        layout.pagePoints =
            static_cast<PLINT>(std::ceil(kPageHeight + (needed - layout.pageH) * 72 / 25.4));
}

// Draws the figure on the current stream, after plinit.
void Draw(const Scene& scene, const Layout& measured) {
    pladv(0);
    plschr(kCharMm, 1.0);
    Layout layout = measured;
    PLFLT xmin, xmax, ymin, ymax;
    plgspa(&xmin, &xmax, &ymin, &ymax);
    layout.pageH = ymax - ymin;
    const bool legend = scene.legendEntries > 0;
    const PLFLT legendW = std::max(layout.legendW, layout.titleW);
    const PLFLT beside = legend && !layout.below ? kGap + legendW : 0;
    const PLFLT below = legend && layout.below ? TitleHeight(scene) + layout.legendH : 0;
    const PLFLT viewportW = layout.pageW - kLeft - kRight - beside;
    const PLFLT viewportH = layout.pageH - kTop - kBottom - below;
    plsvpa(kLeft, kLeft + viewportW, kBottom + below, kBottom + below + viewportH);
    plwind(scene.xmin, scene.xmax, scene.ymin, scene.ymax);
    plsxax(7, 0);
    plsyax(7, 0);

    plwidth(0.5);
    plcol0(kGrid);
    plbox("g", 0, 0, "g", 0, 0);

    if (scene.hasTarget) {
        plcol0(kTargetColour);
        pllsty(kTargetStyle);
        plwidth(1.25);
        pljoin(scene.xmin, scene.target, scene.xmax, scene.target);
    }
    plwidth(1.5);
    for (const Run& run : scene.lines) {
        plcol0(run.colour);
        pllsty(run.style);
        plline(static_cast<PLINT>(run.x.size()), run.x.data(), run.y.data());
    }
    pllsty(1);
    for (const Run& run : scene.marks) {
        plcol0(run.colour);
        plstring(1, run.x.data(), run.y.data(), kMark);
    }

    plwidth(0.75);
    plcol0(kInk);
    plbox("bcnst", 0, 0, "bcnst", 0, 0);
    plmtex("b", 3.0, 0.5, 0.5, scene.xLabel.c_str());
    plmtex("l", 3.3, 0.5, 0.5, scene.yLabel.c_str());

    if (!legend)
        return;
    // The legend's upper left corner, in mm from the page's.
    const PLFLT x = layout.below ? kLeft : kLeft + viewportW + kGap;
    const PLFLT y = layout.below ? kTop + viewportH + kBottom : kTop;
    if (!scene.legendTitle.empty()) {
        // plmtex places text from the viewport's edges, in text heights.
        if (layout.below)
            plmtex("b", (kBottom + 0.9 * kCharMm) / kCharMm, 0.0, 0.0, scene.legendTitle.c_str());
        else
            plmtex("rv", kGap / kCharMm, 1.0 - 0.9 * kCharMm / viewportH, 0.0,
                   scene.legendTitle.c_str());
    }
    PLFLT width, height;
    Legend(scene, layout, x, y + TitleHeight(scene), &width, &height);
}

// --- Output: PNG and PDF on a Cairo surface of ours, SVG through a FILE.

cairo_status_t AppendToString(void* closure, const unsigned char* data, unsigned int length) {
    try {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    } catch (...) {
        return CAIRO_STATUS_NO_MEMORY;
    }
    return CAIRO_STATUS_SUCCESS;
}

// A FILE that appends to a string, or throws the bytes away where it has
// none; PLplot closes the file it writes when it ends the stream.
struct Sink {
    std::string* bytes = nullptr;
    bool failed = false;
    bool closed = false;
};

ssize_t SinkWrite(void* cookie, const char* data, std::size_t size) {
    auto* sink = static_cast<Sink*>(cookie);
    try {
        if (sink->bytes)
            sink->bytes->append(data, size);
    } catch (...) {
        sink->failed = true;
        errno = ENOMEM;
        return -1;
    }
    return static_cast<ssize_t>(size);
}

int SinkClose(void* cookie) {
    static_cast<Sink*>(cookie)->closed = true;
    return 0;
}

FILE* OpenSink(Sink& sink) {
    cookie_io_functions_t io{nullptr, SinkWrite, nullptr, SinkClose};
    return fopencookie(&sink, "w", io);
}

void CloseSink(Sink& sink, FILE* file) {
    if (file && !sink.closed)
        std::fclose(file);
}

std::string Failure(const char* what) {
    return std::string("cannot draw the plot: ") + what;
}

// Ends the current stream, even where PLplot gave up in its middle. Where
// that fails too, the stream's memory is lost, and the figure's error stands.
void EndStream() {
    static_cast<void>(Guarded([] { plend1(); }));
}

// One stream on PLplot's SVG driver, written to `file`: measures, or draws.
bool SvgPass(FILE* file, const Scene& scene, Layout& layout, bool measure) {
    PLINT stream = 0;
    const bool done = Guarded([&] {
        plmkstrm(&stream);
        Begin("svg", layout.pagePoints);
        plsfile(file);
        plinit();
        if (measure)
            Measure(scene, layout);
        else
            Draw(scene, layout);
    });
    EndStream();
    return done && g_failure[0] == '\0';
}

std::optional<std::string> RenderSvg(const Scene& scene, std::string& bytes) {
    Layout layout;
    Sink scratch, sink{&bytes};
    FILE* scratchFile = OpenSink(scratch);
    FILE* file = OpenSink(sink);
    bool drawn = false;
    if (scratchFile && file)
        drawn = SvgPass(scratchFile, scene, layout, true) && SvgPass(file, scene, layout, false);
    const int openError = errno;
    CloseSink(scratch, scratchFile);
    CloseSink(sink, file);
    if (!scratchFile || !file)
        return Failure(std::strerror(openError));
    if (!drawn)
        return Failure(g_failure);
    if (sink.failed)
        return Failure(std::strerror(ENOMEM));
    return std::nullopt;
}

// One stream on PLplot's Cairo driver, drawing with `cr`: measures, or draws.
bool CairoPass(cairo_t* cr, const Scene& scene, Layout& layout, bool measure) {
    PLINT stream = 0;
    const bool done = Guarded([&] {
        plmkstrm(&stream);
        Begin("extcairo", layout.pagePoints);
        plinit();
        pl_cmd(PLESC_DEVINIT, cr);
        if (measure)
            Measure(scene, layout);
        else
            Draw(scene, layout);
    });
    EndStream();
    return done && g_failure[0] == '\0';
}

std::optional<std::string> RenderCairo(const Scene& scene, Format format, std::string& bytes) {
    Layout layout;
    cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* scratchCr = cairo_create(scratch);
    const bool measured = CairoPass(scratchCr, scene, layout, true);
    cairo_destroy(scratchCr);
    cairo_surface_destroy(scratch);
    if (!measured)
        return Failure(g_failure);

    cairo_surface_t* surface =
        format == Format::Png
            ? cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                         static_cast<int>(kPageWidth) * kPngScale,
                                         static_cast<int>(layout.pagePoints) * kPngScale)
            : cairo_pdf_surface_create_for_stream(AppendToString, &bytes, kPageWidth,
                                                  layout.pagePoints);
    if (format == Format::Pdf)
        // Without a creation date the same figure gives the same file.
        cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, nullptr);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    if (format == Format::Png)
        cairo_scale(cr, kPngScale, kPngScale);
    const bool drawn = CairoPass(cr, scene, layout, false);
    cairo_status_t status = cairo_status(cr);
    cairo_destroy(cr);
    if (format == Format::Png && status == CAIRO_STATUS_SUCCESS) {
        cairo_surface_flush(surface);
        status = cairo_surface_write_to_png_stream(surface, AppendToString, &bytes);
    }
    cairo_surface_finish(surface);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (!drawn)
        return Failure(g_failure);
    if (status != CAIRO_STATUS_SUCCESS)
        return Failure(cairo_status_to_string(status));
    return std::nullopt;
}

std::mutex g_plplot;

std::optional<std::string> Render(const Scene& scene, Format format, std::string& bytes) {
    std::lock_guard lock(g_plplot);
    g_failure[0] = '\0';
    plsexit(OnExit);
    plsabort(OnAbort);
    plsstrm(0);
    Quiet();
    const char* device = format == Format::Svg ? "svg" : "extcairo";
    bool present = false;
    // Without its drivers' folder PLplot refuses to list them: then none is
    // installed.
    if (!Guarded([&] { present = HasDevice(device); }))
        g_failure[0] = '\0';
    if (!present)
        return Failure(format == Format::Svg
                           ? "PLplot's SVG driver is not installed (Debian libplplot17)"
                           : "PLplot's Cairo driver is not installed (Debian plplot-driver-cairo)");
    return format == Format::Svg ? RenderSvg(scene, bytes) : RenderCairo(scene, format, bytes);
}

// --- The file: written whole under a name of its own, then renamed.

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

std::optional<std::string> WriteAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::strerror(n < 0 ? errno : EIO);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0 && errno != EINVAL && errno != EROFS)
        return std::strerror(errno);
    return std::nullopt;
}

// A file name as a message shows it: whole, its control characters escaped.
std::string ShownName(const std::filesystem::path& path) {
    return Quoted(path.string(), std::string_view::npos);
}

std::optional<std::string> Replace(const std::filesystem::path& path, const std::string& bytes) {
    const auto cannot = [&path](const char* why) {
        return "cannot write " + ShownName(path) + ": " + why;
    };
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    static std::atomic<unsigned> counter = 0; // files are written outside the lock
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Appended piece by piece: GCC 12 warns of a false overlap in
        // "." + a temporary string (its -Wrestrict bug 105329).
        std::string name = ".";
        name += path.filename().string();
        name += '.' + std::to_string(::getpid()) + '-' + std::to_string(counter++) + ".tmp";
        temporary = folder / name;
        // 0666: the file gets the permissions the user's umask gives new files.
        fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            return cannot(std::strerror(errno));
    }
    if (fd < 0)
        return cannot(std::strerror(EEXIST));
    std::optional<std::string> error = WriteAll(fd, bytes);
    if (::close(fd) != 0 && !error)
        error = std::strerror(errno);
    if (!error && std::rename(temporary.c_str(), path.c_str()) != 0)
        error = std::strerror(errno);
    if (error) {
        ::unlink(temporary.c_str());
        return cannot(error->c_str());
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> WritePlot(const Figure& figure, const std::filesystem::path& path) {
    const std::string extension = Lower(path.extension().string());
    Format format;
    if (extension == ".svg")
        format = Format::Svg;
    else if (extension == ".png")
        format = Format::Png;
    else if (extension == ".pdf")
        format = Format::Pdf;
    else
        return "cannot write " + ShownName(path) + ": a plot's file name must end in one of " +
               PlotExtensions();

    Scene scene;
    if (auto error = BuildScene(figure, scene))
        return error;
    std::string bytes;
    if (auto error = Render(scene, format, bytes))
        return error;
    return Replace(path, bytes);
}

} // namespace cli
