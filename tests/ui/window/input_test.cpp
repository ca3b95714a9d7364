// Keyboard and mouse on the real window: Enter and Escape run nothing; the
// editable lists raise their Click only when an entry is picked from the open
// list or stepped to with Up/Down, and keep typed text exactly as typed;
// picking a method, a power or a significance level does what its Click
// does; the text fields take text of any length, the result fields too.

#include "calc/formulas.h"
#include "calc/method.h"
#include "windowtest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

using calc::Ctl;
using namespace windowtest;

namespace {

// Returns the caption as stored, so trailing spaces count in the comparisons.
QString Caption(const ui::Main& window, Ctl label) {
    return Find<QLabel>(window, label)->text();
}

QString Text(const ui::Main& window, Ctl c) {
    return QString::fromStdString(window.GetText(c));
}

// The snapshot without the line of one control.
QStringList SnapshotBut(const ui::Main& window, const QString& name) {
    QStringList lines = Snapshot(window);
    // The space after the name matters: without it, leaving out txtNum would also drop the line of
    // txtNumClusters and hide a change there.
    lines.removeIf([&name](const QString& line) { return line.startsWith(name + ' '); });
    return lines;
}

// Names the fields in the fixed order of this list, not their order on screen, so the expected
// lists in pickingAMethodSetsItsLayout_data must follow it. The results come last on purpose: a
// caller that fills the fields in this order does not empty them again by editing an input.
QStringList ShownTextFields(const ui::Main& window) {
    QStringList shown;
    for (const Ctl c : {Ctl::txtAve, Ctl::txtICC, Ctl::txtsd, Ctl::txtControl, Ctl::txtInter,
                        Ctl::txtNum, Ctl::txtNumClusters}) {
        if (window.IsShown(c)) {
            shown << Name(window.control(c));
        }
    }
    return shown;
}

} // namespace

// Most tests here fill the fields, act on a control and then compare snapshots or count the
// activated signals of a list. That signal stands for the Click: Qt sends it for a choice made by
// the user, even when the entry chosen is the current one.
class InputTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() { OpenFresh(); }
    void cleanup() { CloseAndCheck(); }

    void enterAndEscapeRunNothing_data();
    void enterAndEscapeRunNothing();
    void typedListTextRunsNothing_data();
    void typedListTextRunsNothing();
    void wheelOverTheClosedListRunsNothing();
    void upAndDownOnTheClosedListAreClicks_data();
    void upAndDownOnTheClosedListAreClicks();
    void pickingFromTheOpenListIsAClick_data();
    void pickingFromTheOpenListIsAClick();
    void escapeClosesTheOpenListWithoutAClick();
    void pickingAMethodSetsItsLayout_data();
    void pickingAMethodSetsItsLayout();
    void pickingPowerOrSignificanceRewritesTheDescription_data();
    void pickingPowerOrSignificanceRewritesTheDescription();
    void typedListTextIsTakenUpAtTheNextPick();
    void textFieldsTakeTextOfAnyLength();
    void resultFieldsAreEditableAndRunNothing();

private:
    // Fills the shown inputs and a result, so that any handler shows.
    void FillFields() {
        TypeInto(window->control(Ctl::txtControl), "0.2");
        TypeInto(window->control(Ctl::txtInter), "0.3");
        // Typed last, because editing an input empties the result. The 7 also differs from the 293
        // that Calculate would write, so a calculation started by accident shows.
        TypeInto(window->control(Ctl::txtNum), "7");
    }
};

// Nine controls with three keys each give 27 rows. The keypad's Enter is a key of its own in Qt
// and carries the keypad modifier, so it is tested apart from Return.
void InputTest::enterAndEscapeRunNothing_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const char* control : {"txtControl", "txtInter", "txtNum", "cmbPower", "cmbSig", "cmdCalc",
                                "cmdExit", "cmbMethod", "cmdClear"}) {
        QTest::addRow("%s Return", control) << control << int(Qt::Key_Return) << 0;
        QTest::addRow("%s Enter", control)
            << control << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::addRow("%s Escape", control) << control << int(Qt::Key_Escape) << 0;
    }
}

