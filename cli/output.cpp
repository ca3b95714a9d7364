#include "output.h"

#include "calc/regional.h"
#include "textutil.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace cli {

using calc::IsBinary;
using calc::IsCluster;
using calc::Method;

namespace {

// One cell before it is written: a string, a number to write exactly (an
// input or a whole number) or a computed number, or nothing.
struct Value {
    enum class Kind { Null, Text, Exact, Computed } kind = Kind::Null;
    double number = 0;
    std::string_view text;
};

Value Text(std::string_view s) {
    return {Value::Kind::Text, 0, s};
}
Value Exact(double v) {
    return {Value::Kind::Exact, v, {}};
}
Value Computed(double v) {
    return {Value::Kind::Computed, v, {}};
}
Value Maybe(const std::optional<double>& v, bool computed) {
    if (!v) {
        return {};
    }
    return computed ? Computed(*v) : Exact(*v);
}

std::string_view QuantilesName(Quantiles q) {
    return q == Quantiles::Exact ? "exact" : "table";
}
std::string_view RoundingName(Rounding r) {
    return r == Rounding::Up ? "up" : "nearest";
}

} // namespace

Explanation Explain(const Request& request, const Row& row, char mark) {
    const Method method = request.method;
    const bool binary = IsBinary(method);
    const bool cluster = IsCluster(method);
    auto x = [mark](double v) { return Shortest(v, mark); };    // an input, exactly
    auto g = [mark](double v) { return Significant(v, mark); }; // a computed value
    const std::string za = g(row.zAlpha);
    const std::string zb = row.zBeta ? g(*row.zBeta) : std::string("-");
    // " + zβ", or " − 2.3" for a zβ of -2.3 (a power below one half).
    const std::string plusZb = !zb.empty() && zb[0] == '-' && zb.size() > 1
                                   ? std::string(" − ") + zb.substr(1)
                                   : std::string(" + ") + zb;
    const std::string rounding =
        request.rounding == Rounding::Up ? "rounded up" : "rounded to the nearest, half to even";

    Explanation e;
    const double p1 = row.control;
    const double p2 = row.intervention.value_or(0);
    const double pbar = (p2 + p1) / 2;
    auto binaryTerms = [&](const std::string& zaText, const std::string& plusZbText) {
        return std::string("[") + zaText + "·√(2·" + g(pbar) + "·" + g(1 - pbar) + ")" +
               plusZbText + "·√(" + x(p1) + "·" + g(1 - p1) + " + " + x(p2) + "·" + g(1 - p2) +
               ")]²";
    };
    const double n = row.nFractional;

    if (cluster) {
        e.designEffect = std::string("design effect = 1 + (m − 1)·ICC = 1 + (") +
                         std::to_string(row.clusterSize) + " − 1)·" + x(row.icc) + " = " +
                         g(row.designEffect);
        if (request.solve == Solve::Size && row.adjusted) {
            const double perGroup = row.nPerGroup.value_or(0);
            e.designEffect += std::string("; n·design effect = ") + x(perGroup) + "·" +
                              g(row.designEffect) + " = " + g(*row.adjusted) + " → " +
                              x(*row.adjustedRounded) +
                              "; clusters per group = " + x(*row.adjustedRounded) + " / " +
                              std::to_string(row.clusterSize) + " = " +
                              g(*row.adjustedRounded / row.clusterSize) + " → " +
                              x(row.clustersPerArm.value_or(0)) + "; total = 2·" + x(perGroup) +
                              " = " + x(row.total.value_or(0)) + " (" + rounding + ")";
        } else {
            e.designEffect += std::string("; n = clusters·m / design effect = ") +
                              x(row.clustersPerArm.value_or(0)) + "·" +
                              std::to_string(row.clusterSize) + " / " + g(row.designEffect) +
                              " = " + g(n);
        }
    }

    // The method's wording and the numbers that close every sentence.
    const std::string level = x(row.sigPercent) + "%";
    std::string how = request.quantiles == Quantiles::Exact
                          ? std::string("normal approximation with exact quantiles, zα = ") + za
                          : std::string("normal approximation, zα = ") + za;
    if (request.solve != Solve::Power) {
        how += std::string(", zβ = ") + zb;
    }
    if (request.solve == Solve::Size && request.rounding == Rounding::Up) {
        how += ", rounded up";
    }
    if (cluster) {
        how = std::string("design effect ") + g(row.designEffect) + "; " + how;
    }
    auto who = [&](double perGroup) {
        if (cluster) {
            const double clusters = row.clustersPerArm.value_or(0);
            return x(clusters) +
                   (clusters == 1 ? " cluster per group, of " : " clusters per group, of ") +
                   std::to_string(row.clusterSize) + " participants on average,";
        }
        return x(perGroup) + (perGroup == 1 ? " participant per group" : " participants per group");
    };
    // The verb after who(): one participant or cluster gives, more give.
    auto give = [&](double perGroup) {
        const double count = cluster ? row.clustersPerArm.value_or(0) : perGroup;
        return std::string(count == 1 ? " gives " : " give ");
    };
    auto what = [&](const std::optional<double>& found) {
        std::string s =
            binary ? std::string("a change from ") + x(p1) + " to " +
                         (found ? (request.solve == Solve::Difference ? g(*found) : x(*found))
                                : std::string("-"))
                   : std::string("a difference in means of ") +
                         (found ? (request.solve == Solve::Difference ? g(*found) : x(*found))
                                : std::string("-")) +
                         " (standard deviation " + x(row.sd) + ")";
        return s;
    };
    const std::string tail =
        std::string(" with a two-sided test at the ") + level + " level" +
        (cluster ? std::string(", given an intracluster correlation of ") + x(row.icc)
                 : std::string()) +
        " (" + how + ").";
    const std::string powerText = row.powerPercent ? x(*row.powerPercent) + "%" : "";
    const std::string perGroupText = row.nPerGroup ? x(*row.nPerGroup) : g(n);

    switch (request.solve) {
    case Solve::Size:
        if (binary) {
            e.formula = std::string("n = ") + binaryTerms(za, plusZb) + " / (" + x(p1) + " − " +
                        x(p2) + ")² = " + g(n) + " → " + perGroupText + " (" + rounding + ")";
        } else {
            e.formula = std::string("n = 2·(") + za + plusZb + ")² / (" + x(*row.difference) + "/" +
                        x(row.sd) + ")² + " + za + "²/4 = " + g(n) + " → " + perGroupText + " (" +
                        rounding + ")";
        }
        e.sentence = who(row.nPerGroup.value_or(0)) + give(row.nPerGroup.value_or(0)) + powerText +
                     " power to detect " + what(binary ? row.intervention : row.difference) + tail;
        break;
    case Solve::Power: {
        const std::string reached = TwoDecimals(row.achievedPowerPercent.value_or(0), mark);
        if (binary) {
            e.formula = std::string("power = Φ((|") + x(p1) + " − " + x(p2) + "|·√" + g(n) + " − " +
                        za + "·√(2·" + g(pbar) + "·" + g(1 - pbar) + ")) / √(" + x(p1) + "·" +
                        g(1 - p1) + " + " + x(p2) + "·" + g(1 - p2) + ")) = Φ(" + zb +
                        ") = " + g(row.achievedPowerPercent.value_or(0)) + "%";
        } else {
            // Up to zα²/4 participants the formula's root has nothing under
            // it: the power is that of the test alone.
            e.formula = n <= row.zAlpha * row.zAlpha / 4
                            ? std::string("power = Φ(−zα) = Φ(") + zb +
                                  ") = " + g(row.achievedPowerPercent.value_or(0)) +
                                  "%, as n = " + g(n) +
                                  " does not exceed zα²/4 = " + g(row.zAlpha * row.zAlpha / 4)
                            : std::string("power = Φ(|") + x(*row.difference) + "/" + x(row.sd) +
                                  "|·√((" + g(n) + " − " + za + "²/4)/2) − " + za + ") = Φ(" + zb +
                                  ") = " + g(row.achievedPowerPercent.value_or(0)) + "%";
        }
        e.sentence = who(n) + give(n) + reached + "% power to detect " +
                     what(binary ? row.intervention : row.difference) + tail;
        break;
    }
    case Solve::Difference: {
        const std::optional<double> found = binary ? row.intervention : row.difference;
        if (binary) {
            e.formula = std::string("[") + za + "·√(2·p̄·(1 − p̄))" + plusZb + "·√(" + x(p1) + "·" +
                        g(1 - p1) + " + p2·(1 − p2))]² / (" + x(p1) + " − p2)² = " + g(n) +
                        " with p̄ = (" + x(p1) + " + p2)/2" +
                        (row.side == "lower"   ? ", below "
                         : row.side == "upper" ? ", above "
                                               : ", on either side of ") +
                        x(p1) + ": " + (found ? std::string("p2 = ") + g(*found) : "none");
        } else {
            e.formula = std::string("Δ = (") + za + plusZb + ")·" + x(row.sd) + "·√(2/(" + g(n) +
                        " − " + za + "²/4)) = " + (found ? g(*found) : "none");
        }
        if (found) {
            e.sentence = who(n) + give(n) + powerText + " power to detect " + what(found) + tail;
        } else if (binary) {
            e.sentence =
                std::string("No intervention proportion between 0 and 1 can be detected from ") +
                x(p1) + " with " + powerText + " power by " + who(n) + tail;
        } else {
            e.sentence =
                std::string("No mean difference can be detected with ") + powerText + " power by " +
                who(n) +
                (n <= row.zAlpha * row.zAlpha / 4 ? (n == 1 ? ", which does not exceed zα²/4 = "
                                                            : ", which do not exceed zα²/4 = ") +
                                                        g(row.zAlpha * row.zAlpha / 4) + ","
                                                  : std::string()) +
                tail;
        }
        break;
    }
    }
    return e;
}

