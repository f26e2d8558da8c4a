/*
 * Builds the file front to back in one byte vector and fills in forward offsets at the end.
 * LabelRef and NameRef leave a zero word and a fixup, Bind records where a target landed, and
 * Finish joins the two. Texts gather in a pool without duplicates until WriteStrings lays them
 * out. WriteCode must come before WriteVariables and WriteFunctions, which list the references it
 * collected.
 */
#include "GameWriter/GameFileWriter.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Code/Code_Bytecode.h"

namespace {

// Ends the process, so the checks that call it need no error path.
[[noreturn]] void Misuse(const char* what) {
    std::fprintf(stderr, "GameFileWriter: %s\n", what);
    std::abort();
}

}  // namespace

GameFileWriter::GameFileWriter() {
    Bytes("FORM", 4);
    U32(0);
}

void GameFileWriter::BeginChunk(const char* tag) {
    if (m_inChunk) Misuse("chunk begun inside a chunk");
    Bytes(tag, 4);
    // This is the position of the size word, not of the payload, so EndChunk takes off 4 more: a
    // size word at 12 and an end at 36 give 20.
    m_chunkStart = Position();
    U32(0);
    m_inChunk = true;
}

void GameFileWriter::EndChunk() {
    if (!m_inChunk) Misuse("chunk ended outside a chunk");
    PatchU32(m_chunkStart, Position() - m_chunkStart - 4);
    m_inChunk = false;
}

void GameFileWriter::U32(uint32_t value) {
    // Low byte first: 0x0D00 becomes 00 0D 00 00.
    for (int i = 0; i < 4; ++i) m_bytes.push_back(uint8_t(value >> (8 * i)));
}

void GameFileWriter::U64(uint64_t value) {
    U32(uint32_t(value));
    U32(uint32_t(value >> 32));
}

void GameFileWriter::Bytes(const void* data, size_t size) {
    auto p = static_cast<const uint8_t*>(data);
    m_bytes.insert(m_bytes.end(), p, p + size);
}

// Overwrites four bytes that are already there, so at + 4 must not pass the end.
void GameFileWriter::PatchU32(uint32_t at, uint32_t value) { WriteU32(m_bytes.data() + at, value); }

int GameFileWriter::NewLabel() {
    m_labels.push_back(-1);
    return int(m_labels.size()) - 1;
}

void GameFileWriter::Bind(int label) { m_labels[size_t(label)] = Position(); }

void GameFileWriter::LabelRef(int label) {
    if (label < 0) {
        U32(0);
        return;
    }
    m_fixups.push_back({Position(), label, 0});
    U32(0);
}

// New texts go at the back, so an index from StringIndex stays valid as the pool grows. A text
// already pooled can still be referenced after the string table is written.
int GameFileWriter::PooledLabel(const std::string& text) {
    for (const auto& [pooled, label] : m_pool)
        if (pooled == text) return label;
    if (m_stringsWritten) Misuse("text pooled after the string table was written");
    m_pool.emplace_back(text, NewLabel());
    return m_pool.back().second;
}

void GameFileWriter::NameRef(const char* text) {
    if (!text) {
        U32(0);
        return;
    }
    // The label marks the length word, and the addend 4 skips it: a text bound at 300 gives 304.
    m_fixups.push_back({Position(), PooledLabel(text), 4});
    U32(0);
}

uint32_t GameFileWriter::StringIndex(const std::string& text) {
    PooledLabel(text);
    for (size_t i = 0; i < m_pool.size(); ++i)
        if (m_pool[i].first == text) return uint32_t(i);
    return 0;
}

uint32_t GameFileWriter::InlineText(const std::string& text) {
    uint32_t at = Position();
    // The extra byte is the terminator that c_str() supplies.
    Bytes(text.c_str(), text.size() + 1);
    return at;
}

void GameFileWriter::ListOfLabels(const std::vector<int>& labels) {
    U32(uint32_t(labels.size()));
    for (int label : labels) LabelRef(label);
}