void InputTest::enterAndEscapeRunNothing() {
    QFETCH(QString, control);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    FillFields();
    QWidget* widget = window->findChild<QWidget*>(control);
    widget->setFocus(Qt::TabFocusReason);
    // Makes sure the control really took the focus; otherwise the key would go elsewhere and the
    // test would pass without testing anything.
    QCOMPARE(FocusName(), control);
    const QStringList before = Snapshot(*window);
    // Calculate would write 293 into txtNum, a list's Click would empty the
    // fields, and exit would show its box.
    Press(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(Snapshot(*window), before);
    QCOMPARE(FocusName(), control);
}

// The texts include exact entries of the list, a heading in capitals, the start of an entry, an
// entry with a trailing space and free text, so that neither a full nor a near match may count as
// a pick. Eleven texts with five ways of leaving give 55 rows.
void InputTest::typedListTextRunsNothing_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("leaving"); // how the typing ends

    const struct {
        const char* list;
        QStringList texts;
    } cases[] = {
        {"cmbMethod",
         {Q(calc::kContinuousOutcome), "CLUSTER SAMPLE (BINARY)", "cluster", "binary outcome ",
          "my own method"}},
        {"cmbPower", {Q(calc::kPower90), "9", "99%"}},
        {"cmbSig", {Q(calc::kSignificance1), "1", "10%"}},
    };
    for (const auto& c : cases) {
        for (const QString& typed : c.texts) {
            for (const char* leaving : {"nothing", "Return", "Enter", "Tab", "click elsewhere"}) {
                QTest::addRow("%s \"%s\" %s", c.list, qPrintable(typed), leaving)
                    << c.list << typed << leaving;
            }
        }
    }
}

// The list under test is left out of the snapshot because its own text is meant to change;
// everything else must stay as it was. The spy is created before the typing, so a Click during the
// typing would be counted too.
void InputTest::typedListTextRunsNothing() {
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, leaving);
    FillFields();
    auto* combo = window->findChild<QComboBox*>(list);
    const int entries = combo->count();
    const QSignalSpy clicks(combo, &QComboBox::activated);
    const QStringList others = SnapshotBut(*window, list);

    TypeInto(combo, typed);
    QCOMPARE(combo->currentText(), typed); // no completion
    // For "nothing" no branch applies, and the checks below run with the focus still in the list.
    if (leaving == "Return") {
        Press(Qt::Key_Return);
    } else if (leaving == "Enter") {
        Press(Qt::Key_Enter, Qt::KeypadModifier);
    } else if (leaving == "Tab") {
        Press(Qt::Key_Tab);
        QVERIFY(FocusName() != list);
    } else if (leaving == "click elsewhere") {
        Click(window->control(Ctl::txtInter));
        QCOMPARE(FocusName(), QString("txtInter"));
    }

    QCOMPARE(combo->currentText(), typed);
    // An editable QComboBox by default adds typed text to its entries on Return; the count shows
    // that this does not happen here.
    QCOMPARE(combo->count(), entries);
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(SnapshotBut(*window, list), others);
}

