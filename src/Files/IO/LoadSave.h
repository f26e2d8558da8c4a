#pragma once
// File access under the save-area rules. Games name files relative to the game or absolutely;
// reads come from the game's folder (or a file the player picked in an open dialog), writes go
// only to the per-user save area (or a place the player picked in a save dialog).
#include <string>

// Where to read a game file from; empty when the path is refused (every open of it then fails).
std::string LoadSave_ResolveReadPath(const char* path);
// Where to write (or read back) a save-area file; empty, with the refusal on the debug console,
// when the path would leave the save area.
std::string LoadSave_ResolveSavePath(const char* path);

// The working folder that games see as working_directory (the game's folder with its trailing
// separator); null or empty leaves it unset.
void LoadSave_SetWorkingDirectory(const char* folder);
const char* LoadSave_GetWorkingDirectory();
// Full paths the player chose in an open or a save dialog; both lists only grow.
void LoadSave_AddOpenName(const char* path);
void LoadSave_AddSaveName(const char* path);

// The whole file at exactly path as a memory-manager block (1 byte for an empty file) with its
// size in *size; null, *size untouched, when it is not a readable regular file.
void* LoadSave_ReadFile(const char* path, int* size);
void* LoadSave_ReadBundleFile(const char* path, int* size);
void* LoadSave_ReadSaveFile(const char* path, int* size);
bool LoadSave_BundleFileExists(const char* path);
bool LoadSave_SaveFileExists(const char* path);
// In the save area or the game's folder: where a stream's file is read from.
bool LoadSave_FileExists(const char* path);
// Where an existing file is read from: its save-area path when the file is there, else its
// game-folder path when it is there; otherwise the save-area path (orSave) or empty.
std::string LoadSave_ResolveExisting(const char* path, bool orSave);
// The save-area path a file is written at, its folders created. With keep, a file found only in
// the game's folder is first copied there so its content carries on. Empty when refused.
std::string LoadSave_ResolveWritable(const char* path, bool keep);
// Writes the whole file into the save area, creating its folders first. The old file is
// replaced only once the new one is complete; false when anything failed.
bool LoadSave_WriteSaveFile(const char* path, const void* data, int size);
// Writes the whole file to exactly path (the caller resolved it); a failure is reported on
// standard error as "_WriteFile: <reason>".
bool _WriteFile(const char* path, const void* data, int size);
