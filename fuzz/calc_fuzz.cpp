// Fuzz target for the calculation core: arbitrary bytes as the texts a user
// can type.
//
// The whole input is first read as one number text, in both decimal
// conventions. Then it is split at newlines into field texts, in this order:
// txtControl, txtInter, txtsd, txtAve, txtICC, and optionally a typed text for
// cmbMethod, cmbPower and cmbSig. Each field text is read as a number too,
// and the fields go through a whole Calculate on the fake window, wired as the
// real window is, in each of the four method layouts and both conventions;
// with a typed method text, once more per layout with that text.
//
// Besides crashes and undefined behaviour (the sanitizers), a failed check
// below aborts: a result field showing anything but the digits of a whole
// number or the empty text, a value read that is not finite, a reading that
// differs from the C library's, or a rounding that differs from the
// floating-point unit's.

#include "calc/method.h"
#include "calc/numbers.h"
#include "calc/regional.h"
#include "fakewindow.h"
#include "ui/mainform.h"

#include <array>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using calc::Ctl;

void Require(bool condition, const char* what, std::string_view text) {
    if (condition) {
        return;
    }
    std::fprintf(stderr, "check failed: %s\n  text: \"", what);
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\') {
            std::fputc(byte, stderr);
        } else {
            std::fprintf(stderr, "\\x%02x", byte);
        }
    }
    std::fprintf(stderr, "\"\n");
    std::abort();
}

constexpr bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The accepted syntax once more, written apart from the parser it checks:
// blanks, a sign, digits with at most one mark (at least one digit), an
// exponent, blanks.
bool LooksNumeric(std::string_view t, char mark) {
    const auto first = t.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return false;
    }
    t = t.substr(first, t.find_last_not_of(" \t") - first + 1);
    std::size_t i = 0;
    if (t[i] == '+' || t[i] == '-') {
        ++i;
    }
    std::size_t digits = 0;
    bool marked = false;
    for (; i < t.size(); ++i) {
        if (IsDigit(t[i])) {
            ++digits;
        } else if (t[i] == mark && !marked) {
            marked = true;
        } else {
            break;
        }
    }
    if (digits == 0) {
        return false;
    }
    if (i == t.size()) {
        return true;
    }
    if (t[i] != 'e' && t[i] != 'E') {
        return false;
    }
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        ++i;
    }
    const std::size_t exponentStart = i;
    while (i < t.size() && IsDigit(t[i])) {
        ++i;
    }
    return i > exponentStart && i == t.size();
}

// The C library's reading of a text of that syntax (the program runs in the
// "C" locale, so strtod takes a point): the reference value, or nothing when
// it is not finite.
std::optional<double> ReferenceValue(std::string_view t, char mark) {
    std::string text;
    for (char c : t) {
        if (c != ' ' && c != '\t') {
            text.push_back(c == mark ? '.' : c);
        }
    }
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    Require(end == text.c_str() + text.size(), "strtod reads the whole normalised text", t);
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool SameDouble(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

void CheckRounding(double value, std::string_view text) {
    // nearbyint in the default rounding mode rounds an exact half to even.
    const double expected = std::nearbyint(value);
    Require(calc::RoundHalfEven(value) == expected, "RoundHalfEven rounds half to even", text);
    const auto whole = calc::ToLong(value);
    const bool fits = expected >= -2147483648.0 && expected <= 2147483647.0;
    Require(whole.has_value() == fits, "ToLong refuses exactly what does not fit 32 bits", text);
    if (whole) {
        Require(static_cast<double>(*whole) == expected, "ToLong gives the rounded value", text);
        const std::string digits = calc::NumberText(*whole);
        std::int64_t back = 0;
        const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), back);
        Require(ec == std::errc() && end == digits.data() + digits.size() && back == *whole,
                "NumberText reads back as the same number", text);
    }
}

void CheckTextToDouble(std::string_view text, char mark) {
    const auto value = calc::TextToDouble(text, mark);
    Require(calc::IsNumeric(text, mark) == value.has_value(),
            "IsNumeric accepts exactly what TextToDouble converts", text);
    const auto reference = LooksNumeric(text, mark) ? ReferenceValue(text, mark) : std::nullopt;
    Require(value.has_value() == reference.has_value(),
            "TextToDouble accepts the finite numbers of the syntax and nothing else", text);
    if (value) {
        Require(std::isfinite(*value), "a value read is finite", text);
        Require(SameDouble(*value, *reference), "TextToDouble reads as strtod does", text);
        CheckRounding(*value, text);
    }
}

