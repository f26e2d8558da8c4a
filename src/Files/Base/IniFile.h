#pragma once
// One INI document in memory: "options.ini", "Debug.ini" and the files of the ini_* built-ins.
// Parsing is lenient and reports nothing; the document is written back to the save area when it
// has changed and is rendered. Sections and keys are kept newest first, so a lookup finds the
// entry nearest the front when a name occurs twice. Names compare exactly (case-sensitive).
#include <cstdint>

class IniFile {
public:
    struct Key {
        Key* next;
        char* name;
        char* value;  // never null after a write
    };
    struct Section {
        Section* next;
        Key* keys;
        char* name;
    };

    // An empty document with no name.
    IniFile();
    // A document named name holding the file's contents (save area first, then the game
    // bundle); with read set the text is echoed on the debug console. A missing file gives an
    // empty document.
    static IniFile* Open(const char* name, bool read);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Parses text into the document (ini_open_from_string).
    void LoadFromString(const char* text);

    Section* FindSection(const char* name) const;
    Key* FindKey(const char* section, const char* key) const;
    // The value converted like atoi, or def when absent.
    int ReadInt(const char* section, const char* key, int def) const;
    // The stored value (owned by the document) or def.
    const char* ReadString(const char* section, const char* key, const char* def) const;

    // Section "SYSTEM_COMMAND" is a command channel: key "INI_FILE_FLUSH" with value "NOW" writes
    // the document at once. A null section or key fails.
    bool WriteString(const char* section, const char* key, const char* value);
    bool DeleteKey(const char* section, const char* key);
    bool DeleteSection(const char* section);

    // Renders the document as text (a new block the caller frees) and, when it has changed and
    // has a name, writes it to the save area. Values that would not read back as written are
    // quoted. A failed write keeps the document marked changed.
    char* Serialise();

    bool IsDirty() const { return m_dirty; }

private:
    void Parse(const char* text, int64_t length);

    char* m_fileName = nullptr;
    Section* m_sections = nullptr;
    bool m_dirty = false;
};
