/*
 * Fills a sound from its game-file entry or from a file on disk, then gives it a slot in the
 * device layer. Both loaders begin with Clear, so a failed load leaves kind at -1, for which
 * LoadIntoHardware allocates nothing. The slot number in m_slot is the handle: a preloaded file
 * gets it at once, otherwise GetHandle loads the sound on first use.
 */
#include "Files/Sound/Sound_Class.h"

#include <cstring>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/IO/LoadSave.h"
#include "Files/Runner/GameFile.h"
#include "Files/Sound/Sound_Slots.h"
#include "Files/Support/Support_Stream.h"
#include "Files/Support/Win32/Support_FileM.h"
#include "Platform/MemoryManager.h"

namespace {

// Clear frees these texts, so the sound must own copies; a null text stays null.
char* CopyText(const char* text) { return text ? String_Duplicate(text) : nullptr; }

}  // namespace

CSound::~CSound() { Clear(); }

void CSound::Clear() {
    kind = -1;
    MemoryManager::Free(type);
    MemoryManager::Free(fileName);
    type = nullptr;
    fileName = nullptr;
    volume = 1.0;
    effects = 0;
    pan = 0.0;
    preload = true;
    delete fileData;
    fileData = nullptr;
    m_slot = -1;
}

bool CSound::LoadFromChunk(const uint8_t* entry) {
    Clear();
    GameImage& image = g_GameFile.image;
    const char* typeText = image.Text(ReadU32(entry + 8), "a sound's type lies outside the file");
    const char* fileText = image.Text(ReadU32(entry + 12), "a sound's file name lies outside the file");
    if (image.Damaged()) return false;
    kind = int32_t(ReadU32(entry + 4));
    type = CopyText(typeText);
    fileName = CopyText(fileText);
    effects = int32_t(ReadU32(entry + 16));
    volume = ReadF32(entry + 20);
    pan = ReadF32(entry + 24);
    preload = ReadU32(entry + 28) != 0;
    audioIndex = int32_t(ReadU32(entry + 32));
    return true;
}

bool CSound::LoadFromFile(const char* file, int32_t newKind, bool newPreload) {
    Clear();
    // The file is looked for where the stream reads it from.
    if (!file || !LoadSave_FileExists(file)) return false;
    type = File_ExtractExt(file);
    fileName = File_ExtractName(file);
    fileData = new CStream();
    fileData->LoadFromFile(file, 0);
    kind = newKind;
    preload = newPreload;
    if (preload) LoadIntoHardware();
    return true;
}

int32_t CSound::GetHandle() {
    if (m_slot == -1) LoadIntoHardware();
    return m_slot;
}

void CSound::LoadIntoHardware() {
    // The first four characters are compared, case included. An .mp3 of kind 0 is not music here:
    // it goes on and has its bytes loaded as a sample.
    bool mp3 = type && std::strncmp(type, ".mp3", 4) == 0;
    if (kind != 0 && mp3) {
        // Music plays from its own file; kind 2 joins kinds 1 and 3 here.
        m_slot = Sound_AllocSlotFromData(nullptr, 0, kind);
        return;
    }
    if (kind >= 0 && kind != 3) {
        if (embedded) m_slot = Sound_AllocSlotFromData(embedded, embeddedSize, kind);
        else if (fileData) m_slot = Sound_AllocSlotFromStream(fileData, kind);
        else return;
    } else if (kind == 3) {
        m_slot = Sound_AllocSlotFromData(nullptr, 0, kind);
    }
    // Kind 3 arrives with a slot but no sample, and its volume then goes to the music player.
    if (m_slot >= 0) Sound_SetVolume(m_slot, float(volume), 0);
}
