#include "Files/Code/Code_Error.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

bool Code_ErrorFlag = false;
bool Code_QuietErrors = false;
bool Code_ErrorsOff = false;

void Code_ReportError(const char* message, bool fatal) {
    if (Code_ErrorsOff) return;
    if (!Code_QuietErrors) ProgramConsole->Output("ERROR!!! :: %s\n", message ? message : "");
    if (fatal) Code_ErrorsOff = true;
}

void Code_RuntimeError(const char* format, ...) {
    if (Code_QuietErrors) {
        Code_ErrorFlag = true;
        return;
    }
    char message[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(message, sizeof message, format, args);
    va_end(args);
    Code_ReportError(message, true);
    std::exit(EXIT_FAILURE);
}
