// The window's behaviour on the fake window: method layouts, the power and
// significance picks, Clear Values, exit and the emptying of results.

#include "calc/formulas.h"
#include "calc/method.h"
#include "fakewindow.h"
#include "ui/mainform.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <gtest/gtest.h>
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using calc::Ctl;

using calc::kMethodTexts;

// The fields that the tests fill and check in a loop. The two result fields stand last, so that a
// Change raised by filling an input field cannot empty a result that was already filled.
const std::vector<Ctl> kTextFields = {Ctl::txtAve,        Ctl::txtICC,   Ctl::txtsd,
                                      Ctl::txtControl,    Ctl::txtInter, Ctl::txtNum,
                                      Ctl::txtNumClusters};

// What each layout must show, written out independently of the layout table.
struct Expected {
    std::map<Ctl, std::string> captions;
    std::vector<Ctl> shown;
    std::vector<Ctl> hidden;
};

// Captions are compared in full, so the blank after the equals sign is part of the expected text.
const std::string kControlProportion = "Control group proportion = ";
const std::string kMinimumDifference = "Minimum difference detectable = ";
const std::string kR1 = "The number of participants required in each group is calculated with";
const std::string kR2 = "The number of clusters required in each group is calculated with";
const std::string kP2 = "the proportion in the intervention group (0.4 or 0.5 etc)";
const std::string kM1 = "the mean difference between intervention and control";
const std::string kM2 = "the standard deviation of the control group measure";
// Ends in a blank because each layout appends "participants ..." or "clusters ..." to it.
const std::string kIntro = "This spreadsheet is designed to calculate the number of ";

// The three groups of controls that come and go with the method hold 8, 3 and 3 controls. Each
// layout lists every group once, as shown or as hidden.
const std::vector<Ctl> kClusterOnly = {Ctl::lblCluster,     Ctl::lblEst,        Ctl::lblAve,
                                       Ctl::txtAve,         Ctl::lblICC,        Ctl::txtICC,
                                       Ctl::lblNumClusters, Ctl::txtNumClusters};
const std::vector<Ctl> kBinaryOnly = {Ctl::lblProp3, Ctl::txtInter, Ctl::lblProp4};
const std::vector<Ctl> kContinuousOnly = {Ctl::lblsd, Ctl::txtsd, Ctl::lblsd2};

