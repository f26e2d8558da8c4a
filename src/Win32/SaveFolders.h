#pragma once
// The game path and the three folders the file and loader code use. The returned texts belong
// to this module: callers must not free them.

// The game file's absolute path (a memory-manager block), or null while no game is known.
const char* GetGamePath();
// Takes a copy of path (null forgets the game).
void SetGamePath(const char* path);

// The folder of the game file, with a trailing '/'.
const char* GetGameDirectory();
// The per-user save folder, with a trailing '/': the game's folder under the local data folder
// ($XDG_DATA_HOME), or under the roaming one ($XDG_CONFIG_HOME) when the game asks for it;
// null when neither can be had. The folder is not created here.
const char* GetSaveDirectory();
// The full path of the program file.
const char* GetProgramPath();

// Names the save folder after the game (from the game file's header) and picks the roaming
// data folder when roaming is set. A name that is empty, "." or ".." keeps the default
// "zorvex"; separators in it become '_', so the folder is always one level deep.
void SetSaveFolderName(const char* name, bool roaming);
