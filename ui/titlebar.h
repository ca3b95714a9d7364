#pragma once
// The title bar that the window asks of an X11 window manager: the title
// only. Qt turns the window flags into the Motif window manager hints, but
// for a title without buttons it gives only the function hints (move and
// resize) and leaves the decoration hints out; managers that read the
// decorations (openbox, for one) then draw the window menu and the
// minimise, maximise and close buttons. This gives both: the functions move
// and resize, the decorations border and title.
//
// Managers differ in what they make of it: metacity draws the title only;
// xfwm4 draws the title and its shade button; openbox reads the decorations
// as all or nothing and keeps its window menu and buttons. Alt+F4 still
// closes the window under most; the toolkit then closes it, which ends the
// program, as for any close the platform requests.

class QWidget;

namespace ui {

// Sets the hints on the window's native X11 window; does nothing on other
// platforms or before the native window exists. Call it again whenever the
// toolkit may have set its own hints (after a change of the window flags).
void AskForTitleOnly(QWidget* window);

} // namespace ui
