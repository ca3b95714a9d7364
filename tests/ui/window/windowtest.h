#pragma once
// Helpers for the widget tests: they open the real window on the offscreen
// platform and drive it with real key and mouse events, as a user would.
//
// MessageBoxes answers the boxes a test expects by clicking a button of the
// real QMessageBox, and closes any box it does not expect, counting it, so
// that a modal box never hangs a test.

#include "calc/controls.h"
#include "ui/mainwindow.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

namespace windowtest {

// A fresh window after Load with the given language, shown and active.
std::unique_ptr<ui::Main> OpenWindow(std::int32_t languageId = 1033);

template <typename T = QWidget> T* Find(const ui::Main& window, calc::Ctl c) {
    return qobject_cast<T*>(window.control(c));
}

QString Name(const QWidget* widget);

// One of the program's texts (UTF-8) as a QString.
QString Q(std::string_view text);

// The control that has the keyboard focus, by name ("" for none).
QString FocusName();

// Clicks the middle of a control, as a user moving the mouse there would.
void Click(QWidget* widget);

// Clicks into a field (or a list's text part) and types the text with key
// events; whatever the field held is selected first and typed over.
void TypeInto(QWidget* field, const QString& text);

// Sends key presses to whatever has the focus, as the keyboard does.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
void TypeText(const QString& text);

// Opens a list with a click on its arrow and picks an entry with the mouse.
void PickWithMouse(QComboBox* list, int entry);
// Opens a list with Alt+Down and picks an entry with the arrow keys and Return.
void PickWithKeyboard(QComboBox* list, int entry);

// Everything a user sees of the window, one line per control: its text or
// caption (a list's text and entries) and whether it is shown.
QStringList Snapshot(const ui::Main& window);

struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton;
};

class MessageBoxes : public QObject {
public:
    MessageBoxes();

    // The next box is answered with this button.
    void Expect(QMessageBox::StandardButton answer) { m_answers.push_back(answer); }

    const QList<SeenBox>& seen() const { return m_seen; }
    int unexpected() const { return m_unexpected; }
    bool allAnswered() const { return m_answers.empty(); }
    void clear() { m_seen.clear(); }

private:
    void Poll();

    QTimer m_timer;
    std::deque<QMessageBox::StandardButton> m_answers;
    QList<SeenBox> m_seen;
    int m_unexpected = 0;
};

// The base of the widget test classes: each test's init() opens a fresh
// window with a watcher for its message boxes, and cleanup() closes it and
// fails the test if a box came that the test did not expect, or an expected
// one did not come.
class WindowTest : public QObject {
protected:
    void OpenFresh(std::int32_t languageId = 1033);
    void CloseAndCheck();

    std::unique_ptr<MessageBoxes> boxes;
    std::unique_ptr<ui::Main> window;
};

} // namespace windowtest
