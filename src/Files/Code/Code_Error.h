#pragma once
// The run-time error path as far as values, variables and built-ins need it: a fatal error of a
// built-in or a value operation is reported and ends the process, unless error reports are
// quiet (the debugger evaluating a watch), where it only marks the run as failed.
#include "Files/Base/VCL.h"

// An error has been recorded for the code being run.
extern bool Code_ErrorFlag;
// Set while the debugger evaluates a watch: nothing is shown or logged, errors stop the run only.
extern bool Code_QuietErrors;
// Set by the first fatal error; every later report is ignored.
extern bool Code_ErrorsOff;

// Logs the error text; a fatal one stops every later report.
void Code_ReportError(const char* message, bool fatal);
// Formats the message (at most 1,023 characters), reports it as fatal and ends the process with
// a failure exit status; when errors are quiet it sets Code_ErrorFlag and returns instead.
void Code_RuntimeError(const char* format, ...) ZX_PRINTF(1, 2);
