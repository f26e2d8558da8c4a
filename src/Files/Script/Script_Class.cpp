/*
 * Keeps one script in the form that g_GameFile.hasCode selects, a code index or an owned copy of
 * its source, and builds its code object from that. LoadFromChunk has to run before Compile. Both
 * raise Script_Generation before deleting the old code, as the destructor does, so that no
 * remembered callee outlives it.
 */
#include "Files/Script/Script_Class.h"

#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Class.h"
#include "Files/Runner/GameFile.h"
#include "Files/Script/Script_Main.h"
#include "Platform/MemoryManager.h"

CScript::~CScript() {
    ++Script_Generation;
    delete m_code;
    MemoryManager::Free(m_source);
}

bool CScript::LoadFromChunk(const uint8_t* entry) {
    GameImage& image = g_GameFile.image;
    ++Script_Generation;
    delete m_code;
    // Both pointers are cleared because the early returns below would otherwise leave them on
    // freed memory.
    m_code = nullptr;
    MemoryManager::Free(m_source);
    m_source = nullptr;
    m_name = image.Text(ReadU32(entry), "a script's name lies outside the file");
    if (!m_name) return false;
    uint32_t word = ReadU32(entry + 4);
    if (g_GameFile.hasCode) {
        m_codeIndex = int32_t(word);
        return true;
    }
    // Offset 0 means a script without source, which is no error.
    if (word == 0) return true;
    const char* text = image.Text(word, "a script's source text lies outside the file");
    if (!text) return false;
    m_source = String_Duplicate(text);
    return true;
}

bool CScript::Compile() {
    ++Script_Generation;
    delete m_code;
    if (g_GameFile.hasCode) {
        m_code = new CCode(m_codeIndex, false);
        return true;
    }
    m_code = new CCode(m_source, false);
    if (!m_source) return true;
    std::string name = std::string("Script.") + (m_name ? m_name : "");
    return m_code->Compile(name.c_str());
}

const char* CScript::GetText() const { return m_source ? m_source : ""; }