Writer::Writer(const Request& request, bool Eng, std::ostream& out)
    : m_request(request), m_mark(calc::LocalMark(Eng)), m_out(out) {
    const Method method = request.method;
    const bool binary = IsBinary(method);
    const bool cluster = IsCluster(method);
    auto add = [this](std::string_view key, bool text = false) {
        m_columns.push_back({std::string(key), text});
    };
    add("method", true);
    for (std::size_t i = 0; i < kInputCount; ++i) {
        if (Takes(method, static_cast<Input>(i))) {
            add(KeyName(static_cast<Input>(i)));
        }
    }
    if (binary && request.solve == Solve::Difference) {
        add("side", true);
    }
    add("power_percent");
    add("significance_percent");
    add("quantiles", true);
    add("rounding", true);
    add("z_alpha");
    add("z_beta");
    add("n_fractional");
    add("n_per_group");
    if (cluster) {
        add("design_effect");
        add("total");
        add("clusters_per_arm");
    }
    if (request.solve == Solve::Power) {
        add("achieved_power_percent");
    }
    if (request.explain && request.format != Format::Table) {
        add("formula", true);
        if (cluster) {
            add("design_effect_formula", true);
        }
        add("sentence", true);
    }
    m_widths.resize(m_columns.size());
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        m_widths[i] = m_columns[i].key.size();
    }
}