std::vector<Ctl> Join(std::vector<Ctl> a, const std::vector<Ctl>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Indexed by layout number in the order of kMethodTexts, so one index picks both the method text
// and what it must show. The table copies the constants above while the program starts; they must
// stay defined before it, since objects in one file are initialised in the order of their
// definitions.
const std::array<Expected, 4> kExpected = {{
    {{{Ctl::lblMethod, "BINARY OUTCOME"},
      {Ctl::lblBinary2, kIntro + "participants required for a two-arm randomised controlled trial "
                                 "comparing two PROPORTIONS. The user must enter:"},
      {Ctl::lblBinary3, "the proportion in the control group (0.2 or 0.3 etc) AND"},
      {Ctl::lblBinary4, kP2},
      {Ctl::lblNumPart, kR1},
      {Ctl::lblProp1, kControlProportion},
      {Ctl::lblProp2, "*enter value here (eg 0.2)"},
      {Ctl::lblNumPerGroup, "Number per group = "}},
     kBinaryOnly,
     Join(kClusterOnly, kContinuousOnly)},
    {{{Ctl::lblMethod, "CONTINUOUS OUTCOME"},
      {Ctl::lblBinary2, kIntro + "participants required for a two-arm randomised controlled trial "
                                 "comparing two MEANS. The user must enter:"},
      {Ctl::lblBinary3, kM1},
      {Ctl::lblBinary4, kM2},
      {Ctl::lblNumPart, kR1},
      {Ctl::lblProp1, kMinimumDifference},
      {Ctl::lblProp2, "*enter mean difference"},
      {Ctl::lblNumPerGroup, "Number per group = "}},
     kContinuousOnly,
     Join(kClusterOnly, kBinaryOnly)},
    {{{Ctl::lblMethod, "CLUSTER SAMPLE (BINARY)"},
      {Ctl::lblBinary2, kIntro + "clusters required for a two-arm CLUSTER randomised controlled "
                                 "trial comparing two PROPORTIONS. The user must enter:"},
      {Ctl::lblBinary3, "the proportion in the control group (0.2 or 0.3 etc)"},
      {Ctl::lblBinary4, kP2},
      {Ctl::lblNumPart, kR2},
      {Ctl::lblProp1, kControlProportion},
      {Ctl::lblProp2, "*enter value here (eg 0.2)"},
      {Ctl::lblNumPerGroup, "Unadjusted sample size = "}},
     Join(kClusterOnly, kBinaryOnly),
     kContinuousOnly},
    {{{Ctl::lblMethod, "CLUSTER SAMPLE (CONTINUOUS)"},
      {Ctl::lblBinary2, kIntro + "clusters required for a two-arm CLUSTER randomised controlled "
                                 "trial comparing two MEANS. The user must enter:"},
      {Ctl::lblBinary3, kM1},
      {Ctl::lblBinary4, kM2},
      {Ctl::lblNumPart, kR2},
      {Ctl::lblProp1, kMinimumDifference},
      {Ctl::lblProp2, "*enter mean difference"},
      {Ctl::lblNumPerGroup, "Unadjusted sample size = "}},
     Join(kClusterOnly, kContinuousOnly),
     kBinaryOnly},
}};

// A form on the fake window in its start-up state, with the Change events
// wired to the form as the real window wires them.
class FormFixture {
public:
    // Both members are built before this body runs, so the handler can reach form. It is installed
    // before Form_Load, so a Change raised during loading would reach the form too.
    FormFixture() {
        window.ShowStartupFields();
        window.changed = [this](Ctl field) { form.Change(field); };
        form.Form_Load(1033);
    }

    // Stands for a choice from a list: the text is set first, because the click handlers read it
    // from the window. SetListText alone stands for typing into the list, which runs no handler.
    void Pick(Ctl list, std::string_view text) {
        window.SetListText(list, text);
        switch (list) {
        case Ctl::cmbMethod:
            form.cmbMethod_Click();
            break;
        case Ctl::cmbPower:
            form.cmbPower_Click();
            break;
        // Any control other than the method and power lists ends up here, so pass only one of the
        // three lists.
        default:
            form.cmbSig_Click();
            break;
        }
    }

    void FillEveryField() {
        for (Ctl f : kTextFields) {
            window.SetText(f, "7");
        }
    }

    // Must stay declared before form, which is built on it: members are constructed in the order
    // of their declaration and destroyed in reverse.
    fake::FakeWindow window;
    ui::MainForm form{window};
};

// Checks the window against one row of kExpected. The checks are EXPECTs, so one run reports every
// control that differs, each by its name.
void ExpectLayout(const fake::FakeWindow& window, std::size_t layout) {
    const Expected& e = kExpected[layout];
    // Guards the table, not the window: 8 captions and the 8 + 3 + 3 controls of the groups make
    // 22, so a row that lost or gained an entry fails here.
    EXPECT_EQ(e.captions.size() + e.shown.size() + e.hidden.size(), 22u);
    for (const auto& [label, caption] : e.captions) {
        EXPECT_EQ(window.Caption(label), caption) << calc::ControlName(label);
    }
    for (Ctl c : e.shown) {
        EXPECT_TRUE(window.IsShown(c)) << calc::ControlName(c);
    }
    for (Ctl c : e.hidden) {
        EXPECT_FALSE(window.IsShown(c)) << calc::ControlName(c);
    }
}

// A change of method as two layout numbers, each an index into kMethodTexts and kExpected.
struct Switch {
    std::size_t from, to;
};

// GoogleTest prints the parameter of a failed test with this operator. It finds it by the type of
// the argument, so the operator must stay in the namespace of Switch.
std::ostream& operator<<(std::ostream& os, const Switch& s) {
    return os << kMethodTexts[s.from] << " -> " << kMethodTexts[s.to];
}

// GoogleTest builds a new object for each test, so every pair starts from a fresh window and form
// and not from what an earlier pair left.
class MethodPickTest : public testing::TestWithParam<Switch>, protected FormFixture {};

TEST_P(MethodPickTest, SetsAllSettingsThenEmptiesWhatTheLayoutShows) {
    const Switch s = GetParam();
    Pick(Ctl::cmbMethod, kMethodTexts[s.from]);
    // Fills the hidden fields as well, so that a field the second pick leaves alone can be told
    // from one it empties.
    FillEveryField();

    Pick(Ctl::cmbMethod, kMethodTexts[s.to]);

    ExpectLayout(window, s.to);
    // Emptying a shown txtsd raises its Change, which empties txtNumClusters
    // even where the layout hides it.
    const bool sdShown = window.IsShown(Ctl::txtsd);
    for (Ctl f : kTextFields) {
        // What counts is whether the field is shown after the pick. A change to the continuous
        // layout empties txtNum, txtControl and the shown txtsd, and through txtsd also
        // txtNumClusters, while txtAve, txtICC and txtInter keep "7". A change to the binary
        // layout empties only txtNum, txtControl and txtInter.
        const bool emptied = f == Ctl::txtNum || f == Ctl::txtControl || window.IsShown(f) ||
                             (f == Ctl::txtNumClusters && sdShown);
        EXPECT_EQ(window.GetText(f), emptied ? "" : "7") << calc::ControlName(f);
    }
    EXPECT_TRUE(window.Messages().empty());
}

// All 16 ordered pairs of the four layouts, including the four where the same method is picked
// again, which must empty the fields just the same.
std::vector<Switch> AllSwitches() {
    std::vector<Switch> all;
    for (std::size_t from = 0; from < 4; ++from) {
        for (std::size_t to = 0; to < 4; ++to) {
            all.push_back({from, to});
        }
    }
    return all;
}

INSTANTIATE_TEST_SUITE_P(EveryPair, MethodPickTest, testing::ValuesIn(AllSwitches()));

class MethodTextTest : public testing::Test, protected FormFixture {};

TEST_F(MethodTextTest, ExactTextsThenThePatternChooseTheLayout) {
    // Only an exact match, case included, gives a method its own layout. Among the other texts
    // here, those with a lower-case "binary" in them get layout 2 and the rest, even the empty
    // text, get layout 3.
    const std::vector<std::pair<std::string, std::size_t>> cases = {
        {"Binary outcome", 3},
        {"binary outcome ", 2},
        {"", 3},
        {"binary", 2},
        {"continuous outcome", 1},
        {"Continuous outcome", 3},
        // texts that sort after a method text
        {"continuous outcome ", 3},
        {"zzz", 3}};
    for (const auto& [text, layout] : cases) {
        // The quotes make a blank at the end of the text visible in a failure message.
        SCOPED_TRACE('"' + text + '"');
        Pick(Ctl::cmbMethod, text);
        ExpectLayout(window, layout);
    }
}

TEST_F(MethodTextTest, HiddenFieldsKeepTheirTextUntilShownAgain) {
    Pick(Ctl::cmbMethod, calc::kClusterContinuous);
    window.Type(Ctl::txtAve, "20");
    window.Type(Ctl::txtICC, "0.05");
    window.Type(Ctl::txtsd, "2");
    // The binary layout hides all three fields, and hiding alone must not empty them.
    Pick(Ctl::cmbMethod, calc::kBinaryOutcome);
    EXPECT_EQ(window.GetText(Ctl::txtAve), "20");
    EXPECT_EQ(window.GetText(Ctl::txtICC), "0.05");
    EXPECT_EQ(window.GetText(Ctl::txtsd), "2");
    // This layout shows txtAve and txtICC again, and that is when they are emptied; txtsd stays
    // hidden and keeps its "2".
    Pick(Ctl::cmbMethod, calc::kClusterBinary);
    EXPECT_EQ(window.GetText(Ctl::txtAve), "");
    EXPECT_EQ(window.GetText(Ctl::txtICC), "");
    EXPECT_EQ(window.GetText(Ctl::txtsd), "2"); // still hidden
}

class CommandTest : public testing::Test, protected FormFixture {};

TEST_F(CommandTest, PowerAndSignificancePicksEmptyFieldsAndDescribeBothLists) {
    FillEveryField();
    Pick(Ctl::cmbPower, calc::kPower80);
    EXPECT_EQ(window.Caption(Ctl::lblDescribe), "(80% power; 5% significance; two-sided test)");
    for (Ctl f : {Ctl::txtNum, Ctl::txtControl, Ctl::txtInter}) {
        EXPECT_EQ(window.GetText(f), "") << calc::ControlName(f);
    }
    EXPECT_EQ(window.GetText(Ctl::txtsd), "7");

    window.SetListText(Ctl::cmbPower, "85 %"); // typed: nothing happens yet
    EXPECT_EQ(window.Caption(Ctl::lblDescribe), "(80% power; 5% significance; two-sided test)");
    // A pick in either list describes both, so the typed power appears only now, with its blank
    // before the percent sign kept as typed.
    Pick(Ctl::cmbSig, calc::kSignificance1);
    EXPECT_EQ(window.Caption(Ctl::lblDescribe), "(85 % power; 1% significance; two-sided test)");
    // With no significance text the sentence is still put together, which leaves two blanks in a
    // row after "power;".
    window.SetListText(Ctl::cmbSig, "");
    Pick(Ctl::cmbPower, calc::kPower95);
    EXPECT_EQ(window.Caption(Ctl::lblDescribe), "(95% power;  significance; two-sided test)");
}

TEST_F(CommandTest, ClearValuesKeepsLayoutListsAndHiddenFields) {
    // A text the form would not write itself, so a description that was emptied or rewritten would
    // be noticed.
    window.SetCaption(Ctl::lblDescribe, "description");
    FillEveryField();
    form.cmdClear_Click();
    for (Ctl f : kTextFields) {
        // These four are hidden in the binary layout the form starts with. Emptying txtControl and
        // txtInter does not reach txtNumClusters, because their Change leaves it alone while it is
        // hidden.
        const bool hidden =
            f == Ctl::txtAve || f == Ctl::txtICC || f == Ctl::txtsd || f == Ctl::txtNumClusters;
        EXPECT_EQ(window.GetText(f), hidden ? "7" : "") << calc::ControlName(f);
    }
    EXPECT_EQ(window.Caption(Ctl::lblDescribe), "description");
    EXPECT_EQ(window.GetText(Ctl::cmbMethod), calc::kBinaryOutcome);
    EXPECT_EQ(window.GetText(Ctl::cmbPower), calc::kPower80);
    EXPECT_TRUE(window.IsShown(Ctl::txtInter));
}

TEST_F(CommandTest, ExitClosesOnlyOnYes) {
    // Yes comes last because nothing in the loop resets Closed(), and the other two answers must
    // find the window still open.
    for (const calc::Answer answer : {calc::Answer::No, calc::Answer::Cancel, calc::Answer::Yes}) {
        FillEveryField();
        window.ClearMessages();
        // The answer has to be waiting before the click, since the question is asked and answered
        // within cmdExit_Click.
        window.QueueAnswer(answer);
        form.cmdExit_Click();
        EXPECT_EQ(window.Messages(),
                  (std::vector<fake::Message>{{"Do you want to close the Vantorel?",
                                               calc::Buttons::YesNoCancel, "Exit Program"}}));
        EXPECT_EQ(window.Closed(), answer == calc::Answer::Yes);
        for (Ctl f : kTextFields) {
            EXPECT_EQ(window.GetText(f), "7") << calc::ControlName(f);
        }
    }
}

// Which result fields a change of each input field empties, with
// txtNumClusters shown (cluster layouts) or hidden.
TEST_F(CommandTest, ChangesEmptyTheResults) {
    struct Case {
        Ctl field;
        bool clustersShown;
        bool clustersEmptied;
    };
    // Each field is tried with txtNumClusters shown and hidden. txtAve, txtICC and txtsd empty it
    // in both states, txtInter and txtControl only while it is shown; txtNum is emptied in all ten
    // cases.
    for (const Case c : {Case{Ctl::txtAve, true, true}, Case{Ctl::txtAve, false, true},
                         Case{Ctl::txtICC, true, true}, Case{Ctl::txtICC, false, true},
                         Case{Ctl::txtsd, true, true}, Case{Ctl::txtsd, false, true},
                         Case{Ctl::txtInter, true, true}, Case{Ctl::txtInter, false, false},
                         Case{Ctl::txtControl, true, true}, Case{Ctl::txtControl, false, false}}) {
        SCOPED_TRACE(std::string(calc::ControlName(c.field)) +
                     (c.clustersShown ? " clusters shown" : " clusters hidden"));
        window.ShowOrHide(Ctl::txtNumClusters, c.clustersShown);
        // The results are put back in every round, since the round before emptied at least txtNum.
        window.SetText(Ctl::txtNum, "293");
        window.SetText(Ctl::txtNumClusters, "29");
        // Adding a character makes the new text differ from the old one whatever the field held,
        // so this is a real change.
        window.Type(c.field, window.GetText(c.field) + "1");
        EXPECT_EQ(window.GetText(Ctl::txtNum), "");
        EXPECT_EQ(window.GetText(Ctl::txtNumClusters), c.clustersEmptied ? "" : "29");
    }
}

TEST_F(CommandTest, ResultFieldsHaveNoChangeHandling) {
    // Typed first, because a Change of txtControl would empty the results typed after it.
    window.Type(Ctl::txtControl, "0.2");
    window.Type(Ctl::txtNum, "typed");
    window.Type(Ctl::txtNumClusters, "typed");
    EXPECT_EQ(window.GetText(Ctl::txtControl), "0.2");
    EXPECT_EQ(window.GetText(Ctl::txtNum), "typed");
    EXPECT_EQ(window.GetText(Ctl::txtNumClusters), "typed");
}

TEST_F(CommandTest, RefusalThatEmptiesAFieldEmptiesTheResults) {
    window.Type(Ctl::txtControl, "0.2");
    window.Type(Ctl::txtInter, "0.3");
    form.cmdCalc_Click();
    // An ASSERT, because the rest of the test means nothing if the first calculation gave no
    // result.
    ASSERT_EQ(window.GetText(Ctl::txtNum), "293");
    // Must come before txtNum is set: the Change of txtInter empties the results, and the last
    // check would then pass on a field that was empty before the refusal.
    window.SetText(Ctl::txtInter, "1.3");
    window.SetText(Ctl::txtNum, "293"); // a result on view
    form.cmdCalc_Click();
    EXPECT_EQ(window.Messages().back().prompt, "Proportions must be between 0 and 1!");
    // The refusal empties the field at fault, and the Change this raises empties txtNum in turn.
    EXPECT_EQ(window.GetText(Ctl::txtInter), "");
    EXPECT_EQ(window.GetText(Ctl::txtNum), "");
}

TEST_F(CommandTest, ClusterExampleThroughThePick) {
    // Comes before the typing, since a pick empties the fields that its layout shows.
    Pick(Ctl::cmbMethod, calc::kClusterBinary);
    window.Type(Ctl::txtControl, "0.2");
    window.Type(Ctl::txtInter, "0.3");
    window.Type(Ctl::txtAve, "20");
    window.Type(Ctl::txtICC, "0.05");
    form.cmdCalc_Click();
    EXPECT_TRUE(window.Messages().empty());
    // 586 is twice the 293 that the binary layout gives for the same proportions. The 29 clusters
    // agree with the usual design effect: 1 + (20 - 1) * 0.05 = 1.95, and 293 * 1.95 / 20 = 28.6,
    // rounded up to 29.
    EXPECT_EQ(window.GetText(Ctl::txtNum), "586");
    EXPECT_EQ(window.GetText(Ctl::txtNumClusters), "29");
}

} // namespace
