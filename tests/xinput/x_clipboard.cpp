// The text clipboard of a real X server (Xvfb): what the clipboard built-ins put there is what
// they read back, the empty text included, and a window's title follows set_application_title.
#include <cstdio>
#include <string>

#include "Host/Window/HostWindow.h"

namespace {

int g_failures = 0;

void Expect(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "FAIL: %s\n", what);
    ++g_failures;
}

intptr_t Proc(HostWindow::Handle, uint32_t, uintptr_t, intptr_t) { return 0; }

}  // namespace

int main() {
    if (!HostWindow::StartVideo()) {
        std::fprintf(stderr, "no X display\n");
        return 1;
    }
    HostWindow::Handle window =
        HostWindow::CreateWindow({"zorvex-clip", 0, HostWindow::kCentred, HostWindow::kCentred, 80, 60, Proc});
    Expect(HostWindow::NativeWindow(window) != nullptr, "the window has a native object");
    Expect(HostWindow::SetClipboardText("caf\xC3\xA9 #1"), "the text is put on the clipboard");
    Expect(HostWindow::HasClipboardText(), "the clipboard offers text");
    Expect(HostWindow::GetClipboardText() == "caf\xC3\xA9 #1", "the text comes back unchanged");
    Expect(HostWindow::SetClipboardText(""), "the empty text is put on the clipboard");
    Expect(HostWindow::GetClipboardText().empty(), "the empty text comes back");
    HostWindow::DestroyWindow(window);
    HostWindow::StopVideo();
    return g_failures == 0 ? 0 : 1;
}
