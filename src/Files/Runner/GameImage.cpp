/*
 * Checks offsets against one block of memory and gives out pointers only for ranges that fit.
 * Failed reads go through Damage, whose flag stays set until the next Set, so a caller can make
 * several reads and test Damaged() once. NextChunk also records the tag that those messages name.
 * The block is not owned here: Set and Clear only replace the pointer, and the caller frees the
 * memory.
 */
#include "Files/Runner/GameImage.h"

#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/VCL.h"

void ChunkTagText(uint32_t tag, char text[5]) {
    for (int i = 0; i < 4; ++i) {
        // The lowest byte is the first character in the file. Bytes from 128 up become '?' whether
        // char is signed or not: they fail one of the two range tests below.
        char c = char(tag >> (8 * i));
        text[i] = (c >= 32 && c < 127) ? c : '?';
    }
    text[4] = '\0';
}

void GameImage::Set(uint8_t* base, uint32_t size, const char* what) {
    m_base = base;
    // A null base gets size 0, so the range checks refuse any read of one byte or more.
    m_size = base ? size : 0;
    m_chunk = 0;
    m_damaged = false;
    m_what = what;
}

void GameImage::Clear() { Set(nullptr, 0, m_what); }

void GameImage::Damage(uint32_t offset, const char* what) {
    if (m_damaged) return;
    m_damaged = true;
    if (m_chunk) {
        char tag[5];
        ChunkTagText(m_chunk, tag);
        DebugConsole->Output("%s damaged: chunk %s, offset %u: %s\n", m_what, tag, offset, what);
    } else {
        DebugConsole->Output("%s damaged: offset %u: %s\n", m_what, offset, what);
    }
}

uint8_t* GameImage::At(uint32_t offset, uint32_t length, const char* what) {
    // Adding offset and length could wrap: 0xFFFFFFFE + 4 gives 2 and would pass.
    if (offset > m_size || length > m_size - offset) {
        Damage(offset, what);
        return nullptr;
    }
    return m_base + offset;
}

bool GameImage::Word(uint32_t offset, uint32_t* value, const char* what) {
    const uint8_t* p = At(offset, 4, what);
    if (!p) return false;
    *value = ReadU32(p);
    return true;
}

const char* GameImage::Text(uint32_t offset, const char* what) {
    if (offset == 0) return nullptr;
    // The offset is tested first so that m_size - offset cannot wrap, and the search for the end
    // stops at the image's last byte.
    if (offset >= m_size || !std::memchr(m_base + offset, 0, m_size - offset)) {
        Damage(offset, what);
        return nullptr;
    }
    return reinterpret_cast<const char*>(m_base + offset);
}

bool GameImage::TableFits(const GameChunk& chunk, int* count) {
    *count = 0;
    uint32_t entries = chunk.size >= 4 ? ReadU32(chunk.payload) : 0;
    // Sizes below 4 are refused before the subtraction can wrap. A payload of 20 bytes has room
    // for 4 entries.
    if (chunk.size < 4 || entries > (chunk.size - 4) / 4 || entries > 0x7FFFFFFFu) return false;
    *count = int(entries);
    return true;
}

const uint8_t* GameImage::Table(const GameChunk& chunk, int* count, const char* what) {
    if (!TableFits(chunk, count)) {
        Damage(OffsetOf(chunk.payload), what);
        return nullptr;
    }
    return chunk.payload + 4;
}

bool GameImage::ContainerSizeMatches() const {
    return m_base && m_size > 8 && ReadU32(m_base + 4) == m_size - 8;
}

bool GameImage::NextChunk(uint32_t* position, GameChunk* chunk) {
    uint32_t start = *position;
    if (start >= m_size) return false;
    SetChunk(0);
    if (m_size - start < 8) {
        Damage(start, "the file ends inside a chunk header");
        return false;
    }
    chunk->tag = ReadU32(m_base + start);
    chunk->offset = start;
    chunk->size = ReadU32(m_base + start + 4);
    chunk->payload = m_base + start + 8;
    SetChunk(chunk->tag);
    // At least 8 bytes are left here, so the subtraction holds. On failure *position is not moved.
    if (chunk->size > m_size - start - 8) {
        Damage(start, "the chunk's size runs past the end of the file");
        return false;
    }
    *position = start + 8 + chunk->size;
    return true;
}
