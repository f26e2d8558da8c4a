#pragma once
// Script-level errors: the first error of the code being compiled or run, the error text with
// its event header and the script call stack, the error dialog, the console log, and the stop
// of the game after a fatal error.
#include <string>

#include "Files/Base/VCL.h"

// An error has been recorded for the code being compiled or run (its text: Code_ErrorText of
// Code_CompileError.h).
extern bool Code_ErrorFlag;
// Set while the debugger evaluates a watch: nothing is shown or logged, errors stop the run only.
extern bool Code_QuietErrors;
// Set by the first fatal error; every later report is ignored.
extern bool Code_ErrorsOff;
// Set by a fatal run-time error (of an instruction, a built-in or a value operation): no more
// game code runs, the game ends through the shutdown sequence and the process exit status says
// failure.
extern bool Code_RunStopped;
// The window messages pumped inside a long run (every 4,096 loop rounds or branches): a close
// request that arrives meanwhile (the window's close button, Ctrl+C, SIGTERM) stops the game's
// code as a fatal error does, so that a game stuck in a loop still ends.
void Code_PumpMessagesDuringRun();
// error_last and error_occurred.
extern char* Code_LastError;
extern bool Code_ErrorOccurred;
// Errors are shown in the error dialog and the variables dumped ("-noerrors" clears it).
extern bool Code_ShowErrors;

// Builds the error text (event header, line, call stack) and logs it; the entry point for every
// script-level error.
void Code_ReportError(const char* message, bool fatal);
// Set by the shader code right before it reports a compile error: the next report is headed
// for that shader's stage and name instead of the current event.
void Code_SetShaderContext(const char* shaderName, bool fragment);
// Shows or logs an error text and applies its consequences (a fatal one stops the game). Full
// screen is left first and the input state is cleared.
void Code_LogError(const char* text, bool fatal);
// A fatal error of a built-in or a value operation: formatted (at most 1,023 characters),
// reported as fatal, and the game's code stops (Code_RunStopped). When errors are quiet it only
// sets Code_ErrorFlag; the caller goes on with its default.
void Code_RuntimeError(const char* format, ...) ZX_PRINTF(1, 2);
void Code_RuntimeErrorV(const char* format, va_list args);

// Shows the error in the dialog (or hands it to the debugger); true when the user chose Abort.
bool Code_ShowErrorDialog(const char* text, bool canIgnore);
// The text as the dialog shows it: a rule of 43 '_', CR LF line ends (a CR LF or LF CR pair is
// one break), tabs as 7 spaces.
std::string Code_ErrorDialogText(const char* text);

// What the dialog shows: the text and whether Ignore is offered.
struct SErrorDialogRecord {
    std::string text;
    bool canIgnore = false;
};
extern SErrorDialogRecord ErrorDialogRecord;
// Start-up ("Create Error Form"): the record starts empty for every run.
void ErrorDialog_Init();
// Runs the modal error dialog over ErrorDialogRecord; 1 for Abort, 0 for Ignore.
int ErrorDialog_Show();
