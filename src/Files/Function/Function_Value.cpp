#include "Files/Function/Function_Value.h"

#include <cstdarg>
#include <string>

#include "Files/Code/Code_Arguments.h"
#include "Files/Code/Code_Error.h"

void Function_ReportError(bool fatal, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = FormatText(format, args);
    va_end(args);
    Code_ReportError(message.c_str(), fatal);
}
