// Speed of the calculation core: reading numbers, the three formulas, and one
// whole Calculate per method on the fake window, wired as the real window is
// (Change handlers included).

#include "calc/formulas.h"
#include "calc/method.h"
#include "calc/numbers.h"
#include "calc/regional.h"
#include "fakewindow.h"
#include "ui/mainform.h"

#include <array>
#include <benchmark/benchmark.h>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace {

using calc::Ctl;

struct NumberCase {
    std::string_view text;
    bool Eng;
};

// Representative field texts in both conventions: the plain case, a foreign
// mark that is exchanged, blanks with a sign and an exponent, and refusals.
constexpr std::array<NumberCase, 8> kReadCases = {{
    {"0.2", true},
    {"0,3", true},
    {"  -1.5e-3 ", true},
    {"1,000.5", true},
    {"abc", true},
    {"0,2", false},
    {"0.3", false},
    {"1.000,5", false},
}};

void ReadNumber(benchmark::State& state) {
    const NumberCase& c = kReadCases[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(c.text) + (c.Eng ? " (point)" : " (comma)"));
    std::string_view text = c.text;
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        auto value = calc::ReadNumber(text, c.Eng);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(ReadNumber)->DenseRange(0, kReadCases.size() - 1);

// Short and long mantissas, the edges of the double range.
constexpr std::array<std::string_view, 5> kConvertCases = {"0.2", "293", "3.14159265358979323846",
                                                           "1e308", "4.9e-324"};

void TextToDouble(benchmark::State& state) {
    std::string_view text = kConvertCases[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(text));
    for (auto _ : state) {
        benchmark::DoNotOptimize(text);
        auto value = calc::TextToDouble(text, '.');
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(TextToDouble)->DenseRange(0, kConvertCases.size() - 1);

void BinaryGroupSize(benchmark::State& state) {
    double p1 = 0.2;
    double p2 = 0.3;
    calc::CriticalValues z = calc::WindowCriticalValues(calc::kPower80, calc::kSignificance5);
    for (auto _ : state) {
        benchmark::DoNotOptimize(p1);
        benchmark::DoNotOptimize(p2);
        benchmark::DoNotOptimize(z);
        double n = calc::BinaryGroupSize(p1, p2, z);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BinaryGroupSize);

void ContinuousGroupSize(benchmark::State& state) {
    double difference = 1;
    double sd = 2.1;
    calc::CriticalValues z = calc::WindowCriticalValues(calc::kPower90, calc::kSignificance1);
    for (auto _ : state) {
        benchmark::DoNotOptimize(difference);
        benchmark::DoNotOptimize(sd);
        benchmark::DoNotOptimize(z);
        double n = calc::ContinuousGroupSize(difference, sd, z);
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(ContinuousGroupSize);

void ClusterGroupSize(benchmark::State& state) {
    std::int32_t n = 293;
    std::int32_t ave = 20;
    double icc = 0.05;
    for (auto _ : state) {
        benchmark::DoNotOptimize(n);
        benchmark::DoNotOptimize(ave);
        benchmark::DoNotOptimize(icc);
        double adjusted = calc::ClusterGroupSize(n, ave, icc);
        benchmark::DoNotOptimize(adjusted);
    }
}
BENCHMARK(ClusterGroupSize);

struct CalculateCase {
    std::string_view method;
    std::string_view control, inter, sd, ave, icc;
    std::string_view num, clusters; // what the window must show afterwards
};

constexpr std::array<CalculateCase, 4> kCalculateCases = {{
    {calc::kBinaryOutcome, "0.2", "0.3", "", "", "", "293", ""},
    {calc::kContinuousOutcome, "1", "", "2.1", "", "", "70", ""},
    {calc::kClusterBinary, "0.2", "0.3", "", "20", "0.05", "586", "29"},
    {calc::kClusterContinuous, "1", "", "2.1", "20", "0.05", "140", "7"},
}};

// One click of Calculate with the fields filled once beforehand. The result
// is emptied before every click, so each click computes and writes it anew.
void Calculate(benchmark::State& state) {
    const CalculateCase& c = kCalculateCases[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(std::string(c.method));

    fake::FakeWindow window;
    ui::MainForm form(window);
    window.changed = [&form](Ctl field) { form.Change(field); };
    window.ShowStartupFields();
    form.Form_Load(calc::kLangEnglishUK);
    window.SetListText(Ctl::cmbMethod, c.method);
    form.cmbMethod_Click();
    window.Type(Ctl::txtControl, c.control);
    for (auto [field, text] : {std::pair{Ctl::txtInter, c.inter}, std::pair{Ctl::txtsd, c.sd},
                               std::pair{Ctl::txtAve, c.ave}, std::pair{Ctl::txtICC, c.icc}}) {
        if (window.IsShown(field)) {
            window.Type(field, text);
        }
    }

    for (auto _ : state) {
        window.SetText(Ctl::txtNum, "");
        form.cmdCalc_Click();
    }

    if (window.GetText(Ctl::txtNum) != c.num || window.GetText(Ctl::txtNumClusters) != c.clusters ||
        !window.Messages().empty()) {
        state.SkipWithError("Calculate did not give the expected result");
    }
}
BENCHMARK(Calculate)->DenseRange(0, kCalculateCases.size() - 1);

} // namespace
