// The window at the screen's scale (QT_SCALE_FACTOR, or a screen of 144 or
// 192 dpi through QT_SCREEN_SCALE_FACTORS; CTest runs this suite once for
// each): every caption shows the lines it shows at 1x, no more cut off;
// Line1 and the etched Frame1 are drawn; the exit picture is drawn whole and
// smoothly enlarged; the window icon has pixels for the size asked.

#include "ui/captionlabel.h"
#include "windowtest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSet>
#include <QTest>
#include <cmath>

using calc::Ctl;
using namespace windowtest;

namespace {

const QColor kLightGreen(192, 255, 192);

// The device pixels of a widget as the screen shows them, with the window around it.
QImage DevicePixelsOf(QWidget* widget) {
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The rows (or columns) of `image` that hold a pixel other than the ground.
struct Ink {
    int top = -1, bottom = -1, left = -1, right = -1;
};
Ink InkOf(const QImage& image, const QColor& ground) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == ground) {
                continue;
            }
            if (ink.top < 0) {
                ink.top = y;
            }
            ink.bottom = y;
            ink.left = ink.left < 0 ? x : qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
        }
    }
    return ink;
}

} // namespace

class ScaleTest : public WindowTest {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { OpenFresh(); }
    void cleanup() { CloseAndCheck(); }

    void captionsAsAtOneX_data();
    void captionsAsAtOneX();
    void line();
    void etchedFrame();
    void exitPicture();
    void windowIcon();

private:
    qreal dpr = 1;
};

void ScaleTest::initTestCase() {
    dpr = QGuiApplication::primaryScreen()->devicePixelRatio();
    qInfo("device pixel ratio %g", dpr);
    // Each run of this suite is one scale; the 1x run checks the 1x window.
    QVERIFY(dpr >= 1);
}

void ScaleTest::captionsAsAtOneX_data() {
    QTest::addColumn<QStringList>("lines"); // as the 1x window shows them
    QTest::addColumn<int>("inkBottom");     // the lowest row of text at 1x, in layout pixels
    const auto row = [](const char* name, QStringList lines, int inkBottom) {
        QTest::newRow(name) << lines << inkBottom;
    };
    row("Label1", {"Vantorel"}, 21);
    row("Label2", {"Please select method"}, 15);
    row("lblBinary2",
        {"This spreadsheet is designed to calculate the number of participants required for a "
         "two-arm randomised controlled trial",
         "comparing two PROPORTIONS. The user must enter:"},
        23);
    row("lblBinary3", {"the proportion in the control group (0.2 or 0.3 etc) AND"}, 11);
    row("lblBinary4", {"the proportion in the intervention group (0.4 or 0.5 etc)"}, 11);
    row("lblNumPart", {"The number of participants required in each group is calculated with "},
        11);
    row("lblPower", {"power"}, 11);
    row("lblPerSig", {"and"}, 9);
    row("lblSig", {"significance level"}, 11);
    row("lblMethod", {"BINARY OUTCOME"}, 9);
    row("lblProp1", {"Control group proportion ="}, 11);
    row("lblProp2", {"*enter value here (eg 0.2)"}, 11);
    row("lblProp3", {"Intervention group proportion ="}, 11);
    row("lblProp4", {"*enter value here (eg 0.3)"}, 11);
    row("lblNumPerGroup", {"Number per group = "}, 11);
    row("lblDescribe", {"(80% power; 5% significance;two-sided test)"}, 11);
    row("lblLanguage", {"Regional Settings identified as:"}, 11);
    row("lblIdent", {"English (US or UK)"}, 11);
    row("lblDecimal", {"Decimals should be in the form: 0.1", "(using .)"}, 23);
}

void ScaleTest::captionsAsAtOneX() {
    QFETCH(QStringList, lines);
    QFETCH(int, inkBottom);
    auto* label = window->findChild<ui::CaptionLabel*>(QTest::currentDataTag());
    QVERIFY(label);
    // The same words on the same lines.
    QCOMPARE(label->Lines(), lines);
    // Drawn whole: clear of the label's top and bottom edges, and reaching
    // down as far as at 1x (the last line is drawn).
    const QImage image = DevicePixelsOf(label);
    const Ink ink = InkOf(image, kLightGreen);
    QVERIFY2(ink.top > 0, "the caption touches the label's top");
    QVERIFY2(ink.bottom < image.height() - 1, "the caption is cut at the label's bottom");
    QVERIFY2(
        qAbs(ink.bottom / dpr - inkBottom) <= 2,
        qPrintable(QString("lowest text at %1, at 1x %2").arg(ink.bottom / dpr).arg(inkBottom)));
}

