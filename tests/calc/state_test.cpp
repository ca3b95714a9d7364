/*
 * Checks the recognition of the method text and the state of a calculator that works on a fake
 * window. The fake holds captions, field texts and which fields are shown, so the tests can see
 * what Load and ClearValues leave behind. Load takes the language identifier and sets the decimal
 * mark from it; until then the state is zero and empty. ClearValues empties the shown fields
 * alone, in a fixed order.
 */
#include "calc/calculator.h"
#include "calc/method.h"
#include "calc/regional.h"
#include "fakewindow.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using calc::Ctl;
using calc::Method;

// Exact texts win; the others fall to a cluster method, the binary one for the texts here with the
// lower-case word binary and the continuous one for the rest. So binary outcome with a blank at
// its end is no longer exact and turns into ClusterBinary, and BINARY ends up as
// ClusterContinuous.
TEST(MethodTest, RecognisesExactTextsThenThePattern) {
    struct Case {
        std::string text;
        Method method;
        bool binary;
    };
    // The method texts spelled out: this is where their definition is checked.
    for (const Case& c : {
             Case{"binary outcome", Method::BinaryOutcome, true},
             Case{"continuous outcome", Method::ContinuousOutcome, false},
             Case{"cluster sample (binary)", Method::ClusterBinary, true},
             Case{"cluster sample (continuous)", Method::ClusterContinuous, false},
             Case{"Binary outcome", Method::ClusterContinuous, false},
             Case{"binary outcome ", Method::ClusterBinary, true},
             Case{" continuous outcome", Method::ClusterContinuous, false},
             Case{"binary", Method::ClusterBinary, true},
             Case{"BINARY", Method::ClusterContinuous, false},
             Case{"", Method::ClusterContinuous, false},
         }) {
        EXPECT_EQ(calc::RecogniseMethod(c.text), c.method) << '"' << c.text << '"';
        EXPECT_EQ(calc::IsBinaryFamily(c.text), c.binary) << '"' << c.text << '"';
    }
    // The position in kMethodTexts is cast to Method, so the two orders have to stay the same.
    for (std::size_t i = 0; i < calc::kMethodTexts.size(); ++i) {
        EXPECT_EQ(calc::RecogniseMethod(calc::kMethodTexts[i]), static_cast<Method>(i));
    }
}

TEST(StateTest, StartsAtZero) {
    fake::FakeWindow window;
    const calc::Calculator calculator(window);
    const calc::State& s = calculator.state();
    EXPECT_EQ(s.ICC, 0);
    EXPECT_EQ(s.Control, 0);
    EXPECT_EQ(s.Inter, 0);
    EXPECT_EQ(s.Ave, 0);
    EXPECT_EQ(s.ret, 0);
    EXPECT_FALSE(s.Eng);
    EXPECT_EQ(s.SepPos, 0u);
    EXPECT_EQ(s.NumText, "");
}

TEST(LoadTest, KeepsTheIdentifierAndWritesBothCaptions) {
    for (const std::int32_t id : {1033, 2057, 3081, 1031, 0}) {
        fake::FakeWindow window;
        // Sets the English caption first, so the other languages show that Load overwrites it.
        window.SetCaption(Ctl::lblIdent, calc::kIdentEnglish);
        calc::Calculator calculator(window);
        calculator.Load(id);
        const bool eng = id == 1033 || id == 2057;
        EXPECT_EQ(calculator.state().ret, id);
        EXPECT_EQ(calculator.state().Eng, eng);
        EXPECT_EQ(window.Caption(Ctl::lblIdent),
                  eng ? calc::kIdentEnglish : calc::kIdentNotEnglish);
        EXPECT_EQ(window.Caption(Ctl::lblDecimal), eng ? calc::kDecimalPoint : calc::kDecimalComma);
    }
}

class ClearValuesTest : public testing::Test {
protected:
    void SetUp() override {
        for (Ctl f : kFields) {
            window.SetText(f, "x");
        }
        // Hooked up after the fields are filled, so changes holds just what the test itself sets
        // off.
        window.changed = [this](Ctl c) { changes.push_back(c); };
    }

    static constexpr Ctl kFields[] = {Ctl::txtAve,        Ctl::txtICC,   Ctl::txtsd,
                                      Ctl::txtControl,    Ctl::txtInter, Ctl::txtNum,
                                      Ctl::txtNumClusters};
    // Must be declared before calculator, which is built from it: members are initialised in the
    // order of declaration.
    fake::FakeWindow window;
    calc::Calculator calculator{window};
    std::vector<Ctl> changes;
};

TEST_F(ClearValuesTest, EmptiesShownFieldsInOrderAndKeepsHiddenOnes) {
    window.ShowStartupFields(); // binary outcome: txtInter shown, the rest hidden
    calculator.ClearValues();
    for (Ctl f : {Ctl::txtNum, Ctl::txtControl, Ctl::txtInter}) {
        EXPECT_EQ(window.GetText(f), "") << calc::ControlName(f);
    }
    for (Ctl f : {Ctl::txtsd, Ctl::txtAve, Ctl::txtICC, Ctl::txtNumClusters}) {
        EXPECT_EQ(window.GetText(f), "x") << calc::ControlName(f);
    }
    EXPECT_EQ(changes, (std::vector<Ctl>{Ctl::txtNum, Ctl::txtControl, Ctl::txtInter}));
}

TEST_F(ClearValuesTest, EmptiesEveryFieldWhenAllAreShown) {
    calculator.ClearValues();
    for (Ctl f : kFields) {
        EXPECT_EQ(window.GetText(f), "") << calc::ControlName(f);
    }
    // The order differs from that of kFields. A handler runs on these changes, so their order is
    // part of the behaviour.
    EXPECT_EQ(changes, (std::vector<Ctl>{Ctl::txtNum, Ctl::txtControl, Ctl::txtNumClusters,
                                         Ctl::txtAve, Ctl::txtsd, Ctl::txtInter, Ctl::txtICC}));
    EXPECT_EQ(calculator.state().Control, 0);
}

} // namespace
