#include "figure.h"

#include "plot.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace cli {

using calc::Input;
using calc::IsCluster;

namespace {

// An option that can vary, as the plot names it, and its value in a row.
struct Axis {
    std::string label;
    double (*value)(const Row&);
    std::size_t count; // its number of values in the request
};

template <std::size_t N> double DesignValue(const Row& row) {
    return row.design[N].value_or(NAN);
}

// The options that vary, in the order of the rows (slowest first).
std::vector<Axis> Varying(const Request& r) {
    const bool cluster = IsCluster(r.method);
    const std::array<Axis, calc::kInputCount> inputs = {{
        {"control group proportion", [](const Row& w) { return w.control; }, 0},
        {"intervention group proportion", [](const Row& w) { return w.intervention.value_or(NAN); },
         0},
        {"mean difference", [](const Row& w) { return w.difference.value_or(NAN); }, 0},
        {"common within-group standard deviation", [](const Row& w) { return w.sd; }, 0},
        {"average cluster size", [](const Row& w) { return w.clusterSize; }, 0},
        {"intracluster correlation", [](const Row& w) { return w.icc; }, 0},
    }};
    std::vector<Axis> all;
    for (std::size_t i = 0; i < calc::kInputCount; ++i) {
        all.push_back(inputs[i]);
        all.back().count = r.inputs[i].size();
    }
    all.push_back({"target power (%)", [](const Row& w) { return w.powerPercent.value_or(NAN); },
                   r.power.size()});
    all.push_back(
        {"significance level (%)", [](const Row& w) { return w.sigPercent; }, r.sig.size()});
    if (cluster) {
        all.push_back({"clusters per arm",
                       [](const Row& w) { return w.clustersPerArm.value_or(NAN); }, r.size.size()});
    } else {
        all.push_back({"participants per group",
                       [](const Row& w) { return w.nPerGroup.value_or(NAN); }, r.size.size()});
    }
    const std::array<Axis, kDesignNumberCount> design = {{
        {"allocation ratio n2/n1", DesignValue<0>, 0},
        {"margin", DesignValue<1>, 0},
        {"dropout (%)", DesignValue<2>, 0},
        {"cluster dropout (%)", DesignValue<3>, 0},
        {"coefficient of variation of cluster size", DesignValue<4>, 0},
        {"baseline correlation", DesignValue<5>, 0},
        {"relative risk", DesignValue<6>, 0},
        {"odds ratio", DesignValue<7>, 0},
    }};
    for (std::size_t i = 0; i < kDesignNumberCount; ++i) {
        all.push_back(design[i]);
        all.back().count = r.design[i].size();
    }
    std::vector<Axis> varying;
    std::copy_if(all.begin(), all.end(), std::back_inserter(varying),
                 [](const Axis& a) { return a.count > 1; });
    // The size on the x-axis when it varies.
    std::stable_partition(varying.begin(), varying.end(), [](const Axis& a) {
        return a.label == "clusters per arm" || a.label == "participants per group";
    });
    return varying;
}

// The solved quantity, as the y-axis names it, and its value in a row.
Axis Solved(const Request& r) {
    if (r.solve == Solve::Power) {
        return {"power reached (%)",
                [](const Row& w) { return w.achievedPowerPercent.value_or(NAN); }, 0};
    }
    if (r.solve == Solve::ClusterSize) {
        return {"average cluster size needed", [](const Row& w) { return w.clusterSize; }, 0};
    }
    if (IsCluster(r.method)) {
        return {"clusters per arm", [](const Row& w) { return w.clustersPerArm.value_or(NAN); }, 0};
    }
    return {"participants per group", [](const Row& w) { return w.nPerGroup.value_or(NAN); }, 0};
}

// The legend is narrow: its title is the option's short name.
std::string LegendTitle(const std::string& label) {
    const std::map<std::string, std::string> kShort = {
        {"control group proportion", "control"},
        {"intervention group proportion", "intervention"},
        {"mean difference", "difference"},
        {"common within-group standard deviation", "SD"},
        {"average cluster size", "cluster size"},
        {"intracluster correlation", "ICC"},
        {"target power (%)", "power (%)"},
        {"significance level (%)", "level (%)"},
        {"allocation ratio n2/n1", "ratio"},
        {"coefficient of variation of cluster size", "cluster CV"},
    };
    const auto found = kShort.find(label);
    return found == kShort.end() ? label : found->second;
}

} // namespace

std::optional<std::string> CheckPlot(const Request& request) {
    if (request.plot.empty()) {
        return std::nullopt;
    }
    if (!PlotAvailable()) {
        return "--plot: this build of vantorel-cli cannot draw plots (the Windows build carries "
               "no plotting library)";
    }
    if (request.solve == Solve::Difference) {
        return std::string("--plot draws the size or the power, not a detectable difference");
    }
    const std::size_t varying = Varying(request).size();
    if (varying == 0 || varying > 2) {
        return Cat({"--plot draws one option on the x-axis and one curve per value of a second: ",
                    std::to_string(varying), " options vary"});
    }
    return std::nullopt;
}

std::optional<std::string> WriteFigure(const Request& request, const std::vector<Row>& rows) {
    const std::vector<Axis> varying = Varying(request);
    const Axis y = Solved(request);
    Figure figure;
    figure.xLabel = varying[0].label;
    figure.yLabel = y.label;
    if (varying.size() > 1) {
        figure.legendTitle = LegendTitle(varying[1].label);
    }
    // One curve per value of the second option, in the order they come.
    std::map<double, std::size_t> curveOf;
    for (const Row& row : rows) {
        const double key = varying.size() > 1 ? varying[1].value(row) : 0;
        auto [at, added] = curveOf.emplace(key, figure.curves.size());
        if (added) {
            figure.curves.push_back({varying.size() > 1 ? Shortest(key) : "", {}, {}});
        }
        Curve& curve = figure.curves[at->second];
        curve.x.push_back(varying[0].value(row));
        curve.y.push_back(y.value(row));
    }
    for (Curve& curve : figure.curves) {
        // Along the x-axis.
        std::vector<std::size_t> order(curve.x.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = i;
        }
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return curve.x[a] < curve.x[b]; });
        Curve sorted{curve.label, {}, {}};
        for (std::size_t i : order) {
            sorted.x.push_back(curve.x[i]);
            sorted.y.push_back(curve.y[i]);
        }
        curve = std::move(sorted);
    }
    if (request.solve == Solve::Power) {
        figure.target = 80;
        figure.targetLabel = "80% power";
    }
    return WritePlot(figure, request.plot);
}

} // namespace cli
