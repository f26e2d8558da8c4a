/*
 * Holds an INI document as linked lists of sections and keys, which are read and edited in memory.
 * Open fills them from a file through Parse, and LoadFromString does so from a text. New entries
 * go to the front and searches start there, so the latest of several equal names is the one found.
 * Edits only set m_dirty; Serialise turns the lists back into text and writes the file when the
 * flag is set. The destructor frees everything without writing, so Serialise must run before it
 * for edits to be kept.
 */
#include "Files/Base/IniFile.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

bool IsLineBlank(char c) { return c == ' ' || c == '\t'; }

char* CopyRange(const char* text, int64_t from, int64_t to) {
    std::string range(text + from, static_cast<size_t>(to - from));
    return String_Duplicate(range.c_str());
}

// Moves i past blanks, line ends and comments; sets crossed when a line feed was passed.
void SkipSpace(const char* t, int64_t n, int64_t& i, bool& crossed) {
    while (i < n) {
        char c = t[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '\n') {
            // A comment is skipped only up to its line feed, so a line that ends in a comment
            // passes through here and sets crossed too.
            crossed = true;
            ++i;
        } else if (c == '#' || c == ';') {
            while (i < n && t[i] != '\n') ++i;
        } else {
            break;
        }
    }
}

void SkipLine(const char* t, int64_t n, int64_t& i) {
    while (i < n && t[i] != '\n') ++i;
}

// True when only blanks, then a line end, a comment or the end of the text follow i.
bool LineEndsAfter(const char* t, int64_t n, int64_t i) {
    while (i < n && IsLineBlank(t[i])) ++i;
    return i >= n || t[i] == '\r' || t[i] == '\n' || t[i] == '#' || t[i] == ';';
}

// A value needs quotes when reading it back unquoted would change it; an empty value unquoted
// would read as a key without a value, which is dropped.
bool NeedsQuotes(const char* value) {
    size_t length = std::strlen(value);
    if (length == 0) return true;
    return IsLineBlank(value[0]) || IsLineBlank(value[length - 1]) || value[0] == '"' || value[0] == '\'' ||
           std::strpbrk(value, "#;\r\n") != nullptr;
}

void FreeKeys(IniFile::Key* key) {
    while (key) {
        // Read before the delete, because the key that holds the link is about to go.
        IniFile::Key* next = key->next;
        MemoryManager::Free(key->name);
        MemoryManager::Free(key->value);
        delete key;
        key = next;
    }
}

}  // namespace

IniFile::IniFile() = default;

IniFile* IniFile::Open(const char* name, bool read) {
    auto* document = new IniFile;
    document->m_fileName = String_Duplicate(name);
    // Without a name the document lives in memory only, and Serialise has no file to write.
    if (!name) return document;
    int size = 0;
    char* block = static_cast<char*>(LoadSave_SaveFileExists(name) ? LoadSave_ReadSaveFile(name, &size)
                                                                   : LoadSave_ReadBundleFile(name, &size));
    // A missing file gives an empty document that keeps its name, so a later write can create the
    // file.
    if (!block) return document;
    // Decides only whether the text is echoed to the console; the document is parsed either way.
    if (read) {
        std::string text(block, static_cast<size_t>(size));
        DebugConsole->Output("%s file contents: %s\n", name, text.c_str());
    }
    document->Parse(block, size);
    MemoryManager::Free(block);
    return document;
}

IniFile::~IniFile() {
    while (m_sections) {
        Section* next = m_sections->next;
        FreeKeys(m_sections->keys);
        MemoryManager::Free(m_sections->name);
        delete m_sections;
        m_sections = next;
    }
    MemoryManager::Free(m_fileName);
}

void IniFile::LoadFromString(const char* text) {
    // Adds to what is already loaded, with the new sections found first. It does not set m_dirty,
    // so this alone causes no write.
    if (text) Parse(text, static_cast<int64_t>(std::strlen(text)));
}

void IniFile::Parse(const char* t, int64_t n) {
    int64_t i = 0;
    // Skips a UTF-8 byte order mark. Left in, it would count as text before the first section, and
    // a '[' inside a comment on the first line would then be taken for a header.
    if (n >= 3 && static_cast<uint8_t>(t[0]) == 0xEF && static_cast<uint8_t>(t[1]) == 0xBB &&
        static_cast<uint8_t>(t[2]) == 0xBF)
        i = 3;
    Section* current = nullptr;
    while (true) {
        bool crossed = false;
        SkipSpace(t, n, i, crossed);
        if (i >= n) break;
        if (t[i] == '[') {
            int64_t end = i + 1;
            while (end < n && t[end] != ']') ++end;
            // Without a closing bracket the name runs to the end of the text and the parse ends
            // with this section.
            current = new Section{m_sections, nullptr, CopyRange(t, i + 1, end)};
            m_sections = current;
            i = end < n ? end + 1 : n;
            continue;
        }
        if (!current) {
            // Everything before the first section header is ignored.
            while (i < n && t[i] != '[') ++i;
            continue;
        }
        int64_t equals = i;
        while (equals < n && t[equals] != '=') ++equals;
        if (equals >= n) break;
        int64_t nameEnd = equals;
        while (nameEnd > i && std::strchr(" \t\r\n#;", t[nameEnd - 1])) --nameEnd;
        int64_t nameStart = i;
        i = equals + 1;
        crossed = false;
        SkipSpace(t, n, i, crossed);
        // SkipSpace has already moved i to the next text, so the loop goes on from there: in "a=",
        // line feed, "b=2" only b is kept.
        if (crossed) continue;  // no value on the key's line: the key is dropped

        int64_t start = i, end = i;
        bool closed = false;
        if (i < n && (t[i] == '"' || t[i] == '\'')) {
            char quote = t[i];
            start = end = i + 1;
            while (end < n && t[end] != quote && t[end] != '\r' && t[end] != '\n') ++end;
            if (end < n && t[end] != quote) {
                // A quoted value may hold line breaks when its closing quote ends a later line.
                int64_t close = end;
                while (close < n && t[close] != quote) ++close;
                // The later quote counts only if nothing but blanks or a comment follows it on its
                // line. Otherwise the value stops at the end of the first line and the next line
                // is parsed by itself.
                if (close < n && LineEndsAfter(t, n, close + 1)) end = close;
            }
            closed = end < n && t[end] == quote;
            i = end;
            // Whatever follows the closing quote on its line is ignored.
            if (closed) SkipLine(t, n, i);
        } else {
            while (end < n && !std::strchr("#;\r\n", t[end])) ++end;
            i = end;
        }
        // Blanks inside a closed pair of quotes belong to the value; an unquoted or unclosed value
        // loses those at its end.
        if (!closed)
            while (end > start && IsLineBlank(t[end - 1])) --end;
        current->keys = new Key{current->keys, CopyRange(t, nameStart, nameEnd), CopyRange(t, start, end)};
    }
}

