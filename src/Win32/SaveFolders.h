#pragma once
// The game path and the three folders the file and loader code use. The returned texts belong
// to this module: callers must not free them.

// The game file's absolute path (a memory-manager block), or null while no game is known.
const char* GetGamePath();
// Takes a copy of path (null forgets the game).
void SetGamePath(const char* path);

// The folder of the game file, with a trailing '/'.
const char* GetGameDirectory();
// The per-user save folder, with a trailing '/'; null when it cannot be had.
const char* GetSaveDirectory();
// The full path of the program file.
const char* GetProgramPath();
