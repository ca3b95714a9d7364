// Benchmark: one click of Calculate on the real window, from the mouse event
// to the result written in its field, for the worked example (293) and the
// cluster example (586 and 29). Run it by hand for figures:
//   QT_QPA_PLATFORM=offscreen build/test/tests/ui/window/calculate_bench
// CTest runs it once (-iterations 1) only to keep it working.

#include "windowtest.h"

#include <QPushButton>
#include <QTest>

using calc::Ctl;
using namespace windowtest;

class CalculateBench : public WindowTest {
    Q_OBJECT

private slots:
    void init() { OpenFresh(); }
    void cleanup() { CloseAndCheck(); }

    void binaryOutcome() {
        TypeInto(Find(*window, Ctl::txtControl), QStringLiteral("0.2"));
        TypeInto(Find(*window, Ctl::txtInter), QStringLiteral("0.3"));
        ClickCalculateRepeatedly();
        QCOMPARE(Find<QLineEdit>(*window, Ctl::txtNum)->text(), QStringLiteral("293"));
    }

    void clusterBinary() {
        PickWithMouse(Find<QComboBox>(*window, Ctl::cmbMethod), 2);
        TypeInto(Find(*window, Ctl::txtControl), QStringLiteral("0.2"));
        TypeInto(Find(*window, Ctl::txtInter), QStringLiteral("0.3"));
        TypeInto(Find(*window, Ctl::txtAve), QStringLiteral("20"));
        TypeInto(Find(*window, Ctl::txtICC), QStringLiteral("0.05"));
        ClickCalculateRepeatedly();
        QCOMPARE(Find<QLineEdit>(*window, Ctl::txtNum)->text(), QStringLiteral("586"));
        QCOMPARE(Find<QLineEdit>(*window, Ctl::txtNumClusters)->text(), QStringLiteral("29"));
    }

private:
    // The result field is emptied before each click (a result field has no
    // Change handling), so every click validates, computes and writes anew.
    void ClickCalculateRepeatedly() {
        auto* result = Find<QLineEdit>(*window, Ctl::txtNum);
        auto* calculate = Find<QPushButton>(*window, Ctl::cmdCalc);
        QBENCHMARK {
            result->clear();
            QTest::mouseClick(calculate, Qt::LeftButton);
        }
    }
};

QTEST_MAIN(CalculateBench)
#include "calculate_bench.moc"