std::vector<std::string> Writer::Cells(const Row& row, bool display) const {
    const Method method = m_request.method;
    const bool cluster = IsCluster(method);
    std::vector<Value> values;
    values.push_back(Text(MethodName(method)));
    const bool solvedFor = m_request.solve == Solve::Difference;
    for (std::size_t i = 0; i < kInputCount; ++i) {
        const auto input = static_cast<Input>(i);
        if (!Takes(method, input)) {
            continue;
        }
        switch (input) {
        case Input::Control:
            values.push_back(Exact(row.control));
            break;
        case Input::Intervention:
            values.push_back(Maybe(row.intervention, solvedFor));
            break;
        case Input::Difference:
            values.push_back(Maybe(row.difference, solvedFor));
            break;
        case Input::Sd:
            values.push_back(Exact(row.sd));
            break;
        case Input::ClusterSize:
            values.push_back(Exact(row.clusterSize));
            break;
        case Input::Icc:
            values.push_back(Exact(row.icc));
            break;
        }
    }
    if (IsBinary(method) && m_request.solve == Solve::Difference) {
        values.push_back(Text(row.side));
    }
    values.push_back(Maybe(row.powerPercent, false));
    values.push_back(Exact(row.sigPercent));
    values.push_back(Text(QuantilesName(m_request.quantiles)));
    values.push_back(Text(RoundingName(m_request.rounding)));
    values.push_back(Computed(row.zAlpha));
    values.push_back(Maybe(row.zBeta, true));
    values.push_back(Computed(row.nFractional));
    values.push_back(Maybe(row.nPerGroup, false));
    if (cluster) {
        values.push_back(Computed(row.designEffect));
        values.push_back(Maybe(row.total, false));
        values.push_back(Maybe(row.clustersPerArm, false));
    }
    if (m_request.solve == Solve::Power) {
        values.push_back(Maybe(row.achievedPowerPercent, true));
    }
    Explanation explanation;
    if (m_request.explain && m_request.format != Format::Table) {
        explanation = Explain(m_request, row, display ? m_mark : '.');
        values.push_back(Text(explanation.formula));
        if (cluster) {
            values.push_back(Text(explanation.designEffect));
        }
        values.push_back(Text(explanation.sentence));
    }

    const bool json = m_request.format == Format::Json;
    std::vector<std::string> cells;
    cells.reserve(values.size());
    for (const Value& v : values) {
        switch (v.kind) {
        case Value::Kind::Null:
            cells.emplace_back(display ? "-" : json ? "null" : "");
            break;
        case Value::Kind::Text:
            cells.emplace_back(v.text);
            break;
        case Value::Kind::Exact:
            cells.push_back(Shortest(v.number, display ? m_mark : '.'));
            break;
        case Value::Kind::Computed:
            if (!display && !std::isfinite(v.number)) {
                // JSON has no infinity; the extras give none, but never write one.
                cells.emplace_back(json ? "null" : "");
                break;
            }
            cells.push_back(display ? Significant(v.number, m_mark) : Shortest(v.number));
            break;
        }
    }
    return cells;
}

