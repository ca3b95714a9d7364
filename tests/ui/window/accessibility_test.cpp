// What a screen reader is told about the real window: every field, list and
// button has a name, taken from the label that names it and kept in step
// when a method layout rewrites that label.

#include "windowtest.h"

#include <QAccessible>
#include <QTest>

using calc::Ctl;
using namespace windowtest;

namespace {

// The name a screen reader says for a control: its accessible name, or for a
// list on Linux, where the name is the list's text, the name of the label
// that the control is labelled by.
QString AccessibleName(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    if (!iface) {
        return QStringLiteral("<no interface>");
    }
    if (iface->role() == QAccessible::ComboBox) {
        const auto labels = iface->relations(QAccessible::Label);
        return labels.size() == 1 ? labels.front().first->text(QAccessible::Name)
                                  : QStringLiteral("<%1 labels>").arg(labels.size());
    }
    return iface->text(QAccessible::Name);
}

QAccessible::Role AccessibleRole(QWidget* widget) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
    return iface ? iface->role() : QAccessible::NoRole;
}

} // namespace

class AccessibilityTest : public WindowTest {
    Q_OBJECT

private slots:
    void init() { OpenFresh(); }
    void cleanup() { CloseAndCheck(); }

    void everyControlIsNamedAtStartUp_data() {
        QTest::addColumn<int>("control");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("role");
        const auto row = [](Ctl c, const char* name, QAccessible::Role role) {
            QTest::newRow(name) << static_cast<int>(c) << QString::fromUtf8(name)
                                << static_cast<int>(role);
        };
        const auto text = QAccessible::EditableText;
        row(Ctl::txtControl, "Control group proportion", text);
        row(Ctl::txtInter, "Intervention group proportion", text);
        row(Ctl::txtsd, "Standard deviation", text);
        row(Ctl::txtAve, "Average cluster size", text);
        row(Ctl::txtICC, "Intracluster coefficient (ICC)", text);
        row(Ctl::txtNum, "Number per group", text);
        row(Ctl::txtNumClusters, "Number of clusters per group", text);
        row(Ctl::cmbMethod, "Please select method", QAccessible::ComboBox);
        row(Ctl::cmbPower, "power", QAccessible::ComboBox);
        row(Ctl::cmbSig, "significance level", QAccessible::ComboBox);
        row(Ctl::cmdCalc, "Calculate", QAccessible::Button);
        row(Ctl::cmdClear, "Clear Values", QAccessible::Button);
        row(Ctl::cmdExit, "Exit Program", QAccessible::Button);
    }
    void everyControlIsNamedAtStartUp() {
        QFETCH(int, control);
        QFETCH(QString, name);
        QFETCH(int, role);
        QWidget* widget = Find(*window, static_cast<Ctl>(control));
        QCOMPARE(AccessibleName(widget), name);
        QCOMPARE(static_cast<int>(AccessibleRole(widget)), role);
    }

    void namesFollowTheMethodLayout() {
        auto* method = Find<QComboBox>(*window, Ctl::cmbMethod);
        PickWithMouse(method, 3); // cluster sample (continuous)
        QCOMPARE(AccessibleName(Find(*window, Ctl::txtControl)),
                 QStringLiteral("Minimum difference detectable"));
        QCOMPARE(AccessibleName(Find(*window, Ctl::txtNum)),
                 QStringLiteral("Unadjusted sample size"));
        PickWithMouse(method, 0); // binary outcome
        QCOMPARE(AccessibleName(Find(*window, Ctl::txtControl)),
                 QStringLiteral("Control group proportion"));
        QCOMPARE(AccessibleName(Find(*window, Ctl::txtNum)), QStringLiteral("Number per group"));
    }
};

QTEST_MAIN(AccessibilityTest)
#include "accessibility_test.moc"