// One notch of the wheel is 120. The four events add up to two notches down, so a list that
// followed the wheel would end on another entry and differ from the snapshot.
void InputTest::wheelOverTheClosedListRunsNothing() {
    auto* combo = Find<QComboBox>(*window, Ctl::cmbMethod);
    const QSignalSpy clicks(combo, &QComboBox::activated);
    combo->setFocus(Qt::TabFocusReason);
    const QStringList before = Snapshot(*window);
    const QPointF at = QRectF(combo->rect()).center();
    for (const int delta : {-120, 120, -120, -120}) {
        QWheelEvent wheel(at, combo->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        // Sent straight to the list, so the event does not depend on where the real pointer is.
        QApplication::sendEvent(combo, &wheel);
    }
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(Snapshot(*window), before);
}

// The method list has four entries and starts at the first. Five times Down therefore moves three
// times, and the two further presses raise no Click; Down then Up returns to the start but counts
// as two. Up at the first entry moves nowhere and raises none, while PageDown moves a single
// entry.
void InputTest::upAndDownOnTheClosedListAreClicks_data() {
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("clicks");
    QTest::addColumn<QString>("heading");
    const int down = Qt::Key_Down;
    const int up = Qt::Key_Up;
    QTest::newRow("Down") << QList<int>{down} << Q(calc::kContinuousOutcome) << 1
                          << "CONTINUOUS OUTCOME";
    QTest::newRow("Down Down") << QList<int>{down, down} << Q(calc::kClusterBinary) << 2
                               << "CLUSTER SAMPLE (BINARY)";
    QTest::newRow("past the last")
        << QList<int>{down, down, down, down, down} << Q(calc::kClusterContinuous) << 3
        << "CLUSTER SAMPLE (CONTINUOUS)";
    QTest::newRow("Down Up") << QList<int>{down, up} << Q(calc::kBinaryOutcome) << 2
                             << "BINARY OUTCOME";
    QTest::newRow("Up at the first")
        << QList<int>{up} << Q(calc::kBinaryOutcome) << 0 << "BINARY OUTCOME";
    QTest::newRow("PageDown") << QList<int>{int(Qt::Key_PageDown)} << Q(calc::kContinuousOutcome)
                              << 1 << "CONTINUOUS OUTCOME";
}

// The spy counts the Clicks, and the heading shows that the handler acted on the entry reached
// last. "Up at the first" is the row in which the typed values must survive.
void InputTest::upAndDownOnTheClosedListAreClicks() {
    QFETCH(QList<int>, keys);
    QFETCH(QString, text);
    QFETCH(int, clicks);
    QFETCH(QString, heading);
    FillFields();
    auto* combo = Find<QComboBox>(*window, Ctl::cmbMethod);
    const QSignalSpy spy(combo, &QComboBox::activated);
    combo->setFocus(Qt::TabFocusReason);
    for (const int key : keys) {
        Press(Qt::Key(key));
    }
    QCOMPARE(combo->currentText(), text);
    QCOMPARE(spy.count(), clicks);
    QCOMPARE(Caption(*window, Ctl::lblMethod), heading);
    // A Click empties the fields; without one they keep their text.
    QCOMPARE(Text(*window, Ctl::txtControl), clicks > 0 ? QString() : QString("0.2"));
}

// Every entry of the three lists is picked once by mouse and once by keyboard, 18 rows, including
// those already shown. The entry counts are repeated here because no window exists when the rows
// are made for use as plain data.
void InputTest::pickingFromTheOpenListIsAClick_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("mouse");
    QTest::addColumn<QString>("typedFirst");
    const struct {
        const char* list;
        int entries;
    } lists[] = {{"cmbMethod", 4}, {"cmbPower", 3}, {"cmbSig", 2}};
    for (const auto& l : lists) {
        for (int entry = 0; entry < l.entries; ++entry) {
            QTest::addRow("%s %d mouse", l.list, entry) << l.list << entry << true << QString();
            QTest::addRow("%s %d keyboard", l.list, entry) << l.list << entry << false << QString();
        }
    }
    // The entry already shown, picked after typing over it.
    QTest::newRow("cmbMethod shown entry after typing")
        << "cmbMethod" << 0 << true << Q(calc::kContinuousOutcome);
    // Entry 1, the 5% shown at the start, is picked after 1% was typed over it. The pick must
    // count as a Click and bring the entry's own text back.
    QTest::newRow("cmbSig shown entry after typing")
        << "cmbSig" << 1 << false << Q(calc::kSignificance1);
}

void InputTest::pickingFromTheOpenListIsAClick() {
    QFETCH(QString, list);
    QFETCH(int, entry);
    QFETCH(bool, mouse);
    QFETCH(QString, typedFirst);
    FillFields();
    auto* combo = window->findChild<QComboBox*>(list);
    if (!typedFirst.isEmpty()) {
        TypeInto(combo, typedFirst);
    }
    // Created after the optional typing, so the count of one belongs to the pick alone.
    const QSignalSpy clicks(combo, &QComboBox::activated);
    if (mouse) {
        PickWithMouse(combo, entry);
    } else {
        PickWithKeyboard(combo, entry);
    }
    QCOMPARE(clicks.count(), 1);
    QCOMPARE(combo->currentText(), combo->itemText(entry));
    // Text typed before the pick must not have become an entry of the list.
    QCOMPARE(combo->count(), list == "cmbMethod" ? 4 : list == "cmbPower" ? 3 : 2);
    // Every Click empties the input field and the result.
    QCOMPARE(Text(*window, Ctl::txtControl), QString());
    QCOMPARE(Text(*window, Ctl::txtNum), QString());
}