void ScaleTest::line() {
    // Line1 runs from x 32 to 543 at y 441 (layout pixels), in the window-text colour.
    const QImage image = DevicePixelsOf(window.get());
    const QColor ink = Find(*window, Ctl::Line1)->palette().color(QPalette::WindowText);
    const auto device = [this](qreal x) { return static_cast<int>(std::floor(x * dpr)); };
    for (const qreal x : {33.0, 200.0, 542.0}) {
        int rows = 0;
        for (int y = device(440); y <= device(443); ++y) {
            rows += image.pixelColor(device(x), y) == ink;
        }
        QVERIFY2(rows >= 1, qPrintable(QString("no line at x %1").arg(x)));
        QVERIFY(rows <= qCeil(dpr));
        QCOMPARE(image.pixelColor(device(x), device(438)), kLightGreen);
        QCOMPARE(image.pixelColor(device(x), device(445)), kLightGreen);
    }
    QCOMPARE(image.pixelColor(device(30), device(441) + 1), kLightGreen);
    QCOMPARE(image.pixelColor(device(546), device(441) + 1), kLightGreen);
}

void ScaleTest::etchedFrame() {
    // Frame1 at 480, 96, 201 x 105: across each edge a dark line and a light
    // one beside it, the dark one first at the top and left, the light one
    // outside at the bottom and right.
    QWidget* frame = Find(*window, Ctl::Frame1);
    const QRgb dark = frame->palette().color(QPalette::Dark).rgb();
    const QRgb light = frame->palette().color(QPalette::Light).rgb();
    const QRgb green = kLightGreen.rgb();
    const QImage image = DevicePixelsOf(window.get());
    const auto device = [this](qreal v) { return static_cast<int>(std::floor(v * dpr)); };
    const auto across = [&](bool horizontal, qreal at, qreal from, qreal to) {
        QList<QRgb> seen; // the colours met, in order, each once in a row
        for (int i = device(from); i <= device(to); ++i) {
            const QRgb c = horizontal ? image.pixel(i, device(at)) : image.pixel(device(at), i);
            if (seen.isEmpty() || seen.last() != c) {
                seen.append(c);
            }
        }
        return seen;
    };
    const QList<QRgb> topLeft{green, dark, light, green};
    QCOMPARE(across(true, 150, 478, 486), topLeft); // left edge
    QCOMPARE(across(false, 580, 94, 102), topLeft); // top edge
    const QList<QRgb> bottomRight{green, dark, light, green};
    QCOMPARE(across(true, 150, 674, 683), bottomRight);  // right edge
    QCOMPARE(across(false, 580, 195, 203), bottomRight); // bottom edge
}

void ScaleTest::exitPicture() {
    auto* exit = Find<QPushButton>(*window, Ctl::cmdExit);
    const QImage picture =
        QImage(QStringLiteral(":/exit.ppm")).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(picture.size(), QSize(100, 25));
    const QImage face = DevicePixelsOf(exit);
    // The picture is centred on the 97 x 29 face: 100 x 25 at (-1.5, 2).
    const QRect area(qCeil(1 * dpr), qCeil(3 * dpr), qFloor(94 * dpr), qFloor(23 * dpr));
    const auto blueArrow = [](const QImage& image, const QRect& r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y) {
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                n += c.blue() > 200 && c.red() < 60 && c.green() < 60;
            }
        }
        return n;
    };
    const int sourceArrow = blueArrow(picture, picture.rect());
    QVERIFY(sourceArrow > 20);
    // Whole: all of the arrow, enlarged with the screen.
    QVERIFY2(blueArrow(face, area) >= 0.8 * sourceArrow * dpr * dpr,
             qPrintable(QString("%1 arrow pixels").arg(blueArrow(face, area))));
    if (dpr == 1) {
        // As stored, pixel for pixel.
        for (int y = 3; y < 26; ++y) {
            for (int x = 1; x < 95; ++x) {
                QCOMPARE(face.pixelColor(x, y), picture.pixelColor(x + 1, y - 2));
            }
        }
    } else {
        // Smooth: an enlargement that repeats pixels has no colour the
        // picture lacks; a smooth one blends neighbours into new ones.
        QSet<QRgb> stored;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                stored.insert(picture.pixel(x, y));
            }
        }
        int blended = 0;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            for (int x = area.left(); x <= area.right(); ++x) {
                blended += !stored.contains(face.pixel(x, y));
            }
        }
        QVERIFY2(blended > area.width() * area.height() / 10,
                 qPrintable(QString("%1 blended pixels").arg(blended)));
    }
}

void ScaleTest::windowIcon() {
    // The icon has pixels of its own at the size the screen asks for a 32 x
    // 32 icon (and the sizes around it), so nothing is enlarged.
    const QIcon icon = window->windowIcon();
    for (const int size : {16, 24, 32, 48, 64, 128}) {
        QVERIFY(icon.availableSizes().contains(QSize(size, size)));
    }
    const QPixmap pixmap = icon.pixmap(QSize(32, 32), dpr);
    QVERIFY(pixmap.width() >= qRound(32 * dpr));
}

QTEST_MAIN(ScaleTest)
#include "scale_test.moc"
