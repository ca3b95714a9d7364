/*
 * Drives the window with simulated mouse and key events and reads back what it shows. OpenFresh
 * starts the message box watcher and then opens the window; the test clicks, types and picks
 * entries; CloseAndCheck destroys the window and then judges what the watcher saw. Keys go to
 * whichever widget holds the keyboard, so the helpers depend on the window being active. Helpers
 * that time out only print a warning, leaving the test's own checks to fail.
 */
#include "windowtest.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace windowtest {

using calc::Ctl;

// Load runs before show, so the window first appears with its captions written. The caller owns
// the window, and destroying the pointer closes it.
std::unique_ptr<ui::Main> OpenWindow(std::int32_t languageId) {
    auto window = std::make_unique<ui::Main>();
    window->Load(languageId);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the window did not become active");
    }
    return window;
}

QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString Name(const QWidget* widget) {
    return widget ? widget->objectName() : QString();
}

QString FocusName() {
    return Name(QApplication::focusWidget());
}

void Click(QWidget* widget) {
    QTest::mouseMove(widget);
    QTest::mouseClick(widget, Qt::LeftButton);
}

// A null widget makes QTest send the key to the current receiver, an open popup list included. The
// cast is needed to choose between the QWidget and QWindow overloads.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(static_cast<QWidget*>(nullptr), key, modifiers);
}

void TypeText(const QString& text) {
    QTest::keyClicks(static_cast<QWidget*>(nullptr), text);
}

// Selecting all first makes the typed text replace the old. With an empty text nothing is typed,
// and the old contents stay, selected.
void TypeInto(QWidget* field, const QString& text) {
    Click(field);
    Press(Qt::Key_A, Qt::ControlModifier);
    TypeText(text);
}

namespace {

// The list closes, and what its closing queued (the window's activation) is
// handled before the next key, as it would be before a user's next key.
void WaitUntilClosed(QComboBox* list) {
    QWidget* popup = list->view()->window();
    if (!QTest::qWaitFor([popup] { return !popup->isVisible(); })) {
        qWarning("the list did not close");
    }
    QCoreApplication::processEvents();
}

// Asks the style where the arrow is, because clicking the text part of an editable list only
// places the cursor and does not open it.
QRect ArrowOf(QComboBox* list) {
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.subControls = QStyle::SC_All;
    return list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                         list);
}

} // namespace

void PickWithMouse(QComboBox* list, int entry) {
    const QPoint arrow = ArrowOf(list).center();
    QTest::mouseMove(list, arrow);
    QTest::mouseClick(list, Qt::LeftButton, Qt::NoModifier, arrow);
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitForWindowExposed(view->window())) {
        qWarning("the list did not open");
        return;
    }
    // The rectangle is in viewport coordinates, so the mouse events below go to the viewport and
    // not to the view.
    const QPoint item = view->visualRect(view->model()->index(entry, 0)).center();
    // A user moves the mouse to the entry before clicking it.
    QTest::mouseMove(view->viewport(), item);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, item);
    WaitUntilClosed(list);
}

void PickWithKeyboard(QComboBox* list, int entry) {
    list->setFocus(Qt::TabFocusReason);
    Press(Qt::Key_Down, Qt::AltModifier);
    QAbstractItemView* view = list->view();
    if (!QTest::qWaitForWindowExposed(view->window())) {
        qWarning("the list did not open");
        return;
    }
    // At most one of the loops runs: from row 0 to entry 2 takes two Downs, from row 3 to entry 1
    // two Ups.
    const int from = view->currentIndex().row();
    for (int i = from; i < entry; ++i) {
        Press(Qt::Key_Down);
    }
    for (int i = from; i > entry; --i) {
        Press(Qt::Key_Up);
    }
    Press(Qt::Key_Return);
    WaitUntilClosed(list);
}

QStringList Snapshot(const ui::Main& window) {
    QStringList lines;
    for (std::size_t i = 0; i < calc::kControlCount; ++i) {
        const QWidget* widget = window.control(static_cast<Ctl>(i));
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(widget)) {
            text = label->text();
        } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
            text = field->text();
        } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
            QStringList entries;
            for (int e = 0; e < list->count(); ++e) {
                entries << list->itemText(e);
            }
            text = list->currentText() + " [" + entries.join('|') + ']';
        } else if (const auto* button = qobject_cast<const QPushButton*>(widget)) {
            text = button->text();
        }
        // Filling all three places in one call keeps a percent sign in the text, as in "80%", from
        // being read as another place marker.
        lines << QStringLiteral("%1 %2 \"%3\"")
                     .arg(Name(widget), widget->isHidden() ? "hidden" : "shown", text);
    }
    lines << QStringLiteral("window %1").arg(window.isVisible() ? "open" : "closed");
    return lines;
}

MessageBoxes::MessageBoxes() {
    // A modal box runs its own event loop while the test waits inside the click that opened it.
    // The timer still fires in that loop, which lets Poll answer the box.
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &MessageBoxes::Poll);
    m_timer.start();
}

void MessageBoxes::Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || !modal->isVisible()) {
        return;
    }
    auto* box = qobject_cast<QMessageBox*>(modal);
    // An unplanned window is counted and closed, as leaving it open would block the test for good.
    if (box == nullptr || m_answers.empty()) {
        ++m_unexpected;
        qWarning("unexpected modal window \"%s\": %s", qPrintable(modal->windowTitle()),
                 box ? qPrintable(box->text()) : "");
        modal->close();
        return;
    }
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    if (QPushButton* button = box->defaultButton()) {
        defaultButton = box->standardButton(button);
    }
    // Recorded before the click, while the box is certain to exist still.
    m_seen.append(
        {box->windowTitle(), box->text(), box->icon(), box->standardButtons(), defaultButton});
    const QMessageBox::StandardButton answer = m_answers.front();
    m_answers.pop_front();
    QAbstractButton* button = box->button(answer);
    if (button == nullptr) {
        ++m_unexpected;
        qWarning("the box \"%s\" has not the expected button", qPrintable(box->text()));
        box->close();
        return;
    }
    QTest::mouseClick(button, Qt::LeftButton);
}

void WindowTest::OpenFresh(std::int32_t languageId) {
    // The watcher starts first, so a box raised while the window loads is handled too.
    boxes = std::make_unique<MessageBoxes>();
    window = OpenWindow(languageId);
}

void WindowTest::CloseAndCheck() {
    window.reset();
    // Results are copied out and the watcher destroyed before the checks, because a failed check
    // returns at once and would leave it running.
    const int unexpected = boxes->unexpected();
    const bool answered = boxes->allAnswered();
    boxes.reset();
    QCOMPARE(unexpected, 0);
    QVERIFY(answered);
}

} // namespace windowtest
