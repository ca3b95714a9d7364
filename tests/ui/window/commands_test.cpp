// Calculations and commands on the real window: the worked examples typed
// with real keys and calculated with a real click, refusals answered in the
// real message box, the emptying of results, and the exit confirmation.

#include "calc/formulas.h"
#include "calc/method.h"
#include "calc/window.h"
#include "windowtest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <string>

using calc::Ctl;
using namespace windowtest;

namespace {

// Reads the text through the window's own GetText and decodes it as UTF-8, so a check compares
// what the program itself would read, not the widget's private state.
QString Text(const ui::Main& window, Ctl c) {
    return QString::fromStdString(window.GetText(c));
}

// Counts the requests to end the program that reach the application.
class QuitWatcher : public QObject {
public:
    // A filter on the application object is offered the events of other objects as well, which is
    // why eventFilter compares the receiver. The destructor takes the filter off again, so a
    // watcher counts only during its own lifetime.
    QuitWatcher() { qApp->installEventFilter(this); }
    ~QuitWatcher() override { qApp->removeEventFilter(this); }
    int requests = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only Quit events addressed to the application count. QCoreApplication::exit(), which the
        // exit test calls itself, ends the loop without sending one, so it does not raise the
        // count.
        if (watched == qApp && event->type() == QEvent::Quit) {
            ++requests;
        }
        // Returning false passes the event on. With true the Quit would be swallowed here and the
        // program's request would no longer end the loop.
        return false;
    }
};

} // namespace

class CommandsTest : public WindowTest {
    Q_OBJECT

private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, and
    // cleanup() afterwards even when a check has failed.
    void init() { OpenFresh(); }
    void cleanup() { CloseAndCheck(); }

    void workedExample();
    void clusterExample();
    void refusalsInTheRealBox_data();
    void refusalsInTheRealBox();
    void refusalThatEmptiesAFieldEmptiesTheResults();
    void clearValuesEmptiesTheShownFields();
    void exitConfirmation_data();
    void exitConfirmation();
    void windowOperations();

private:
    // Replaces what the field holds, so an empty text leaves it empty. The refusal rows with no
    // value rely on that.
    void Type(Ctl field, const QString& text) { TypeInto(window->control(field), text); }
    void Calculate() { Click(window->control(Ctl::cmdCalc)); }
};

// The three lists are checked first because 293 holds only for this method, power and significance
// level. The proportions go in through TypeText, which sends keys to whatever has the focus, so
// the starting focus and the Tab order are tested along the way.
void CommandsTest::workedExample() {
    QCOMPARE(Text(*window, Ctl::cmbMethod), Q(calc::kBinaryOutcome));
    QCOMPARE(Text(*window, Ctl::cmbPower), Q(calc::kPower80));
    QCOMPARE(Text(*window, Ctl::cmbSig), Q(calc::kSignificance5));
    // The focus is in txtControl from the start: type straight away.
    QCOMPARE(FocusName(), QString("txtControl"));
    TypeText("0.2");
    Press(Qt::Key_Tab);
    QCOMPARE(FocusName(), QString("txtInter"));
    TypeText("0.3");
    Calculate();
    QCOMPARE(Text(*window, Ctl::txtNum), QString("293"));
    // An accepted calculation shows no message box at all.
    QVERIFY(boxes->seen().isEmpty());
}

// Entry 2 is picked before anything is typed: a pick empties the fields, and txtAve and txtICC are
// shown only for the cluster methods. With the same proportions as the worked example, 586 is
// twice its 293.
void CommandsTest::clusterExample() {
    PickWithMouse(Find<QComboBox>(*window, Ctl::cmbMethod), 2);
    QCOMPARE(Text(*window, Ctl::cmbMethod), Q(calc::kClusterBinary));
    Type(Ctl::txtControl, "0.2");
    Type(Ctl::txtInter, "0.3");
    Type(Ctl::txtAve, "20");
    Type(Ctl::txtICC, "0.05");
    Calculate();
    QCOMPARE(Text(*window, Ctl::txtNum), QString("586"));
    QCOMPARE(Text(*window, Ctl::txtNumClusters), QString("29"));
    // Editing an input empties both results again.
    Type(Ctl::txtAve, "21");
    QCOMPARE(Text(*window, Ctl::txtNum), QString());
    QCOMPARE(Text(*window, Ctl::txtNumClusters), QString());
}

