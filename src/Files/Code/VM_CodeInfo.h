#pragma once
// What a running code carries besides its bytecode: the names and lines the error report, the
// debugger and stepping give. Every code object is one; a run and every call frame hold a
// pointer to the one of their code.
#include "Files/Code/VM_Buffer.h"

struct VMCodeInfo {
    char* name = nullptr;            // owned compile name, or the entry's name in the image
    VMBuffer* debugInfo = nullptr;   // {code offset, source position} pairs, or null
    const char* vmSource = nullptr;  // text for line numbers: a private copy once compiled
};
