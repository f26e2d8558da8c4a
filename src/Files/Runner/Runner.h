#pragma once
// Finding, reading and walking the game file. The file is a container: "FORM", a u32 size of
// the rest of the file, then chunks {4 tag characters, u32 payload size, payload} back to back.
#include <cstdint>
#include <string>

// The open-file dialog for any file that asks for a game when none was given: true with the
// chosen path (UTF-8, whole), false when the player picked nothing.
bool AskForGameFile(std::string* path);

// Reads options.ini and the whole game file (start-up, before the phases). A game that cannot
// be read ends the process. Always false, as its caller ignores it.
bool RunnerLoadGame();

// The pre-scan of phase "Get Resolution": string table, code table, general header (and the
// registration of the built-ins), variable references. Takes the image (a memory-manager block)
// for the rest of the run. False when the file is damaged: the start-up must end there.
bool ScanGameData(uint8_t* image, uint32_t size);

// The chunk pass of phase "Do The Work": every chunk to its reader in file order. False when a
// chunk had an unknown tag or the file is damaged.
bool LoadGameData();

// Phase "Init Graphics": the display mode of the options and the graphics device. False when
// the device could not be started.
bool InitGraphics();

// Frees the image, the debug image and the tables (shutdown).
void FreeGameData();

// Prepares the loaded game: extensions, constants, scripts, objects and rooms in that order;
// false after showing the message of the first step that failed.
bool PrepareGame();
