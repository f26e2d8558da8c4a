#pragma once
// Writes game files (and debug information files): the container, chunks in the order they are
// begun, and offsets that are all from the start of the file. Texts go to one pool that the
// string table chunk ("STRG") holds: a name written with NameRef points at its characters, a
// table entry at its length word. Offsets to things written later go through labels.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "GameWriter/Assembler.h"

class GameFileWriter {
public:
    GameFileWriter();

    void BeginChunk(const char* tag);  // four characters
    void EndChunk();                    // writes the chunk's payload size
    uint32_t Position() const { return uint32_t(m_bytes.size()); }

    void U8(uint8_t value) { m_bytes.push_back(value); }
    void U32(uint32_t value);
    void I32(int32_t value) { U32(uint32_t(value)); }
    void U64(uint64_t value);
    void Bytes(const void* data, size_t size);
    void PatchU32(uint32_t at, uint32_t value);

    // The offset of a text's characters in the string table; null writes 0.
    void NameRef(const char* text);
    // The index of a text in the string table.
    uint32_t StringIndex(const std::string& text);
    // A NUL-terminated text written here (outside the string table); returns its offset.
    uint32_t InlineText(const std::string& text);

    // Offsets to positions known later.
    int NewLabel();
    void Bind(int label);
    void LabelRef(int label);

    // A list payload body: count, then one label reference per entry (label -1 writes 0, an
    // empty slot). The caller binds each label where its entry is written.
    void ListOfLabels(const std::vector<int>& labels);
    // Begins a chunk that lists resources: a label for each present one (-1 for an empty slot),
    // written as its list. The caller binds each present resource's label where it writes it.
    template <class Spec>
    std::vector<int> BeginListChunk(const char* tag, const std::vector<Spec>& resources) {
        std::vector<int> labels;
        for (const Spec& resource : resources) labels.push_back(resource.present ? NewLabel() : -1);
        BeginChunk(tag);
        ListOfLabels(labels);
        return labels;
    }

    // "CODE": one entry per (name, code); the references are kept for the two chunks below.
    void WriteCode(const std::vector<std::pair<std::string, Assembly>>& entries);
    // "VARI" and "FUNC": one record per name in order of first use, chained through the code.
    void WriteVariables();
    void WriteFunctions();
    // "STRG" with every text pooled so far; texts pooled later are an error.
    void WriteStrings();

    // The finished file: STRG is added when it was not written, labels are resolved and the
    // container's size word is set. Aborts on a label never bound or a text pooled too late.
    std::vector<uint8_t> Finish();

private:
    struct Fixup {
        uint32_t at;
        int label;
        uint32_t addend;
    };
    struct Chain {
        std::string name;
        std::vector<uint32_t> instructions;  // file offsets in order
    };
    int PooledLabel(const std::string& text);
    void AddToChain(std::vector<Chain>& chains, const std::string& name, uint32_t at);
    void WriteChains(const char* tag, const std::vector<Chain>& chains);

    std::vector<uint8_t> m_bytes;
    uint32_t m_chunkStart = 0;
    bool m_inChunk = false;
    std::vector<int64_t> m_labels;  // -1 while unbound
    std::vector<Fixup> m_fixups;
    std::vector<std::pair<std::string, int>> m_pool;  // text, label of its length word
    bool m_stringsWritten = false;
    std::vector<Chain> m_variables;
    std::vector<Chain> m_functions;
};
