#pragma once
// Main, the program's one window: the controls of the control table as Qt
// widgets, and the window operations of calc::Window carried out on them.
//
// Main owns the widgets and a ui::MainForm, which holds the calculator state
// and all event handlers. Main only forwards the handled events to the form
// (Load, the Clicks of the lists and buttons, the Change of the input
// fields); the form acts on the window through the window operations.
// Building the window raises no handler. Texts cross the seam as UTF-8.

#include "calc/controls.h"
#include "calc/window.h"
#include "ui/mainform.h"

#include <QWidget>
#include <array>
#include <cstdint>

namespace ui {

class Main : public QWidget, public calc::Window {
    Q_OBJECT

public:
    // Builds the window with its start-up layout, centred on the screen,
    // with the focus set to go to txtControl. It is not shown yet.
    explicit Main(QWidget* parent = nullptr);
    ~Main() override;

    // The Load event: the regional-settings test with the user's default
    // language from the operating system, or with the given identifier.
    // Run it once, before the window is first shown.
    void Load();
    void Load(std::int32_t languageId);

    const MainForm& form() const { return m_form; }
    QWidget* control(calc::Ctl c) const { return m_controls[static_cast<std::size_t>(c)]; }

    std::string GetText(calc::Ctl control) const override;
    void SetText(calc::Ctl control, std::string_view text) override;
    bool IsShown(calc::Ctl control) const override;
    void ShowOrHide(calc::Ctl control, bool shown) override;
    void SetCaption(calc::Ctl label, std::string_view caption) override;
    void SetFocus(calc::Ctl control) override;
    calc::Answer ShowMessage(std::string_view prompt, calc::Buttons buttons,
                             std::optional<std::string_view> title) override;
    void CloseWindow() override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    void BuildControls();
    void SetTabOrder();
    void WireEvents();
    void Centre();
    void CentreWithFrame();
    // Names the control that `label` names for assistive technology after its caption.
    void UpdateAccessibleName(calc::Ctl label);

    std::array<QWidget*, calc::kControlCount> m_controls{};
    MainForm m_form;
    bool m_painted = false;
    bool m_centredWithFrame = false;
};

} // namespace ui