// Each row gives the two typed texts, the expected box, the field that gets the focus and what
// txtControl holds afterwards. Only the out-of-range 1.5 is removed from its field; "abc" and the
// equal 0.3 stay for the user to correct. The row with equal proportions is also the one with a
// title of its own.
void CommandsTest::refusalsInTheRealBox_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("inter");
    QTest::addColumn<QString>("prompt");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("controlAfter");
    QTest::newRow("no control") << ""
                                << "0.3"
                                << "Please enter a value for Control!" << Q(calc::kAppTitle)
                                << "txtControl"
                                << "";
    QTest::newRow("control not a number")
        << "abc"
        << "0.3"
        << "Control must be numeric!" << Q(calc::kAppTitle) << "txtControl"
        << "abc";
    QTest::newRow("no intervention")
        << "0.2"
        << ""
        << "Please enter a proportion for Intervention!" << Q(calc::kAppTitle) << "txtInter"
        << "0.2";
    QTest::newRow("control above 1")
        << "1.5"
        << "0.3"
        << "Proportions must be between 0 and 1!" << Q(calc::kAppTitle) << "txtControl"
        << "";
    QTest::newRow("equal proportions") << "0.3"
                                       << "0.3"
                                       << "The difference between the 2 proportions cannot be zero!"
                                       << "Divide by zero"
                                       << "txtControl"
                                       << "0.3";
}

void CommandsTest::refusalsInTheRealBox() {
    QFETCH(QString, control);
    QFETCH(QString, inter);
    QFETCH(QString, prompt);
    QFETCH(QString, title);
    QFETCH(QString, focus);
    QFETCH(QString, controlAfter);
    Type(Ctl::txtControl, control);
    Type(Ctl::txtInter, inter);
    // The answer is lined up before the click, because the box comes up while the click is still
    // being handled.
    boxes->Expect(QMessageBox::Ok);
    Calculate();
    // The count comes first: a failing QCOMPARE leaves the function, so front() is never called on
    // an empty list.
    QCOMPARE(boxes->seen().size(), 1);
    const SeenBox& box = boxes->seen().front();
    QCOMPARE(box.text, prompt);
    QCOMPARE(box.title, title);
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QCOMPARE(Text(*window, Ctl::txtControl), controlAfter);
    QCOMPARE(Text(*window, Ctl::txtNum), QString());
    // The focus goes back to the field, in the window the box returns to.
    QCOMPARE(Name(window->focusWidget()), focus);
}

// Here the value out of range is in txtInter, so that field and both results must end up empty
// while txtControl keeps its 0.2. The results are typed after the inputs, since editing an input
// would already have emptied them and the refusal would prove nothing.
void CommandsTest::refusalThatEmptiesAFieldEmptiesTheResults() {
    PickWithKeyboard(Find<QComboBox>(*window, Ctl::cmbMethod), 2);
    Type(Ctl::txtControl, "0.2");
    Type(Ctl::txtInter, "1.5");
    Type(Ctl::txtAve, "20");
    Type(Ctl::txtICC, "0.05");
    // Results typed by the user stand until something empties them.
    Type(Ctl::txtNum, "5");
    Type(Ctl::txtNumClusters, "6");
    boxes->Expect(QMessageBox::Ok);
    Calculate();
    QCOMPARE(boxes->seen().size(), 1);
    QCOMPARE(boxes->seen().front().text, QString("Proportions must be between 0 and 1!"));
    QCOMPARE(Text(*window, Ctl::txtInter), QString());
    QCOMPARE(Text(*window, Ctl::txtNum), QString());
    QCOMPARE(Text(*window, Ctl::txtNumClusters), QString());
    QCOMPARE(Text(*window, Ctl::txtControl), QString("0.2"));
    // Asks the window for its focus child rather than the application, as that answer holds even
    // if the window is not active again after the box.
    QCOMPARE(Name(window->focusWidget()), QString("txtInter"));
}

