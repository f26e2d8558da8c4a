#pragma once
// The maps the listener queries give to scripts.
#include <cstdint>

struct AudioMapEntry {
    const char* key;
    double real;
    const char* text;  // wins over the real when given
};

// A new map of the entries in order; its handle, or -1.
int32_t Audio_BuildMap(const AudioMapEntry* entries, int32_t count);
