/*
 * Switches the window to a method's captions and controls.
 */
#include "layouts.h"

namespace ui {

void ApplyLayout(calc::Window& window, calc::Method method) {
    // Indexes the caption arrays unchecked, so the value must be below kLayoutCount.
    const auto column = static_cast<std::size_t>(method);
    for (const CaptionRow& row : kLayoutCaptions) {
        window.SetCaption(row.label, row.caption[column]);
    }
    for (const VisibilityRow& row : kLayoutVisibility) {
        window.ShowOrHide(row.control, calc::Takes(method, row.input));
    }
}

} // namespace ui
