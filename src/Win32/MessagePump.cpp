// The message pump, the run flag it clears, and the close requests that stop the loading.
#include "Files/Debug/DebugForm.h"
#include "Host/Dialogs/HostDialogs.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

uint8_t RunFlag;

namespace {

bool g_loading;
bool g_quitSeen;

}  // namespace

// The open modeless dialog is served first (its answer is posted to its request). In debug mode
// the debug form sees each message before its window.
void PumpMessages() {
    HostDialogs::Pump();
    HostWindow::Message message;
    while (HostWindow::PeekMessage(&message)) {
        if (message.message == HostWindow::WM_QUIT) {
            RunFlag = 0;
            g_quitSeen = true;
            return;
        }
        if (DebugForm && DebugForm->PreTranslateMessage(message)) continue;
        HostWindow::DispatchMessage(message);
    }
}

void Loading_Begin() {
    g_loading = true;
    g_quitSeen = false;
}

void Loading_End() { g_loading = false; }

bool CloseRequested() {
    if (!g_loading) return false;
    PumpMessages();
    return g_quitSeen;
}

void PostQuit() { HostWindow::PostMessage(MainWindow_Handle(), HostWindow::WM_QUIT, 0, 0); }
