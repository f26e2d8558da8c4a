#pragma once
// The loaded game file: one image that lives for the whole run, the tables the pre-scan and the
// chunk pass find in it, and the debug information file beside it. Resources keep pointers into
// the image, so it is never moved or freed before FreeGameData.
#include <cstdint>

#include "Files/Platform/cARRAY.h"
#include "Files/Runner/GameImage.h"

class IniFile;

struct GameFile {
    GameImage image;                 // the whole file; every offset resolves against it
    uint32_t memoryFigure = 0;       // size + 128, for the debug overlay's memory bar
    char* optionsIniPath = nullptr;
    char* debugFilePath = nullptr;
    IniFile* optionsIni = nullptr;   // kept until the process ends
    bool readThroughSaveArea = false;

    // From the pre-scan.
    const uint8_t* header = nullptr;  // general header payload
    uint32_t headerSize = 0;
    const uint8_t* stringEntries = nullptr;  // STRG offsets (each at a string's length word)
    int stringCount = 0;
    const uint8_t* codeEntries = nullptr;    // CODE entry offsets
    int codeCount = 0;
    bool hasCode = false;
    GameChunk codeChunk{};                   // bytecode references must stay inside it

    // From the chunk pass.
    uint8_t* texturePageTable = nullptr;     // TPAG payload
    uint32_t texturePageTableSize = 0;

    // The debug information file and its tables (each: u32 offsets into the debug image).
    GameImage debugImage;
    const uint8_t* debugLines = nullptr;     // DBGI
    int debugLineCount = 0;
    const uint8_t* debugSources = nullptr;   // SCPT
    int debugSourceCount = 0;
    const uint8_t* debugInstances = nullptr; // INST
    int debugInstanceCount = 0;
};

extern GameFile g_GameFile;

const uint8_t* GameFile_Image();
uint32_t GameFile_Size();
