#pragma once
// One sound of the legacy sound list: how it was described (by the game file or a file loaded at
// run time) and the slot of the device layer it plays through once loaded.
#include <cstdint>

class CStream;

class CSound {
public:
    CSound() { Clear(); }
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    // Forgets everything: kind -1, no texts, no file data, volume 1, preload set, not loaded.
    void Clear();
    // Fills the sound from its nine-word entry of the "SOND" chunk (checked against the image).
    bool LoadFromChunk(const uint8_t* entry);
    // Reads the whole file into the sound; with preload set it is loaded into the device layer.
    bool LoadFromFile(const char* file, int32_t kind, bool preload);
    // The sound's slot, loading it into the device layer first when it has none.
    int32_t GetHandle();
    // Forgets the slot; the slot itself stays used.
    void ReleaseHandle() { m_slot = -1; }
    void LoadIntoHardware();

    int32_t kind = -1;
    char* type = nullptr;      // the extension with its dot, such as ".mp3"
    char* fileName = nullptr;
    CStream* fileData = nullptr;
    bool preload = true;
    int32_t effects = 0;
    double volume = 1.0;
    double pan = 0.0;
    // The embedded sound file of the "AUDO" chunk, or none.
    const uint8_t* embedded = nullptr;
    uint32_t embeddedSize = 0;
    int32_t audioIndex = -1;

private:
    int32_t m_slot = -1;
};