// Moves the highlight to another entry before Escape, so there is a choice to discard. Neither the
// text of the list nor any field may change.
void InputTest::escapeClosesTheOpenListWithoutAClick() {
    FillFields();
    auto* combo = Find<QComboBox>(*window, Ctl::cmbMethod);
    const QSignalSpy clicks(combo, &QComboBox::activated);
    combo->setFocus(Qt::TabFocusReason);
    // Taken once the list has the focus and before it opens, so the comparison covers just the
    // opening, the move and the Escape.
    const QStringList before = Snapshot(*window);
    Press(Qt::Key_Down, Qt::AltModifier);
    // The open list is a window of its own; the next keys wait until it is on screen, as they are
    // meant for it and not for the closed list.
    QVERIFY(QTest::qWaitForWindowExposed(combo->view()->window()));
    Press(Qt::Key_Down);
    Press(Qt::Key_Escape);
    // qWaitFor rather than QTRY_VERIFY: Qt 6.8's macro narrows its
    // std::chrono timeout to an int in code expanded here, which -Wconversion
    // rejects; qWaitFor does the same wait inside Qt's own header.
    QVERIFY(QTest::qWaitFor([combo] { return !combo->view()->window()->isVisible(); }));
    QCOMPARE(clicks.count(), 0);
    QCOMPARE(Snapshot(*window), before);
}

// The fields of each row stand in the order of ShownTextFields, and the captions include their
// trailing space, since both are compared exactly.
void InputTest::pickingAMethodSetsItsLayout_data() {
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("controlLabel");
    QTest::addColumn<QString>("resultLabel");
    QTest::newRow("binary") << 0 << "BINARY OUTCOME"
                            << QStringList{"txtControl", "txtInter", "txtNum"}
                            << "Control group proportion = "
                            << "Number per group = ";
    QTest::newRow("continuous") << 1 << "CONTINUOUS OUTCOME"
                                << QStringList{"txtsd", "txtControl", "txtNum"}
                                << "Minimum difference detectable = "
                                << "Number per group = ";
    QTest::newRow("cluster binary")
        << 2 << "CLUSTER SAMPLE (BINARY)"
        << QStringList{"txtAve", "txtICC", "txtControl", "txtInter", "txtNum", "txtNumClusters"}
        << "Control group proportion = "
        << "Unadjusted sample size = ";
    QTest::newRow("cluster continuous")
        << 3 << "CLUSTER SAMPLE (CONTINUOUS)"
        << QStringList{"txtAve", "txtICC", "txtsd", "txtControl", "txtNum", "txtNumClusters"}
        << "Minimum difference detectable = "
        << "Unadjusted sample size = ";
}

// Four starting methods for each of the four rows cover all 16 changes of layout, including
// picking the method already shown, which must empty the fields as well.
void InputTest::pickingAMethodSetsItsLayout() {
    QFETCH(int, entry);
    QFETCH(QString, heading);
    QFETCH(QStringList, fields);
    QFETCH(QString, controlLabel);
    QFETCH(QString, resultLabel);
    auto* combo = Find<QComboBox>(*window, Ctl::cmbMethod);
    // From every other layout, with text in every field it shows.
    for (int from = 0; from < combo->count(); ++from) {
        PickWithMouse(combo, from);
        // Asked again for each starting method, as the fields shown depend on it. A result typed
        // here keeps its 5 until the pick below, so the pick is what empties it.
        for (const QString& field : ShownTextFields(*window)) {
            TypeInto(window->findChild<QWidget*>(field), "5");
        }
        PickWithMouse(combo, entry);
        QCOMPARE(ShownTextFields(*window), fields);
        QCOMPARE(Caption(*window, Ctl::lblMethod), heading);
        QCOMPARE(Caption(*window, Ctl::lblProp1), controlLabel);
        QCOMPARE(Caption(*window, Ctl::lblNumPerGroup), resultLabel);
        // Entries 2 and 3 are the two cluster methods, the only ones with the cluster captions.
        const bool cluster = entry >= 2;
        QCOMPARE(window->IsShown(Ctl::lblCluster), cluster);
        QCOMPARE(window->IsShown(Ctl::lblNumClusters), cluster);
        // Only the fields of the new layout are checked; those it hides are not looked at.
        for (const QString& field : fields) {
            QCOMPARE(window->findChild<QLineEdit*>(field)->text(), QString());
        }
    }
}

