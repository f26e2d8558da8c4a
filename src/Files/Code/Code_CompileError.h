#pragma once
// The first error of a compilation or of a tree-interpreter run, with its place in the source.
#include <cstdint>

// What the compiler passes and the tree interpreter know of the code they work on.
struct CodeText {
    const char* source;  // may be null
    int32_t kind;        // 1 program, 2 expression, 3 constant
};

// The recorded text of the first compile or run error, or null.
extern char* Code_ErrorText;

// Records the first error: a program gives "Error in code at line %d:\n   %s\n\nat position %d: %s",
// anything else "Error in expression: %s\n position %d: %s". Later errors are dropped while
// Code_ErrorFlag is set.
void Code_FormatCompileError(const CodeText& code, int32_t position, const char* message);
