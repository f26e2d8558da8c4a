#pragma once
// The file stream of the script file functions, the digests and game_load: the whole file held
// in memory from the open, and written back to the save area at the close when it was opened
// for writing.
#include <cstdint>

#include "Files/Support/Support_Stream.h"

struct LoadSave_Stream {
    CStream buffer;        // the file's bytes; its position is the stream's position
    int64_t used = 0;      // bytes the file holds: what was read plus what was written past it
    bool text = false;     // opened with "t"
    char* path = nullptr;  // the caller's path, kept only for writing back
    bool writeBack = false;
};

// Mode letters anywhere in mode: "r" read, "w" write, "a" read, write and append, "+" write,
// "t" text (a UTF-8 byte-order mark is then skipped). Reading tries the game folder first, then
// the save area. Null when only reading and the file is in neither place.
LoadSave_Stream* LoadSave_FOpen(const char* path, const char* mode);
// A read-only stream over a copy of the bytes, as a file opened for reading would give them
// ("t": a UTF-8 byte-order mark is skipped).
LoadSave_Stream* LoadSave_OpenBytes(const void* data, int64_t size, bool text);
// Writes the file back when it was opened for writing and frees the stream. False when that
// write was refused or failed (the stream is freed either way).
bool LoadSave_FClose(LoadSave_Stream* stream);
int64_t LoadSave_FTell(LoadSave_Stream* stream);
// origin 0 from the start, 1 from the position, 2 from the end; returns the position.
int64_t LoadSave_FSeek(LoadSave_Stream* stream, int64_t offset, int origin);
bool LoadSave_FEof(LoadSave_Stream* stream);
// At the end, or at a CR or LF byte; the position does not move.
bool LoadSave_FEoln(LoadSave_Stream* stream);
// The byte at the position (0 to 255); at or past the end 0xFF, and the position still moves.
int LoadSave_FGetC(LoadSave_Stream* stream);
// Skips white space and reads a decimal number (sign, digits, point, exponent) in the "C" form;
// returns the characters of the number (0, value 0, nothing moved past the blanks, for none).
int LoadSave_FReadReal(LoadSave_Stream* stream, double* value);
// Copies size * count bytes from the position; returns the bytes copied.
int64_t LoadSave_FRead(void* memory, int64_t size, int64_t count, LoadSave_Stream* stream);
// Writes size * count bytes at the position, growing the file; returns the bytes written.
int64_t LoadSave_FWrite(const void* memory, int64_t size, int64_t count, LoadSave_Stream* stream);
