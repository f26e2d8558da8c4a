#pragma once
// Starting documents and programs for the execute built-ins.

// Opens an http, https or mailto address with the desktop's handler; parameters and folder are
// not used by such a handler. False for anything else or when the handler cannot start.
bool Shell_Open(const char* file, const char* parameters, const char* folder);
// Runs program with the parameters split by the Windows command-line rules, in folder (the
// current one when null or empty), never through a shell. With wait, returns only after the
// program has ended, pumping window messages every 50 ms meanwhile.
bool Shell_Execute(const char* program, const char* parameters, const char* folder, bool wait);