void CheckReadNumber(std::string_view text, bool Eng) {
    const char local = calc::LocalMark(Eng);
    const char foreign = calc::ForeignMark(Eng);
    CheckTextToDouble(text, local);

    std::size_t sepPos = 99;
    std::string numText = "stale";
    const auto value = calc::ReadNumber(text, Eng, sepPos, numText);
    const auto at = text.find(foreign);
    if (at == std::string_view::npos) {
        Require(sepPos == 0 && numText == text, "without a foreign mark the text is read as is",
                text);
        const auto plain = calc::TextToDouble(text, local);
        Require(value.has_value() == plain.has_value() && (!value || SameDouble(*value, *plain)),
                "without a foreign mark ReadNumber is TextToDouble", text);
    } else {
        std::string exchanged(text);
        exchanged[at] = local;
        Require(sepPos == at + 1 && numText == exchanged,
                "the first foreign mark and only it is exchanged", text);
        const auto read = calc::TextToDouble(exchanged, local);
        Require(value.has_value() == read.has_value() && (!value || SameDouble(*value, *read)),
                "ReadNumber reads the exchanged text", text);
    }
    Require(!value || std::isfinite(*value), "a value read is finite", text);
}

// A result field shows a whole number's digits, without leading zeros, or nothing.
bool IsResultText(std::string_view s) {
    if (s.empty()) {
        return true;
    }
    for (char c : s) {
        if (!IsDigit(c)) {
            return false;
        }
    }
    return s == "0" || s.front() != '0';
}

constexpr std::array<Ctl, 5> kInputs = {Ctl::txtControl, Ctl::txtInter, Ctl::txtsd, Ctl::txtAve,
                                        Ctl::txtICC};

struct Fields {
    std::array<std::string_view, kInputs.size()> inputs;
    std::optional<std::string_view> method, power, sig;
};

Fields Split(std::string_view data) {
    std::vector<std::string_view> parts;
    while (parts.size() < kInputs.size() + 3) {
        const auto end = data.find('\n');
        parts.push_back(data.substr(0, end));
        if (end == std::string_view::npos) {
            break;
        }
        data.remove_prefix(end + 1);
    }
    Fields f;
    for (std::size_t i = 0; i < kInputs.size() && i < parts.size(); ++i) {
        f.inputs[i] = parts[i];
    }
    auto optional = [&](std::size_t i) {
        return i < parts.size() ? std::optional(parts[i]) : std::nullopt;
    };
    f.method = optional(kInputs.size());
    f.power = optional(kInputs.size() + 1);
    f.sig = optional(kInputs.size() + 2);
    return f;
}

// The window as the user leaves it: the method picked from the list (its
// layout shown and the fields cleared), then every field typed, then
// possibly a method text typed over the picked one.
void Calculate(const Fields& f, bool Eng, std::string_view listMethod,
               std::optional<std::string_view> typedMethod, std::string_view input) {
    fake::FakeWindow window;
    ui::MainForm form(window);
    window.changed = [&form](Ctl field) { form.Change(field); };
    window.ShowStartupFields();
    form.Form_Load(Eng ? calc::kLangEnglishUS : 1031);

    window.SetListText(Ctl::cmbMethod, listMethod);
    form.cmbMethod_Click();
    if (f.power) {
        window.SetListText(Ctl::cmbPower, *f.power);
    }
    if (f.sig) {
        window.SetListText(Ctl::cmbSig, *f.sig);
    }
    // Hidden fields too: a text typed while another layout was shown stays.
    for (std::size_t i = 0; i < kInputs.size(); ++i) {
        window.Type(kInputs[i], f.inputs[i]);
    }
    if (typedMethod) {
        window.SetListText(Ctl::cmbMethod, *typedMethod);
    }
    Require(window.GetText(Ctl::txtNum).empty() && window.GetText(Ctl::txtNumClusters).empty(),
            "typing empties the results", input);

    form.cmdCalc_Click();
    const std::string num = window.GetText(Ctl::txtNum);
    const std::string clusters = window.GetText(Ctl::txtNumClusters);
    Require(IsResultText(num), "txtNum shows a whole number or nothing", input);
    Require(IsResultText(clusters), "txtNumClusters shows a whole number or nothing", input);
    Require(window.Messages().size() <= 1, "one Calculate shows at most one message box", input);
    Require(window.Messages().empty() || (num.empty() && clusters.empty()),
            "a refusal leaves no result on view", input);
    Require(clusters.empty() || !num.empty(), "clusters are shown only with a sample size", input);

    const calc::State& state = form.calculator().state();
    Require(std::isfinite(state.Control) && std::isfinite(state.Inter) && std::isfinite(state.ICC),
            "the values read are finite", input);
    Require(state.Ave >= 0, "an average cluster size read is at least 1", input);

    // A second click with nothing changed gives the same result.
    if (window.Messages().empty() && !num.empty()) {
        form.cmdCalc_Click();
        Require(window.Messages().empty() && window.GetText(Ctl::txtNum) == num &&
                    window.GetText(Ctl::txtNumClusters) == clusters,
                "Calculate gives the same result twice", input);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Fields fields = Split(input);

    for (bool Eng : {true, false}) {
        CheckReadNumber(input, Eng);
        for (std::string_view text : fields.inputs) {
            CheckReadNumber(text, Eng);
        }
        for (std::string_view method : calc::kMethodTexts) {
            Calculate(fields, Eng, method, std::nullopt, input);
            if (fields.method) {
                Calculate(fields, Eng, method, fields.method, input);
            }
        }
    }
    return 0;
}