void Writer::Measure(const Row& row) {
    if (m_request.format != Format::Table) {
        return;
    }
    const auto cells = Cells(row, true);
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Columns are measured in bytes; their texts are ASCII.
        m_widths[i] = std::max(m_widths[i], cells[i].size());
    }
}

void Writer::Line(const std::vector<std::string>& cells) {
    m_line.clear();
    switch (m_request.format) {
    case Format::Table:
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const std::size_t pad = m_widths[i] - std::min(m_widths[i], cells[i].size());
            const bool last = i + 1 == cells.size();
            if (m_columns[i].text) {
                m_line += cells[i];
                if (!last) {
                    m_line.append(pad, ' ');
                }
            } else {
                m_line.append(pad, ' ');
                m_line += cells[i];
            }
            if (!last) {
                m_line += "  ";
            }
        }
        break;
    case Format::Csv:
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                m_line += ',';
            }
            const std::string& c = cells[i];
            if (c.find_first_of(",\"\n") != std::string::npos) {
                m_line += '"';
                for (char ch : c) {
                    if (ch == '"') {
                        m_line += '"';
                    }
                    m_line += ch;
                }
                m_line += '"';
            } else {
                m_line += c;
            }
        }
        break;
    case Format::Markdown:
        m_line += '|';
        for (const std::string& c : cells) {
            m_line += ' ';
            for (char ch : c) {
                if (ch == '|') {
                    m_line += '\\';
                }
                m_line += ch;
            }
            m_line += " |";
        }
        break;
    case Format::Json:
        break;
    }
    m_line += '\n';
    m_out << m_line;
}

void Writer::Begin() {
    std::vector<std::string> header;
    for (const Column& c : m_columns) {
        header.push_back(c.key);
    }
    switch (m_request.format) {
    case Format::Json:
        m_out << "[\n";
        break;
    case Format::Markdown: {
        Line(header);
        std::string rule = "|";
        for (const Column& c : m_columns) {
            rule += c.text ? " --- |" : " ---: |";
        }
        m_out << rule << '\n';
        break;
    }
    default:
        Line(header);
        break;
    }
}

void Writer::Write(const Row& row) {
    const bool display = m_request.format == Format::Table || m_request.format == Format::Markdown;
    const auto cells = Cells(row, display);
    if (m_request.format == Format::Json) {
        m_line = m_written == 0 ? "  {" : ",\n  {";
        for (std::size_t i = 0; i < cells.size(); ++i) {
            if (i > 0) {
                m_line += ", ";
            }
            m_line += '"';
            m_line += m_columns[i].key;
            m_line += "\": ";
            const bool null = cells[i] == "null" && !m_columns[i].text;
            if (m_columns[i].text && !(cells[i].empty() && m_columns[i].key == "side")) {
                m_line += '"';
                m_line += JsonEscaped(cells[i]);
                m_line += '"';
            } else if (m_columns[i].text) {
                m_line += "null";
            } else {
                m_line += null ? "null" : cells[i];
            }
        }
        m_line += '}';
        m_out << m_line;
    } else {
        Line(cells);
        if (m_request.explain && m_request.format == Format::Table) {
            const Explanation e = Explain(m_request, row, m_mark);
            m_out << "    " << e.formula << '\n';
            if (!e.designEffect.empty()) {
                m_out << "    " << e.designEffect << '\n';
            }
            m_out << "    " << e.sentence << '\n';
        }
    }
    ++m_written;
}

void Writer::End() {
    if (m_request.format == Format::Json) {
        m_out << (m_written == 0 ? "]\n" : "\n]\n");
    }
}

} // namespace cli
