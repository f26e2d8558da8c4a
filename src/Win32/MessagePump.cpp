// The message pump and the run flag it clears.
#include "Host/Dialogs/HostDialogs.h"
#include "Host/Window/HostWindow.h"
#include "Win32/MainWindow.h"
#include "Win32/ZorvexM.h"

uint8_t RunFlag;

// The open modeless dialog is served first (its answer is posted to its request).
void PumpMessages() {
    HostDialogs::Pump();
    HostWindow::Message message;
    while (HostWindow::PeekMessage(&message)) {
        if (message.message == HostWindow::WM_QUIT) {
            RunFlag = 0;
            return;
        }
        HostWindow::DispatchMessage(message);
    }
}

void PostQuit() { HostWindow::PostMessage(MainWindow_Handle(), HostWindow::WM_QUIT, 0, 0); }
