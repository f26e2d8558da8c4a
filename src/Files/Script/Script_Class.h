#pragma once
// A script: a named piece of game code called by function index 100,000 + its script index or
// through script_execute. Its code comes from a CODE entry or from its source text.
#include <cstdint>

class CCode;

class CScript {
public:
    CScript() = default;
    virtual ~CScript();
    CScript(const CScript&) = delete;
    CScript& operator=(const CScript&) = delete;

    // Fills the script from its SCPT entry {name offset, CODE index or source offset}; false
    // when the entry points outside the image.
    bool LoadFromChunk(const uint8_t* entry);
    // Builds the code object: from the CODE entry, or compiled from the source as "Script.%s".
    bool Compile();
    CCode* GetCode() const { return m_code; }
    const char* GetName() const { return m_name; }
    // The source text, or an empty text.
    const char* GetText() const;

private:
    CCode* m_code = nullptr;
    char* m_source = nullptr;  // owned copy (files without compiled code)
    int32_t m_codeIndex = -1;  // files with compiled code
    const char* m_name = nullptr;  // in the game file image
};
