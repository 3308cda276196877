#pragma once
// The message box of the real backend on an X display, and the one X call
// the user part needs on SDL's own connection. Kept apart from the window
// code: the X headers define names (None, Bool, Status) that clash with the
// Windows ones.
#include <string>

struct SDL_Window;

namespace win32 {

// Shows a modal box with the caption as its title, the text (lines split at
// '\n', and at spaces where the screen is too narrow: MessageBoxLayout) and
// one OK button, on a connection of its own, and returns when it
// is closed: by a click on OK, by Return or Escape (OK is the default button
// for both), or by the window manager's close. It takes the keyboard focus
// once it shows, and stays above others when topmost. The owner's window,
// when given, is its transient parent. False when no X display could be
// opened: nothing was shown.
bool ShowXMessageBox(SDL_Window* owner, const std::u16string& text, const std::u16string& caption, bool topmost);

// Waits until every event the X server has sent SDL's connection so far has
// been read (a round trip), so that the next SDL_PumpEvents sees them all.
// Does nothing when SDL does not run on X.
void SyncSdlConnection(SDL_Window* window);

} // namespace win32
