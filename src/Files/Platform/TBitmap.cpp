// TBitmap: the image block is made on the first lock, with its headers written for the size
// and format of that moment.
#include "Files/Platform/TBitmap.h"

#include <cstring>

#include "Files/Base/LittleEndian.h"
#include "Platform/MemoryManager.h"

namespace {

int BitsPerPixel(int format) {
    static constexpr int kBits[] = {32, 1, 4, 8, 15, 16, 24, 32};
    // Entry 0 is a filler, as formats count from 1; anything outside 1 to 7 counts as 32 bits.
    return format >= 1 && format <= 7 ? kBits[format] : 32;
}

// Reverse of BitsPerPixel, with unknown depths treated as format 7.
int FormatOfBits(int bits) {
    switch (bits) {
        case 1: return 1;
        case 4: return 2;
        case 8: return 3;
        case 15: return 4;
        case 16: return 5;
        case 24: return 6;
        default: return 7;
    }
}

}  // namespace

IBitmap* TBitmap::Create() { return new TBitmap; }

TBitmap::~TBitmap() { MemoryManager::Free(m_block); }

// Bytes per row without padding: a 24-bit row of 5 pixels takes 15 bytes, not 16.
int TBitmap::Stride(int format, int width) {
    switch (format) {
        case 1: return width / 8;
        case 2: return width / 2;
        case 3: return width;
        case 4:
        case 5: return 2 * width;
        case 6: return 3 * width;
        default: return 4 * width;
    }
}

// Updates the stride but not an existing block, so size and format belong before the first Lock or
// after Free.
void TBitmap::Changed() {
    m_stride = Stride(m_format, m_width);
    ++m_changes;
}

void TBitmap::SetWidth(int width) {
    m_width = width;
    Changed();
}

void TBitmap::SetHeight(int height) {
    m_height = height;
    Changed();
}

void TBitmap::SetFormat(int format) {
    m_format = format;
    Changed();
}

uint8_t* TBitmap::Lock(int row, uint8_t** rowPointer, int* stride) {
    if (!m_block) {
        // A negative size leaves the row pointer and stride outputs unwritten.
        if (m_width < 0 || m_height < 0) return nullptr;
        uint64_t pixels = uint64_t(m_stride) * uint64_t(m_height);
        m_blockSize = uint32_t(pixels + kHeaderSize);
        m_block = static_cast<uint8_t*>(MEM_ALLOC(m_blockSize, true));
        // Sizes and offsets count the absent two-byte signature. A 4 by 2 image of format 7 has 32
        // pixel bytes and an 84-byte block, recorded as 86 with the pixels at 54.
        WriteU32(m_block, m_blockSize + 2);
        WriteU32(m_block + 8, kHeaderSize + 2);
        WriteU32(m_block + 12, 40);
        WriteU32(m_block + 16, uint32_t(m_width));
        WriteU32(m_block + 20, uint32_t(m_height));
        m_block[24] = 1;
        m_block[26] = uint8_t(BitsPerPixel(m_format));
        m_pixels = m_block + kHeaderSize;
    }
    if (stride) *stride = m_stride;
    // The row is not checked against the height; that is up to the caller.
    if (rowPointer) *rowPointer = m_pixels + ptrdiff_t(m_stride) * row;
    return m_pixels;
}

void TBitmap::Assign(const IBitmap* other) {
    // The old block goes first, so other must be a different bitmap.
    Free();
    m_width = other->GetWidth();
    m_height = other->GetHeight();
    m_format = other->GetFormat();
    const auto* source = dynamic_cast<const TBitmap*>(other);
    // A source without a block passes on just its size and format; the next Lock then builds a
    // block.
    if (source && source->m_block) {
        m_blockSize = source->m_blockSize;
        m_block = static_cast<uint8_t*>(MEM_ALLOC(m_blockSize, false));
        std::memcpy(m_block, source->m_block, m_blockSize);
        // Takes the signature's two bytes off again, 54 becoming 52; an offset beyond the block
        // falls back to the header size.
        uint32_t offset = ReadU32(m_block + 8) - 2;
        m_pixels = m_block + (offset < m_blockSize ? offset : kHeaderSize);
        m_format = FormatOfBits(m_block[26]);
    }
    Changed();
}

// Width, height and format survive, so a later Lock allocates a new block of the same shape.
void TBitmap::Free() {
    MemoryManager::Free(m_block);
    m_block = m_pixels = nullptr;
    m_blockSize = 0;
    ++m_changes;
}
