#include "explain.h"

#include "explainwords.h"
#include "textutil.h"

#include <initializer_list>
#include <string_view>

namespace cli {

namespace {

// The words and numbers of one row's explanation.
class Explainer : private ExplainWords {
public:
    Explainer(const Request& request, const Row& row, char mark)
        : ExplainWords(request, row, mark) {}

    Explanation Size() const;
    Explanation Power() const;

private:
    double QuarterZAlphaSquared() const { return m_row.zAlpha * m_row.zAlpha / 4; }
    double P1() const { return m_row.control; }
    double P2() const { return m_row.intervention.value_or(0); }
    double PBar() const { return (P2() + P1()) / 2; }
    std::string PowerPercent() const;
    // The power reached at the size reported, beside the target.
    std::string Reached() const;

    std::string DesignEffect() const;
    // "p1·q1 + p2·q2" with the numbers put in.
    std::string Variances() const;
    // The participants (or clusters) of the sentence, and its verb.
    std::string Who(double perGroup) const;
    std::string Give(double perGroup) const;
    // What the size detects: the change in proportion or the mean difference.
    std::string What(const std::optional<double>& found) const;
    // How the numbers were found, closing every sentence.
    std::string How() const;
    std::string Tail() const;
};

std::string Explainer::PowerPercent() const {
    return m_row.powerPercent ? Given(*m_row.powerPercent) + "%" : "";
}

std::string Explainer::Variances() const {
    return Cat({Given(P1()), "·", Computed(1 - P1()), " + ", Given(P2()), "·", Computed(1 - P2())});
}

std::string Explainer::DesignEffect() const {
    if (!m_cluster) {
        return {};
    }
    const std::string m = Given(m_row.clusterSize);
    const std::string effect = Computed(m_row.designEffect);
    const std::string first = Cat(
        {"design effect = 1 + (m − 1)·ICC = 1 + (", m, " − 1)·", Given(m_row.icc), " = ", effect});
    const double clusters = m_row.clustersPerArm.value_or(0);
    if (m_request.solve != Solve::Size || !m_row.adjusted) {
        return Cat({first, "; n = clusters·m / design effect = ", Given(clusters), "·", m, " / ",
                    effect, " = ", Computed(m_row.nFractional)});
    }
    const std::string perGroup = Given(m_row.nPerGroup.value_or(0));
    const double adjusted = *m_row.adjustedRounded;
    return Cat({first,
                "; n·design effect = ",
                perGroup,
                "·",
                effect,
                " = ",
                Computed(*m_row.adjusted),
                " → ",
                Given(adjusted),
                "; clusters per group = ",
                Given(adjusted),
                " / ",
                m,
                " = ",
                Computed(adjusted / m_row.clusterSize),
                " → ",
                Given(clusters),
                "; total = 2·",
                perGroup,
                " = ",
                Given(m_row.unadjustedTotal.value_or(0)),
                " (",
                RoundingWords(),
                ")"});
}

std::string Explainer::Who(double perGroup) const {
    if (m_cluster) {
        const double clusters = m_row.clustersPerArm.value_or(0);
        return Cat({Given(clusters),
                    clusters == 1 ? " cluster per group, of " : " clusters per group, of ",
                    Given(m_row.clusterSize), " participants on average,"});
    }
    return Given(perGroup) + (perGroup == 1 ? " participant per group" : " participants per group");
}

std::string Explainer::Give(double perGroup) const {
    const double count = m_cluster ? m_row.clustersPerArm.value_or(0) : perGroup;
    return count == 1 ? " gives " : " give ";
}

std::string Explainer::What(const std::optional<double>& found) const {
    const std::string value = !found                                 ? std::string("-")
                              : m_request.solve == Solve::Difference ? Computed(*found)
                                                                     : Given(*found);
    if (m_binary) {
        return Cat({"a change from ", Given(P1()), " to ", value});
    }
    return Cat({"a difference in means of ", value, " (standard deviation ", Given(m_row.sd), ")"});
}

std::string Explainer::How() const {
    std::string how = Cat({m_request.quantiles == Quantiles::Exact
                               ? "normal approximation with exact quantiles, zα = "
                               : "normal approximation, zα = ",
                           ZAlpha()});
    if (m_request.solve != Solve::Power) {
        how += Cat({", zβ = ", ZBeta()});
    }
    if (m_request.solve == Solve::Size && m_request.rounding == Rounding::Up) {
        how += ", rounded up";
    }
    if (m_cluster) {
        how = Cat({"design effect ", Computed(m_row.designEffect), "; ", how});
    }
    return how;
}

std::string Explainer::Tail() const {
    const std::string icc =
        m_cluster ? Cat({", given an intracluster correlation of ", Given(m_row.icc)}) : "";
    return Cat({" with a two-sided test at the ", Given(m_row.sigPercent), "% level", icc, " (",
                How(), ")."});
}

Explanation Explainer::Size() const {
    const std::string za = ZAlpha();
    const double n = m_row.nFractional;
    const std::string rounded =
        Cat({" = ", Computed(n), " → ", m_row.nPerGroup ? Given(*m_row.nPerGroup) : Computed(n),
             " (", RoundingWords(), ")"});
    Explanation e;
    if (m_binary) {
        e.formula = Cat({"n = [", za, "·√(2·", Computed(PBar()), "·", Computed(1 - PBar()), ")",
                         PlusZBeta(), "·√(", Variances(), ")]² / (", Given(P1()), " − ",
                         Given(P2()), ")²", rounded});
    } else {
        e.formula = Cat({"n = 2·(", za, PlusZBeta(), ")² / (", Given(*m_row.difference), "/",
                         Given(m_row.sd), ")² + ", za, "²/4", rounded});
    }
    e.designEffect = DesignEffect();
    const double perGroup = m_row.nPerGroup.value_or(0);
    e.sentence = Cat({Who(perGroup), Give(perGroup), Reached(), " to detect ",
                      What(m_binary ? m_row.intervention : m_row.difference), Tail()});
    return e;
}

std::string Explainer::Reached() const {
    const std::string target = PowerPercent();
    if (!m_row.achievedPowerPercent) {
        return target + " power";
    }
    const double reached = *m_row.achievedPowerPercent;
    const std::string text = TwoDecimals(reached, m_mark) + "% power";
    if (reached < m_row.powerPercent.value_or(0)) {
        return Cat({text, ", below the target of ", target, ","});
    }
    return Cat({text, " (target ", target, ")"});
}

Explanation Explainer::Power() const {
    const std::string za = ZAlpha();
    const double n = m_row.nFractional;
    const double reached = m_row.achievedPowerPercent.value_or(0);
    const std::string result = Cat({") = Φ(", ZBeta(), ") = ", Computed(reached), "%"});
    Explanation e;
    if (m_binary) {
        e.formula = Cat({"power = Φ((|", Given(P1()), " − ", Given(P2()), "|·√", Computed(n), " − ",
                         za, "·√(2·", Computed(PBar()), "·", Computed(1 - PBar()), ")) / √(",
                         Variances(), ")", result});
    } else if (n <= QuarterZAlphaSquared()) {
        // Up to zα²/4 participants the formula's root has nothing under it:
        // the power is that of the test alone.
        e.formula = Cat({"power = Φ(−zα", result, ", as n = ", Computed(n),
                         " does not exceed zα²/4 = ", Computed(QuarterZAlphaSquared())});
    } else {
        e.formula = Cat({"power = Φ(|", Given(*m_row.difference), "/", Given(m_row.sd), "|·√((",
                         Computed(n), " − ", za, "²/4)/2) − ", za, result});
    }
    e.designEffect = DesignEffect();
    e.sentence = Cat({Who(n), Give(n), TwoDecimals(reached, m_mark), "% power to detect ",
                      What(m_binary ? m_row.intervention : m_row.difference), Tail()});
    return e;
}

} // namespace

Explanation Explain(const Request& request, const Row& row, char mark) {
    if (!request.window) {
        return ExplainPlan(request, row, mark);
    }
    const Explainer explainer(request, row, mark);
    switch (request.solve) {
    case Solve::ClusterSize:
    case Solve::Size:
        return explainer.Size();
    case Solve::Power:
        return explainer.Power();
    case Solve::Difference: // refused with --window
        break;
    }
    return {};
}

} // namespace cli