// Each row starts from 80% and 5%, so just the part belonging to the picked list changes. The
// significance list has 1% first, which makes the 5% already shown its entry 1.
void InputTest::pickingPowerOrSignificanceRewritesTheDescription_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("description");
    QTest::newRow("90%") << "cmbPower" << 1 << "(90% power; 5% significance; two-sided test)";
    QTest::newRow("95%") << "cmbPower" << 2 << "(95% power; 5% significance; two-sided test)";
    QTest::newRow("80% already shown")
        << "cmbPower" << 0 << "(80% power; 5% significance; two-sided test)";
    QTest::newRow("1%") << "cmbSig" << 0 << "(80% power; 1% significance; two-sided test)";
    QTest::newRow("5% already shown")
        << "cmbSig" << 1 << "(80% power; 5% significance; two-sided test)";
}

// Picking the value already shown empties the fields too, although the description stays the same.
void InputTest::pickingPowerOrSignificanceRewritesTheDescription() {
    QFETCH(QString, list);
    QFETCH(int, entry);
    QFETCH(QString, description);
    FillFields();
    PickWithMouse(window->findChild<QComboBox*>(list), entry);
    QCOMPARE(Caption(*window, Ctl::lblDescribe), description);
    for (const Ctl field : {Ctl::txtControl, Ctl::txtInter, Ctl::txtNum}) {
        QCOMPARE(Text(*window, field), QString());
    }
}

// 99% is not an entry of the power list. Typing it and leaving the list changes nothing else; the
// later pick in the other list rewrites the description from the texts of both lists, so the typed
// 99% appears next to the picked 1%.
void InputTest::typedListTextIsTakenUpAtTheNextPick() {
    FillFields();
    const QStringList before = SnapshotBut(*window, "cmbPower");
    TypeInto(window->control(Ctl::cmbPower), "99%");
    Press(Qt::Key_Tab);
    QCOMPARE(SnapshotBut(*window, "cmbPower"), before);
    PickWithKeyboard(Find<QComboBox>(*window, Ctl::cmbSig), 0);
    QCOMPARE(Caption(*window, Ctl::lblDescribe),
             QString("(99% power; 1% significance; two-sided test)"));
    QCOMPARE(Text(*window, Ctl::cmbPower), QString("99%"));
}

// A QLineEdit holds at most 32767 characters unless told otherwise, so a paste of 40000 would be
// cut short if that limit still applied. Pasting also avoids sending 40000 single keys.
void InputTest::textFieldsTakeTextOfAnyLength() {
    const QString longText(40000, u'7');
    QGuiApplication::clipboard()->setText(longText);
    for (const Ctl field : {Ctl::txtControl, Ctl::txtInter, Ctl::txtNum}) {
        // The click gives the field the focus, so that Ctrl+V reaches it.
        Click(window->control(field));
        Press(Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(Text(*window, field).size(), longText.size());
    }
}

// A cluster method is picked first because only those show txtNumClusters. The inputs are filled
// so that a handler emptying or calculating anything would be noticed.
void InputTest::resultFieldsAreEditableAndRunNothing() {
    PickWithMouse(Find<QComboBox>(*window, Ctl::cmbMethod), 2);
    for (const Ctl input : {Ctl::txtControl, Ctl::txtInter, Ctl::txtAve, Ctl::txtICC}) {
        TypeInto(window->control(input), "1");
    }
    for (const Ctl result : {Ctl::txtNum, Ctl::txtNumClusters}) {
        const QString name = Name(window->control(result));
        // Taken anew for each result: in the second round it holds the 123 in txtNum, which typing
        // into txtNumClusters must leave alone.
        const QStringList others = SnapshotBut(*window, name);
        TypeInto(window->control(result), "123");
        QCOMPARE(Text(*window, result), QString("123"));
        QCOMPARE(SnapshotBut(*window, name), others);
    }
}

QTEST_MAIN(InputTest)
#include "input_test.moc"
