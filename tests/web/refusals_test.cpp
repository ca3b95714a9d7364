// The table of refusals that the web page's end-to-end test runs in
// Chromium (tests/lib/refusals.tsv), held to the window's logic on the fake
// window: natively, and under node as the page's WebAssembly core.

#include "calc/controls.h"
#include "fakewindow.h"
#include "ui/mainform.h"

#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using calc::Ctl;

// Cells 1 to 5 of a table row follow this order: texts[i] of a Refusal is typed into kFields[i],
// so reordering one means reordering the other.
constexpr Ctl kFields[] = {Ctl::txtControl, Ctl::txtInter, Ctl::txtsd, Ctl::txtAve, Ctl::txtICC};

// One row of the table. focus and emptied hold control names as calc::ControlName spells them.
struct Refusal {
    std::string method;
    std::vector<std::string> texts; // of kFields; "-" for none
    std::string title, message, focus, emptied;
};

std::ostream& operator<<(std::ostream& os, const Refusal& r) {
    os << r.method << ':';
    for (const std::string& text : r.texts) {
        os << ' ' << text;
    }
    return os;
}

std::vector<Refusal> ReadTable() {
    std::ifstream file(VANTOREL_REFUSALS);
    std::vector<Refusal> table;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#') {
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream stream(line);
        // An empty cell between two tabs is kept, but getline yields nothing after a tab that ends
        // the line, so a row whose last cell is empty counts 9 cells and is rejected below.
        for (std::string cell; std::getline(stream, cell, '\t');) {
            cells.push_back(cell);
        }
        // A malformed row is reported and left out, which keeps the fixed indexes below in range
        // while the other rows still run.
        if (cells.size() != 10) {
            ADD_FAILURE() << "a row has 10 cells, not " << cells.size() << ": " << line;
            continue;
        }
        table.push_back({cells[0],
                         {cells.begin() + 1, cells.begin() + 6},
                         cells[6],
                         cells[7],
                         cells[8],
                         cells[9]});
    }
    return table;
}

// Tries each enum value in turn. A name that no control has gives nullopt, which equals the fake
// window's Focus() when nothing has the focus, so such a cell in a row means that no focus is
// expected.
std::optional<Ctl> ControlNamed(const std::string& name) {
    for (std::size_t i = 0; i < calc::kControlCount; ++i) {
        if (calc::ControlName(static_cast<Ctl>(i)) == name) {
            return static_cast<Ctl>(i);
        }
    }
    return std::nullopt;
}

class RefusalTableTest : public testing::TestWithParam<Refusal> {};

TEST_P(RefusalTableTest, IsWhatTheLogicShows) {
    const Refusal& r = GetParam();
    fake::FakeWindow window;
    window.ShowStartupFields();
    ui::MainForm form(window);
    // Connected before anything is typed, so that every text typed below reaches the form's Change
    // handler.
    window.changed = [&form](Ctl c) { form.Change(c); };
    form.Form_Load(1033);
    window.SetListText(Ctl::cmbMethod, r.method);
    // SetListText runs no handler, so the click is made by hand; it comes before the typing
    // because the fields to type into must already be shown for the chosen method.
    form.cmbMethod_Click();
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        if (r.texts[i] != "-") {
            ASSERT_TRUE(window.IsShown(kFields[i])) << calc::ControlName(kFields[i]);
            window.Type(kFields[i], r.texts[i]);
        }
    }
    form.cmdCalc_Click();
    ASSERT_EQ(window.Messages().size(), 1U);
    EXPECT_EQ(window.Messages()[0], (fake::Message{r.message, calc::Buttons::Ok, r.title}));
    EXPECT_EQ(window.Focus(), ControlNamed(r.focus));
    for (std::size_t i = 0; i < std::size(kFields); ++i) {
        // Only the field named in emptied may lose its text. With emptied as txtsd, txtsd must be
        // empty and the other four must still hold what was typed, or nothing where the cell was
        // "-".
        const std::string name(calc::ControlName(kFields[i]));
        const std::string typed = r.texts[i] == "-" ? "" : r.texts[i];
        EXPECT_EQ(window.GetText(kFields[i]), name == r.emptied ? "" : typed) << name;
    }
    EXPECT_EQ(window.GetText(Ctl::txtNum), "");
}

INSTANTIATE_TEST_SUITE_P(Table, RefusalTableTest, testing::ValuesIn(ReadTable()));

} // namespace
