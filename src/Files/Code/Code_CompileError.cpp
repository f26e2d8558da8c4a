/*
 * Builds the error text for compiling and tree runs, turning a byte position in the source into a
 * line and column. Code_ErrorFlag guards the single stored text: whoever handles an error must
 * clear the flag before another can be recorded.
 */
#include "Files/Code/Code_CompileError.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Platform/MemoryManager.h"

char* Code_ErrorText = nullptr;

void Code_FormatCompileError(const CodeText& code, int32_t position, const char* message) {
    if (Code_ErrorFlag) return;
    Code_ErrorFlag = true;
    MemoryManager::Free(Code_ErrorText);
    Code_ErrorText = nullptr;

    const char* source = code.source ? code.source : "";
    int32_t length = int32_t(std::strlen(source));
    // Positions outside the text are pulled to its ends, so with 10 bytes of source a position of
    // 99 becomes 10 and the scans below stay in bounds.
    if (position < 0) position = 0;
    if (position > length) position = length;

    // For the source "a\nbc" and position 3, line becomes 2, lineStart 2 and column 1, which is
    // printed as position 2.
    int line = 1;
    int32_t lineStart = 0;
    for (int32_t i = 0; i < position; ++i) {
        if (source[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    // Columns count characters: UTF-8 continuation bytes and carriage returns do not.
    int column = 0;
    for (int32_t i = lineStart; i < position; ++i) {
        unsigned char c = static_cast<unsigned char>(source[i]);
        if (c != '\r' && (c & 0xC0) != 0x80) ++column;
    }
    const char* lineEnd = std::strchr(source + lineStart, '\n');
    std::string lineText(source + lineStart, lineEnd ? size_t(lineEnd - (source + lineStart)) : std::strlen(source + lineStart));

    if (!message) message = "";
    std::string text;
    char number[32];
    if (code.kind == 1) {
        std::snprintf(number, sizeof number, "%d", line);
        text = std::string("Error in code at line ") + number + ":\n   " + lineText + "\n\nat position ";
    } else {
        text = std::string("Error in expression: ") + source + "\n position ";
    }
    std::snprintf(number, sizeof number, "%d", column + 1);
    text += number;
    text += ": ";
    text += message;
    Code_ErrorText = String_Duplicate(text.c_str());
}
