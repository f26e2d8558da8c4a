#pragma once
// The game window's platform side: the parts of the window layer every subsystem may reach.

namespace HostWindow {

// A modal box with an OK button over the game window. Without a window (a headless run)
// the text goes to standard error instead. Returns 1, the answer of the OK button.
int ShowMessageBox(const char* text, const char* caption);

// The game window's caption; empty while there is no window.
const char* Caption();
void SetCaption(const char* caption);

}  // namespace HostWindow