IniFile::Section* IniFile::FindSection(const char* name) const {
    if (!name) return nullptr;
    for (Section* section = m_sections; section; section = section->next)
        if (std::strcmp(section->name, name) == 0) return section;
    return nullptr;
}

IniFile::Key* IniFile::FindKey(const char* section, const char* key) const {
    Section* found = FindSection(section);
    if (!found || !key) return nullptr;
    for (Key* entry = found->keys; entry; entry = entry->next)
        if (std::strcmp(entry->name, key) == 0) return entry;
    return nullptr;
}

int IniFile::ReadInt(const char* section, const char* key, int def) const {
    Key* found = FindKey(section, key);
    // The default stands in for a missing key only. A value that does not start with a number
    // gives 0, and "12abc" gives 12.
    return found && found->value ? std::atoi(found->value) : def;
}

const char* IniFile::ReadString(const char* section, const char* key, const char* def) const {
    Key* found = FindKey(section, key);
    // The text still belongs to the document and is valid until the key is written again or
    // deleted, or the document is destroyed.
    return found && found->value ? found->value : def;
}

bool IniFile::WriteString(const char* section, const char* key, const char* value) {
    // Set before the command test, so a flush request writes the file even when nothing was edited
    // before it.
    m_dirty = true;
    if (section && std::strcmp(section, "SYSTEM_COMMAND") == 0) {
        // This section name is a command channel and is never stored here. The flush runs
        // Serialise for its write and drops the returned text.
        if (key && value && std::strcmp(key, "INI_FILE_FLUSH") == 0 && std::strcmp(value, "NOW") == 0)
            MemoryManager::Free(Serialise());
        return true;
    }
    if (!section || !key) return false;
    Key* found = FindKey(section, key);
    if (!found) {
        Section* owner = FindSection(section);
        if (!owner) {
            owner = new Section{m_sections, nullptr, String_Duplicate(section)};
            m_sections = owner;
        }
        found = new Key{owner->keys, String_Duplicate(key), nullptr};
        owner->keys = found;
    }
    MemoryManager::Free(found->value);
    found->value = String_Duplicate(value ? value : "");
    return true;
}

bool IniFile::DeleteKey(const char* section, const char* key) {
    Section* owner = FindSection(section);
    if (!owner || !key) return false;
    // link is the address of the pointer that leads to the key, so the first key is unlinked in
    // the same way as the others.
    for (Key** link = &owner->keys; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, key) == 0) {
            Key* gone = *link;
            *link = gone->next;
            // FreeKeys follows next to the end of the chain, so without this cut the keys behind
            // the deleted one would be freed as well.
            gone->next = nullptr;
            FreeKeys(gone);
            m_dirty = true;
            return true;
        }
    }
    return false;
}

bool IniFile::DeleteSection(const char* section) {
    if (!section) return false;
    // Removes the first match only; an older section of the same name is then the one found.
    for (Section** link = &m_sections; *link; link = &(*link)->next) {
        if (std::strcmp((*link)->name, section) == 0) {
            Section* gone = *link;
            *link = gone->next;
            FreeKeys(gone->keys);
            MemoryManager::Free(gone->name);
            delete gone;
            m_dirty = true;
            return true;
        }
    }
    return false;
}

char* IniFile::Serialise() {
    std::string text;
    for (Section* section = m_sections; section; section = section->next) {
        text += "[";
        text += section->name;
        text += "]\r\n";
        for (Key* key = section->keys; key; key = key->next) {
            const char* value = key->value ? key->value : "";
            text += key->name;
            text += "=";
            if (NeedsQuotes(value)) {
                // A value that holds a double quote is wrapped in single quotes, because Parse
                // ends a value at the first quote of the kind that opened it.
                char quote = std::strchr(value, '"') ? '\'' : '"';
                text += quote;
                text += value;
                text += quote;
            } else {
                text += value;
            }
            text += "\r\n";
        }
    }
    if (m_dirty) {
        // A document without a file name counts as written. After a failed write m_dirty stays
        // set, so the next call tries again.
        bool written = !m_fileName || LoadSave_WriteSaveFile(m_fileName, text.data(), static_cast<int>(text.size()));
        if (written)
            m_dirty = false;
        else
            DebugConsole->Output("Unable to write %s\n", m_fileName);
    }
    // Returned whether or not a write took place; the caller owns the block and has to free it.
    return String_Duplicate(text.c_str());
}