void CommandsTest::clearValuesEmptiesTheShownFields() {
    Type(Ctl::txtControl, "0.2");
    Type(Ctl::txtInter, "0.3");
    Calculate();
    QCOMPARE(Text(*window, Ctl::txtNum), QString("293"));
    // Taken before the click, to show that clearing leaves the description alone, just as it
    // leaves the chosen method.
    const QString description = Find<QLabel>(*window, Ctl::lblDescribe)->text();
    Click(window->control(Ctl::cmdClear));
    for (const Ctl field : {Ctl::txtControl, Ctl::txtInter, Ctl::txtNum}) {
        QCOMPARE(Text(*window, field), QString());
    }
    QCOMPARE(Find<QLabel>(*window, Ctl::lblDescribe)->text(), description);
    QCOMPARE(Text(*window, Ctl::cmbMethod), Q(calc::kBinaryOutcome));
}

void CommandsTest::exitConfirmation_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes") << int(QMessageBox::Yes);
    QTest::newRow("No") << int(QMessageBox::No);
    QTest::newRow("Cancel") << int(QMessageBox::Cancel);
}

// Calculates first so that there are inputs and a result to lose. Yes must give one quit request,
// loop result 0 and a hidden window; No and Cancel must give no request, loop result 42 and a
// window identical to the snapshot.
void CommandsTest::exitConfirmation() {
    QFETCH(int, answer);
    const bool yes = answer == QMessageBox::Yes;
    Type(Ctl::txtControl, "0.2");
    Type(Ctl::txtInter, "0.3");
    Calculate();
    const QStringList before = Snapshot(*window);

    // The click runs inside the application's event loop, as in the program;
    // the loop ends either through the program's own request or, when the
    // program stays, through the test's request after the click.
    constexpr int kStillRunning = 42;
    const QuitWatcher watcher;
    boxes->Expect(QMessageBox::StandardButton(answer));
    // A zero timer fires only once exec() below is running. The watcher is captured by reference,
    // which holds because exec() returns before this function ends.
    QTimer::singleShot(0, window.get(), [this, &watcher] {
        Click(window->control(Ctl::cmdExit));
        // Without this test the exit code 42 would replace the 0 of the program's own request, and
        // the Yes row could not be told from the others.
        if (watcher.requests == 0) {
            QCoreApplication::exit(kStillRunning);
        }
    });
    const int loopResult = QCoreApplication::exec();

    QCOMPARE(boxes->seen().size(), 1);
    const SeenBox& box = boxes->seen().front();
    QCOMPARE(box.text, QString("Do you want to close the Vantorel?"));
    QCOMPARE(box.title, QString("Exit Program"));
    QCOMPARE(box.icon, QMessageBox::NoIcon);
    QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(box.defaultButton, QMessageBox::Yes);

    QCOMPARE(watcher.requests, yes ? 1 : 0);
    QCOMPARE(loopResult, yes ? 0 : kStillRunning);
    QCOMPARE(window->isVisible(), !yes);
    // The contents are compared only when the program stays; after Yes the window is already
    // closed.
    if (!yes) {
        QCOMPARE(Snapshot(*window), before);
    }
}

void CommandsTest::windowOperations() {
    // Texts cross as UTF-8, and setting an input's text runs its Change at once.
    Type(Ctl::txtNum, "12");
    // The last two bytes are one character in UTF-8, so the text has six bytes but five
    // characters. The 12 typed into txtNum beforehand is there to be emptied by Change.
    window->SetText(Ctl::txtControl, "0,5 \xc2\xb5");
    QCOMPARE(Text(*window, Ctl::txtControl), QString::fromUtf8("0,5 \xc2\xb5"));
    QCOMPARE(window->GetText(Ctl::txtControl), std::string("0,5 \xc2\xb5"));
    QCOMPARE(Text(*window, Ctl::txtNum), QString());
    // Is shown is the visibility setting, also for a control not on screen.
    QVERIFY(window->IsShown(Ctl::lblDecimal));
    // txtsd is not part of the binary layout that the window starts with.
    QVERIFY(!window->IsShown(Ctl::txtsd));
    // Hiding the whole window makes its children invisible on screen, yet their own setting must
    // still read as shown. The window is shown again before the focus checks.
    window->hide();
    QVERIFY(window->IsShown(Ctl::txtControl));
    window->show();
    // The focus does not move to a hidden control.
    window->SetFocus(Ctl::txtInter);
    QCOMPARE(Name(window->focusWidget()), QString("txtInter"));
    window->SetFocus(Ctl::txtsd);
    QCOMPARE(Name(window->focusWidget()), QString("txtInter"));
}

// Creates the QApplication before the test object and runs its private slots as tests. The moc
// file is included after the class because Q_OBJECT is used in a source file.
QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
