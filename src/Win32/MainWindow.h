#pragma once
// The game's single top-level window and its window procedure, which turns window messages
// into input (IO_On*), resize and full-screen requests for the graphics layer, gamepad
// re-detection and the end of the run.
#include <cstdint>

#include "Host/Window/HostWindow.h"

// Creates the window (hidden) with the client size asked for, clamped to the screen, and the
// style, caption and cursor of the general header. False when the window could not be made.
bool CreateMainWindow(int width, int height);
// Destroys the main window when it still exists.
void DestroyMainWindow();
// The main window's handle; 0 before creation (the handle stays after the window is closed).
HostWindow::Handle MainWindow_Handle();
// Whether the window has the keyboard focus (initially true).
bool MainWindow_HasFocus();
// The cursor the window shows over its client area.
void MainWindow_SetCursor(HostWindow::Cursor cursor);

intptr_t MainWndProc(HostWindow::Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam);
