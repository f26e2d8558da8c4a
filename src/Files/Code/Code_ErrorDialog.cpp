#include <thread>

#include "Files/Code/Code_Error.h"
#include "Files/Debug/Dialog.h"
#include "Win32/ZorvexM.h"

void ErrorDialog_Init() { ErrorDialogRecord = SErrorDialogRecord(); }

// The window gets a moment to settle (and redraw after leaving full screen) before the dialog
// takes over.
int ErrorDialog_Show() {
    for (int i = 0; i < 2; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        PumpMessages();
    }
    return Dialog_ErrorModal(ErrorDialogRecord.text.c_str(), ErrorDialogRecord.canIgnore);
}