void GameFileWriter::AddToChain(std::vector<Chain>& chains, const std::string& name, uint32_t at) {
    for (Chain& chain : chains) {
        if (chain.name == name) {
            chain.instructions.push_back(at);
            return;
        }
    }
    // A chain starts with one offset and is never empty, which lets WriteChains take front().
    chains.push_back({name, {at}});
}

void GameFileWriter::WriteCode(const std::vector<std::pair<std::string, Assembly>>& entries) {
    std::vector<int> labels;
    for (size_t i = 0; i < entries.size(); ++i) labels.push_back(NewLabel());
    BeginChunk("CODE");
    ListOfLabels(labels);
    for (size_t i = 0; i < entries.size(); ++i) {
        const auto& [name, code] = entries[i];
        Bind(labels[i]);
        NameRef(name.c_str());
        U32(uint32_t(code.bytes.size()));
        uint32_t start = Position();
        Bytes(code.bytes.data(), code.bytes.size());
        for (const AsmReference& reference : code.references) {
            // The operand is the word 4 bytes after the instruction's start, so the patches go to
            // at + 4.
            uint32_t at = start + reference.offset;
            if (reference.kind == AsmReferenceKind::String) PatchU32(at + 4, StringIndex(reference.name));
            else AddToChain(reference.kind == AsmReferenceKind::Variable ? m_variables : m_functions,
                            reference.name, at);
        }
    }
    EndChunk();
    // Each reference's operand tells the distance to the next reference of the same name.
    for (const Chain& chain : m_variables) {
        // References at 120, 180 and 260 get the distances 60 and 80; the last keeps its operand
        // as assembled. Linking waits until all entries are in, since a chain can run from one
        // into the next.
        for (size_t i = 0; i + 1 < chain.instructions.size(); ++i) {
            uint32_t at = chain.instructions[i];
            // The flag bits share the word with the distance and must survive the patch.
            uint32_t flags = ReadU32(m_bytes.data() + at + 4) & kVarRefFlagsMask;
            PatchU32(at + 4, flags | ((chain.instructions[i + 1] - at) & kVarRefIdMask));
        }
    }
    for (const Chain& chain : m_functions)
        for (size_t i = 0; i + 1 < chain.instructions.size(); ++i)
            PatchU32(chain.instructions[i] + 4, chain.instructions[i + 1] - chain.instructions[i]);
}

void GameFileWriter::WriteChains(const char* tag, const std::vector<Chain>& chains) {
    BeginChunk(tag);
    for (const Chain& chain : chains) {
        NameRef(chain.name.c_str());
        U32(uint32_t(chain.instructions.size()));
        U32(chain.instructions.front());
    }
    EndChunk();
}

void GameFileWriter::WriteVariables() { WriteChains("VARI", m_variables); }
void GameFileWriter::WriteFunctions() { WriteChains("FUNC", m_functions); }

void GameFileWriter::WriteStrings() {
    BeginChunk("STRG");
    U32(uint32_t(m_pool.size()));
    std::vector<uint32_t> slots;
    for (size_t i = 0; i < m_pool.size(); ++i) {
        slots.push_back(Position());
        U32(0);
    }
    for (size_t i = 0; i < m_pool.size(); ++i) {
        PatchU32(slots[i], Position());
        Bind(m_pool[i].second);
        // The length leaves out the terminator: "abc" stores 3 and takes 8 bytes in all.
        U32(uint32_t(m_pool[i].first.size()));
        Bytes(m_pool[i].first.c_str(), m_pool[i].first.size() + 1);
    }
    EndChunk();
    m_stringsWritten = true;
}

std::vector<uint8_t> GameFileWriter::Finish() {
    if (m_inChunk) Misuse("file finished inside a chunk");
    // Has to run before the fixups, because it binds the labels of the pooled texts.
    if (!m_stringsWritten && !m_pool.empty()) WriteStrings();
    for (const Fixup& fixup : m_fixups) {
        int64_t target = m_labels[size_t(fixup.label)];
        if (target < 0) Misuse("label never bound");
        PatchU32(fixup.at, uint32_t(target) + fixup.addend);
    }
    // The size leaves out the first 8 bytes, the FORM tag and this word.
    PatchU32(4, Position() - 8);
    return m_bytes;
}
