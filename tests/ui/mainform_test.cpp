// The window's behaviour on the fake window: method layouts, the power and
// significance picks, Clear Values, exit and the emptying of results.

#include "ui/layouts.h"
#include "ui/mainform.h"
#include "fakewindow.h"

#include <gtest/gtest.h>

namespace {

using calc::Ctl;

class MainFormTest : public testing::Test {
protected:
    MainFormTest() {
        window.ShowStartupFields();
        window.changed = [this](Ctl field) { form.Change(field); };
        form.Form_Load(1033);
    }

    fake::FakeWindow window;
    ui::MainForm form{window};
};

TEST_F(MainFormTest, OverviewExample) {
    window.Type(Ctl::txtControl, "0.2");
    window.Type(Ctl::txtInter, "0.3");
    form.cmdCalc_Click();
    EXPECT_EQ(window.GetText(Ctl::txtNum), "293");
}

} // namespace
