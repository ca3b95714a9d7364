#pragma once
// The title bar that the window asks of an X11 window manager: the title
// only. Qt turns the window flags into the Motif window manager hints, but
// for a title without buttons it gives only the function hints (move and
// resize) and leaves the decoration hints out; managers that read the
// decorations (openbox, for one) then draw the window menu and the
// minimise, maximise and close buttons. This gives both: the functions move
// and resize, the decorations border and title.
//
// A manager may still offer a close (xfwm4 and openbox keep their close
// button, and Alt+F4 works everywhere); the toolkit then closes the window,
// which ends the program, as for any close the platform requests.

class QWidget;

namespace ui {

// Sets the hints on the window's native X11 window; does nothing on other
// platforms or before the native window exists. Call it again whenever the
// toolkit may have set its own hints (after a change of the window flags).
void AskForTitleOnly(QWidget* window);

} // namespace ui
