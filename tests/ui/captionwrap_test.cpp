// The wrapping of label captions at blanks, a pure function of the text, the
// width and the width of each piece (here one unit per character).

#include "ui/captionlabel.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QTest>

// Runs ui::WrapAtBlanks over a table of texts, widths and line limits and compares the lines it
// returns with the expected ones. Qt Test pairs the _data slot with the slot of the same name and
// runs the test once for each row. The measuring function passed in counts characters, so an
// expected break can be checked by counting.
class CaptionWrapTest : public QObject {
    Q_OBJECT

private slots:
    void wrapAtBlanks_data();
    void wrapAtBlanks();
};

void CaptionWrapTest::wrapAtBlanks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width"); // in characters: every character is one unit wide
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("fits") << "abc def" << 7 << 9 << QStringList{"abc def"};
    QTest::newRow("breaks at the blank") << "abc def" << 6 << 9 << QStringList{"abc", "def"};
    QTest::newRow("not after a hyphen") << "ab two-arm" << 7 << 9 << QStringList{"ab", "two-arm"};
    QTest::newRow("blanks at a break are dropped")
        << "aa   bb cc" << 4 << 9 << QStringList{"aa", "bb", "cc"};
    QTest::newRow("last line keeps its trailing blank")
        << "Number per group = " << 30 << 9 << QStringList{"Number per group = "};
    // The text is four units long, yet stays whole at width 3: the blank at its end is not
    // counted.
    QTest::newRow("a trailing blank takes no room") << "abc " << 3 << 9 << QStringList{"abc "};
    QTest::newRow("leading blanks stay") << "  ab" << 5 << 9 << QStringList{"  ab"};
    // The word is cut into 3 + 3 + 2 characters; "gh ij" would need 5 units, so "ij" starts a new
    // line.
    QTest::newRow("a long word is broken")
        << "abcdefgh ij" << 3 << 9 << QStringList{"abc", "def", "gh", "ij"};
    // What is left after the last allowed line, here "c d", is dropped and not joined to it.
    QTest::newRow("at most maxLines") << "a b c d" << 1 << 2 << QStringList{"a", "b"};
    QTest::newRow("empty") << "" << 5 << 9 << QStringList{};
}

void CaptionWrapTest::wrapAtBlanks() {
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(int, maxLines);
    QFETCH(QStringList, lines);
    const QList<QStringView> wrapped = ui::WrapAtBlanks(
        text, width, maxLines, [](QStringView piece) { return qreal(piece.size()); });
    QStringList actual;
    for (const QStringView line : wrapped) {
        actual << line.toString();
    }
    QCOMPARE(actual, lines);
}

QTEST_APPLESS_MAIN(CaptionWrapTest)
#include "captionwrap_test.moc"
