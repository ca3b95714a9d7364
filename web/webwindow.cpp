#include "webwindow.h"

#include "ui/controltable.h"

#include <emscripten/emscripten.h>
#include <string>
#include <vector>

// The page's side of the window operations (page.js). Controls cross as
// their index in calc::Ctl, texts as UTF-8.

// clang-format off
EM_JS(void, dom_add_control, (int index, const char* name, int kind, int left, int top, int width,
                              int height, const char* caption, double points, int bold, int red,
                              int green, int blue, int align, int shown, int tabIndex,
                              int inFrame), {
    VantorelDom.addControl(index, UTF8ToString(name), kind, left, top, width, height,
                           UTF8ToString(caption), points, !!bold, [red, green, blue], align,
                           !!shown, tabIndex, !!inFrame);
});
EM_JS(void, dom_add_entry, (int index, const char* text), {
    VantorelDom.addEntry(index, UTF8ToString(text));
});
EM_JS(void, dom_finish, (const char* exitToolTip), {
    VantorelDom.finish(UTF8ToString(exitToolTip));
});
EM_JS(int, dom_text_size, (int index), {
    return lengthBytesUTF8(VantorelDom.getText(index));
});
EM_JS(void, dom_copy_text, (int index, char* buffer, int size), {
    stringToUTF8(VantorelDom.getText(index), buffer, size);
});
EM_JS(void, dom_set_text, (int index, const char* text), {
    VantorelDom.setText(index, UTF8ToString(text));
});
EM_JS(int, dom_is_shown, (int index), {
    return VantorelDom.isShown(index) ? 1 : 0;
});
EM_JS(void, dom_show, (int index, int shown), {
    VantorelDom.show(index, !!shown);
});
EM_JS(void, dom_set_caption, (int index, const char* caption), {
    VantorelDom.setCaption(index, UTF8ToString(caption));
});
EM_JS(void, dom_set_accessible_name, (int index, const char* text), {
    VantorelDom.setAccessibleName(index, UTF8ToString(text));
});
EM_JS(void, dom_focus, (int index), {
    VantorelDom.focus(index);
});
EM_ASYNC_JS(int, dom_message, (const char* prompt, int yesNoCancel, const char* title), {
    return await VantorelDom.message(UTF8ToString(prompt), !!yesNoCancel, UTF8ToString(title));
});
EM_JS(void, dom_end, (), {
    VantorelDom.end();
});
// clang-format on

namespace web {

namespace {

using calc::Ctl;

int Index(Ctl control) {
    return static_cast<int>(control);
}

std::string Terminated(std::string_view text) {
    return std::string(text);
}

ui::Rgb TextColour(ui::Colour colour) {
    switch (colour) {
    case ui::Colour::Blue:
        return ui::kBlue;
    case ui::Colour::Red:
        return ui::kRed;
    case ui::Colour::Brown:
        return ui::kBrown;
    case ui::Colour::Standard:
        break;
    }
    return {0, 0, 0};
}

} // namespace

WebWindow::WebWindow() : m_form(*this) {
    for (const ui::ControlRow& row : ui::Controls()) {
        const ui::Pixels px = ui::ToPixels(row.rect);
        const ui::Rgb colour = TextColour(row.colour);
        dom_add_control(Index(row.name), Terminated(calc::ControlName(row.name)).c_str(),
                        static_cast<int>(row.kind), px.left, px.top, px.width, px.height,
                        Terminated(row.caption).c_str(), row.points, row.bold ? 1 : 0, colour.red,
                        colour.green, colour.blue, static_cast<int>(row.align), row.shown ? 1 : 0,
                        row.tabIndex, row.inFrame1 ? 1 : 0);
        for (const std::string_view entry : ui::ListEntries(row.name)) {
            dom_add_entry(Index(row.name), Terminated(entry).c_str());
        }
    }
    for (const ui::NamedBy& named : ui::kAccessibleNames) {
        UpdateAccessibleName(named.label);
    }
    dom_finish(Terminated(ui::kExitToolTip).c_str());
    dom_focus(Index(Ctl::txtControl));
}

void WebWindow::Load(std::int32_t languageId) {
    m_form.Form_Load(languageId);
}

void WebWindow::Handle(Event event, Ctl control) {
    switch (event) {
    case Event::Change:
        m_form.Change(control);
        break;
    case Event::Pick:
        if (control == Ctl::cmbMethod) {
            m_form.cmbMethod_Click();
        } else if (control == Ctl::cmbPower) {
            m_form.cmbPower_Click();
        } else if (control == Ctl::cmbSig) {
            m_form.cmbSig_Click();
        }
        break;
    case Event::Click:
        if (control == Ctl::cmdCalc) {
            m_form.cmdCalc_Click();
        } else if (control == Ctl::cmdClear) {
            m_form.cmdClear_Click();
        } else if (control == Ctl::cmdExit) {
            m_form.cmdExit_Click();
        }
        break;
    }
}

void WebWindow::UpdateAccessibleName(Ctl label) {
    for (const ui::NamedBy& named : ui::kAccessibleNames) {
        if (named.label == label) {
            const std::string caption = GetText(label);
            dom_set_accessible_name(Index(named.control),
                                    Terminated(ui::AccessibleName(caption)).c_str());
        }
    }
}

std::string WebWindow::GetText(Ctl control) const {
    const int size = dom_text_size(Index(control));
    std::vector<char> buffer(static_cast<std::size_t>(size) + 1);
    dom_copy_text(Index(control), buffer.data(), size + 1);
    return std::string(buffer.data(), static_cast<std::size_t>(size));
}

void WebWindow::SetText(Ctl control, std::string_view text) {
    // As the toolkit does: a text field's Change runs when its text changes.
    const bool changes = calc::IsTextField(control) && GetText(control) != text;
    dom_set_text(Index(control), Terminated(text).c_str());
    if (changes) {
        m_form.Change(control);
    }
}

bool WebWindow::IsShown(Ctl control) const {
    return dom_is_shown(Index(control)) != 0;
}

void WebWindow::ShowOrHide(Ctl control, bool shown) {
    dom_show(Index(control), shown ? 1 : 0);
}

void WebWindow::SetCaption(Ctl label, std::string_view caption) {
    if (ui::RowOf(label).kind == ui::Kind::Label) {
        dom_set_caption(Index(label), Terminated(caption).c_str());
        UpdateAccessibleName(label);
    }
}

void WebWindow::SetFocus(Ctl control) {
    dom_focus(Index(control)); // the page leaves the focus where it is for a hidden control
}

calc::Answer WebWindow::ShowMessage(std::string_view prompt, calc::Buttons buttons,
                                    std::optional<std::string_view> title) {
    const int answer =
        dom_message(Terminated(prompt).c_str(), buttons == calc::Buttons::YesNoCancel ? 1 : 0,
                    Terminated(title.value_or(calc::kAppTitle)).c_str());
    switch (answer) {
    case static_cast<int>(calc::Answer::Yes):
        return calc::Answer::Yes;
    case static_cast<int>(calc::Answer::No):
        return calc::Answer::No;
    case static_cast<int>(calc::Answer::Cancel):
        return calc::Answer::Cancel;
    default:
        return calc::Answer::Ok;
    }
}

void WebWindow::CloseWindow() {
    dom_end();
}

} // namespace web
