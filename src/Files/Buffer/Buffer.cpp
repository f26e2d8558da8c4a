/*
 * Implements a byte buffer with a cursor, which typed reads and writes first round up to the
 * alignment; Peek, Poke, Fill and the copies take offsets and leave the cursor alone. At the end
 * of the data a growing buffer reallocates, a wrapping one continues at the front, and the others
 * refuse or cut the request. Values pass through a little-endian encoding on the way in and out.
 * The used size is a high-water mark kept within m_size. Growing moves the data, so pointers into
 * it do not outlast a Resize.
 */
#include "Files/Buffer/Buffer.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "Files/Buffer/Buffer_Value.h"
#include "Platform/MemoryManager.h"

namespace {

// Gives a power of two from 1 to 1024, which the mask arithmetic on positions and addresses relies
// on: 5 becomes 8, and 0 or a negative request becomes 1.
int32_t RoundAlignment(int32_t requested) {
    int32_t alignment = 1;
    while (alignment < requested && alignment < 1024) alignment <<= 1;
    return alignment;
}

// The remainder in [0, modulus).
int64_t Modulo(int64_t value, int64_t modulus) {
    // The % operator keeps the sign of the dividend: -3 % 8 is -3, which is then raised to 5.
    int64_t remainder = value % modulus;
    return remainder < 0 ? remainder + modulus : remainder;
}

int32_t ClampInt32(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

int32_t Buffer_SizeOf(int32_t type) {
    switch (type) {
        case BUFFER_U8:
        case BUFFER_S8:
        case BUFFER_BOOL:
        // Text counts as one byte here; Write takes its real width from the encoded value.
        case BUFFER_TEXT: return 1;
        case BUFFER_U16:
        case BUFFER_S16:
        case BUFFER_F16: return 2;
        case BUFFER_U32:
        case BUFFER_S32:
        case BUFFER_F32: return 4;
        case BUFFER_F64:
        case BUFFER_U64: return 8;
        default: return 0;
    }
}

IBuffer::IBuffer(int32_t size, int32_t type, int32_t alignment)
    : m_alignment(RoundAlignment(alignment)), m_type(type) {
    AllocateBlock(std::clamp<int32_t>(size, 0, int32_t(kBufferMaxSize)));
    m_usedSize = m_size;
}

IBuffer::IBuffer() = default;

// Uses the given block in place, without aligning its start. A null block gives size 0 whatever
// size says, and owns decides whether the destructor frees the block.
IBuffer::IBuffer(void* block, int32_t size, int32_t type, int32_t alignment, bool owns)
    : m_block(static_cast<uint8_t*>(block)),
      m_blockSize(block ? std::max(size, 0) : 0),
      m_data(m_block),
      m_size(m_blockSize),
      m_alignment(RoundAlignment(alignment)),
      m_type(type),
      m_usedSize(m_size),
      m_ownsBlock(owns) {}

IBuffer::~IBuffer() {
    if (m_ownsBlock) MemoryManager::Free(m_block);
    ScriptValue_Free(m_scratch);
}

// Overwrites the block fields without freeing the old block, so Resize saves them first. The spare
// m_alignment bytes leave room to move the data start up: with alignment 16, a block at 0x1008 has
// its data at 0x1010.
void IBuffer::AllocateBlock(int32_t size) {
    m_blockSize = size + m_alignment;
    m_block = static_cast<uint8_t*>(MEM_ALLOC(size_t(m_blockSize), true));
    auto address = reinterpret_cast<uintptr_t>(m_block);
    uintptr_t aligned = (address + uintptr_t(m_alignment) - 1) & ~uintptr_t(m_alignment - 1);
    m_data = m_block + (aligned - address);
    m_size = size;
    m_ownsBlock = true;
}

// Moves the contents to a new block and keeps as many leading bytes as fit both sizes. A size
// above kBufferMaxSize changes nothing.
void IBuffer::Resize(int32_t size) {
    size = std::max(size, 0);
    if (size > kBufferMaxSize) return;
    uint8_t* oldBlock = m_block;
    uint8_t* oldData = m_data;
    int32_t oldSize = m_size;
    bool owned = m_ownsBlock;
    AllocateBlock(size);
    if (oldData) std::memcpy(m_data, oldData, size_t(std::min(oldSize, size)));
    // Freed only after the copy, and only when owned: a buffer over a foreign block leaves that
    // block alone and owns the new one.
    if (owned) MemoryManager::Free(oldBlock);
    // A cursor that no longer stands inside the data restarts at the front, where the alignment
    // base is 0 again.
    if (m_position >= size) {
        m_position = 0;
        m_alignmentBase = 0;
    }
    m_usedSize = std::min(std::max(m_usedSize, m_position), size);
}

// Doubling keeps the number of moves low when many small writes follow each other: size 16 asked
// for 50 goes to 64. An empty buffer takes exactly what is needed.
bool IBuffer::GrowTo(int64_t end, bool beyond) {
    // beyond: the value must end before the end (network buffers).
    int64_t needed = beyond ? end + 1 : end;
    if (needed <= m_size) return true;
    if (needed > kBufferMaxSize) return false;
    int64_t size = m_size < 1 ? needed : m_size;
    while (size < needed) size *= 2;
    // Doubling may overshoot the maximum although the needed size is within it, hence the cap.
    Resize(int32_t(std::min(size, kBufferMaxSize)));
    return true;
}

void IBuffer::RaiseUsedSize(int64_t end) {
    m_usedSize = int32_t(std::clamp<int64_t>(std::max<int64_t>(m_usedSize, end), 0, m_size));
}

// Rounds the distance travelled, not the bare offset: m_alignmentBase holds, modulo the alignment,
// what completed turns have added. With size 10 and alignment 4 the base after one turn is 2, so
// position 1 rounds to 4 - 2 = 2, which is distance 12.
int64_t IBuffer::AlignedPosition() const {
    int64_t mask = m_alignment - 1;
    return ((int64_t(m_position) + m_alignmentBase + mask) & ~mask) - m_alignmentBase;
}

void IBuffer::AlignPosition() {
    if (m_alignment == 1 && !Wraps()) return;  // nothing to round up, nothing to wrap
    int64_t position = AlignedPosition();
    // Rounding alone can cross the end: size 10, alignment 4 and position 9 give 12, so the cursor
    // becomes 2 and the base 2. Without wrapping the cursor may stay past the end, and the callers
    // test for that.
    if (Wraps() && m_size > 0 && position >= m_size) {
        int64_t turns = position / m_size;
        m_alignmentBase = int32_t((m_alignmentBase + turns * m_size) % m_alignment);
        position -= turns * m_size;
    }
    m_position = ClampInt32(position);
}

// Measured from the aligned cursor, where the next typed value would start.
int32_t IBuffer::BytesLeft() const { return int32_t(std::clamp<int64_t>(m_size - AlignedPosition(), 0, m_size)); }

// Needs m_size above 0, since it divides by it. A count of 0 just folds a cursor standing at the
// end back to the front.
void IBuffer::WrapAdvance(int64_t count) {
    int64_t position = m_position + count;
    if (position >= m_size) {
        int64_t turns = position / m_size;
        m_alignmentBase = int32_t((m_alignmentBase + turns * m_size) % m_alignment);
        position -= turns * m_size;
    }
    m_position = int32_t(position);
}

// Works for a count above the size as well; later bytes then overwrite earlier ones.
void IBuffer::CopyInWrapped(int64_t offset, const uint8_t* bytes, int64_t count) {
    for (int64_t i = 0; i < count; ++i) m_data[(offset + i) % m_size] = bytes[i];
}

void IBuffer::CopyOutWrapped(int64_t offset, uint8_t* bytes, int64_t count) const {
    for (int64_t i = 0; i < count; ++i) bytes[i] = m_data[(offset + i) % m_size];
}

// The value is encoded and room is made before a byte is copied, so a failure leaves the contents
// as they were; the cursor may already have moved to its aligned place.
int32_t IBuffer::Write(int32_t type, const ScriptValue& value) {
    AlignPosition();
    if (m_position >= m_size && !Grows()) return kBufferNoRoom;
    BufferValueBytes encoded;
    if (!Buffer_ValueBytes(type, value, BufferByteOrder::Little, encoded)) return kBufferBadType;
    const uint8_t* bytes = encoded.bytes;
    int64_t width = encoded.width;
    int64_t end = int64_t(m_position) + width;
    if (end > m_size) {
        if (Grows()) {
            if (!GrowTo(end, false)) return kBufferNoRoom;
        } else if (!Wraps()) {
            return kBufferNoRoom;
        }
    }
    if (Wraps()) {
        CopyInWrapped(m_position, bytes, width);
        WrapAdvance(width);
    } else {
        std::memcpy(m_data + m_position, bytes, size_t(width));
        m_position = int32_t(end);
    }
    RaiseUsedSize(m_position);
    return kBufferOk;
}

// Needs the terminator between the cursor and the end, even in a wrapping buffer. Without one the
// value becomes kBufferPastEnd and the cursor stays.
bool IBuffer::ReadText(ScriptValue& value) {
    const uint8_t* start = m_data + m_position;
    const void* nul = std::memchr(start, 0, size_t(m_size - m_position));
    if (!nul) {
        ScriptValue_SetReal(value, kBufferPastEnd);
        return false;
    }
    size_t length = size_t(static_cast<const uint8_t*>(nul) - start);
    char* text = static_cast<char*>(MEM_ALLOC(length + 1, false));
    std::memcpy(text, start, length + 1);
    ScriptValue_SetString(value, text);
    m_position += int32_t(length + 1);
    // A text ending on the last byte leaves the cursor at the end, and the zero advance folds it
    // to the front.
    if (Wraps() && m_position >= m_size) WrapAdvance(0);
    return true;
}

// Running out of data is told through the value, kBufferPastEnd, while the return code remains
// kBufferOk. A type that cannot be decoded gives kBufferBadType.
int32_t IBuffer::Read(int32_t type, ScriptValue& value) {
    ScriptValue_SetReal(value, 0.0);
    AlignPosition();
    if (m_position >= m_size) {
        ScriptValue_SetReal(value, kBufferPastEnd);
        return kBufferOk;
    }
    if (type == BUFFER_TEXT) {
        ReadText(value);
        return kBufferOk;
    }
    int32_t width = Buffer_SizeOf(type);
    if (int64_t(m_position) + width > m_size && !Wraps()) {
        ScriptValue_SetReal(value, kBufferPastEnd);
        return kBufferOk;
    }
    uint8_t bytes[8];
    if (Wraps()) {
        CopyOutWrapped(m_position, bytes, width);
        WrapAdvance(width);
    } else {
        std::memcpy(bytes, m_data + m_position, size_t(width));
        m_position += width;
    }
    return Buffer_DecodeValue(type, bytes, value, BufferByteOrder::Little) ? kBufferOk : kBufferBadType;
}

// Modes 0, 1 and 2 count from the start, the cursor and the end; another mode leaves the cursor
// where it is. Mode 0, and mode 1 without wrapping, set no upper limit at the size, so the cursor
// may stand past the end until the next access deals with it.
int32_t IBuffer::Seek(int32_t mode, int32_t offset) {
    switch (mode) {
        case 0:
            m_alignmentBase = 0;
            m_position = std::max(offset, 0);
            break;
        case 1: {
            int64_t position = int64_t(m_position) + offset;
            if (Wraps() && m_size > 0) {
                if (position < 0) {
                    // Rounds up to the turns that bring the position to 0 or above: size 10 and
                    // position -3 take one turn and give 7.
                    int64_t turns = (-position + m_size - 1) / m_size;
                    // Going back a turn takes the size off the base. Adding this complement is the
                    // same modulo the alignment and stays positive: size 10 with alignment 4 adds
                    // 2.
                    int64_t step = m_alignment - m_size % m_alignment;
                    m_alignmentBase = int32_t((m_alignmentBase + turns * step) % m_alignment);
                    position += turns * m_size;
                }
                // WrapAdvance adds to the cursor, so it starts from 0 and receives the whole
                // position as its count.
                m_position = 0;
                WrapAdvance(position);
            } else {
                m_position = ClampInt32(std::max<int64_t>(position, 0));
            }
            break;
        }
        case 2:
            m_alignmentBase = 0;
            // Counts backwards from the end: size 10 and offset 3 give 7, a negative offset gives
            // 10, and one above the size gives 0.
            m_position = m_size - std::min(std::max(offset, 0), m_size);
            break;
        default: break;
    }
    return m_position;
}

void IBuffer::Peek(int32_t offset, int32_t type, ScriptValue& value) {
    // Set first, so that each early return below leaves 0.0.
    ScriptValue_SetReal(value, 0.0);
    if (offset < 0 || type < BUFFER_U8 || type > BUFFER_BOOL || type == BUFFER_F16) return;
    int32_t width = Buffer_SizeOf(type);
    uint8_t bytes[8];
    if (Wraps()) {
        if (m_size < 1) return;
        CopyOutWrapped(offset % m_size, bytes, width);
    } else {
        // The limit is computed in 64 bits and turns negative when the buffer is smaller than the
        // value, which refuses offset 0 too.
        if (int64_t(offset) > int64_t(m_size) - width) return;
        std::memcpy(bytes, m_data + offset, size_t(width));
    }
    Buffer_DecodeValue(type, bytes, value, BufferByteOrder::Little);
}

// Takes the offset as it is, unaligned, and never grows the buffer. Without wrapping, a value that
// does not fit is dropped whole rather than cut.
void IBuffer::Poke(int32_t offset, int32_t type, const ScriptValue& value) {
    if (offset < 0 || type < BUFFER_U8 || type > BUFFER_TEXT) return;
    BufferValueBytes encoded;
    if (!Buffer_ValueBytes(type, value, BufferByteOrder::Little, encoded)) return;
    const uint8_t* bytes = encoded.bytes;
    int64_t width = encoded.width;
    if (Wraps()) {
        if (m_size < 1) return;
        offset %= m_size;
        CopyInWrapped(offset, bytes, width);
    } else {
        if (int64_t(offset) > int64_t(m_size) - width) return;
        std::memcpy(m_data + offset, bytes, size_t(width));
    }
    // After a wrap the sum lies past the end and is capped at m_size, which fits, as the last byte
    // was written.
    RaiseUsedSize(int64_t(offset) + width);
}

// A negative size means up to the end. With 10 bytes, offset 8 and size 5 become 8 and 2; an
// offset past the end is pulled back to the last byte, and an empty buffer gives 0 and 0.
void IBuffer::ClipRange(int32_t& offset, int32_t& size) const {
    offset = std::clamp(offset, 0, std::max(m_size - 1, 0));
    int32_t available = m_size - offset;
    size = size < 0 ? available : std::min(size, available);
    size = std::max(size, 0);
}

// Brings offsets and count into range first, then copies in one move or, where a side still wraps,
// in pieces. Returns the destination offset after the copy, -1 without a source or when growth
// would pass the maximum, and 0 for an empty destination that may not grow. A negative count means
// the whole source size.
int64_t IBuffer::CopyFromMemory(const void* source, int64_t sourceSize, int64_t sourceOffset, int64_t count,
                                int64_t destinationOffset, bool grow, bool wrapDestination, bool wrapSource) {
    if (!source || sourceSize < 1) return -1;
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (count < 0) count = sourceSize;
    if (wrapSource) {
        sourceOffset = Modulo(sourceOffset, sourceSize);
        // A range that does not cross the end needs no wrapping and can take the single move
        // below.
        if (sourceOffset + count <= sourceSize) wrapSource = false;
    } else {
        sourceOffset = std::clamp<int64_t>(sourceOffset, 0, sourceSize - 1);
        count = std::min(count, sourceSize - sourceOffset);
    }
    if (grow) {
        destinationOffset = std::max<int64_t>(destinationOffset, 0);
        wrapDestination = false;
        if (destinationOffset + count > m_size) {
            if (destinationOffset + count > kBufferMaxSize) return -1;
            Resize(int32_t(destinationOffset + count));
        }
    } else {
        if (m_size < 1) return 0;
        if (wrapDestination) {
            destinationOffset = Modulo(destinationOffset, m_size);
            if (destinationOffset + count <= m_size) wrapDestination = false;
            if (count > m_size) {
                // Only the last size bytes survive the turns: skip the rest.
                int64_t skip = count - m_size;
                // With size 8, offset 3 and count 20 the skip is 12, so the last 8 bytes go in
                // from 15 % 8 = 7.
                destinationOffset = (destinationOffset + skip) % m_size;
                sourceOffset = wrapSource ? (sourceOffset + skip) % sourceSize : sourceOffset + skip;
                count = m_size;
            }
        } else {
            destinationOffset = std::clamp<int64_t>(destinationOffset, 0, m_size - 1);
            count = std::min<int64_t>(count, m_size - destinationOffset);
        }
    }
    if (!wrapDestination && !wrapSource) {
        // Copy may name one buffer as both source and destination, so the ranges can overlap.
        std::memmove(m_data + destinationOffset, bytes + sourceOffset, size_t(count));
        RaiseUsedSize(destinationOffset + count);
        return destinationOffset + count;
    }
    while (count > 0) {
        // Each piece stops at whichever end comes first, so a single move never crosses one.
        int64_t piece = std::min(count, int64_t(m_size) - destinationOffset);
        if (wrapSource) piece = std::min(piece, sourceSize - sourceOffset);
        std::memmove(m_data + destinationOffset, bytes + sourceOffset, size_t(piece));
        RaiseUsedSize(destinationOffset + piece);
        destinationOffset = (destinationOffset + piece) % m_size;
        sourceOffset = wrapSource ? (sourceOffset + piece) % sourceSize : sourceOffset + piece;
        count -= piece;
    }
    return destinationOffset;
}

void IBuffer::Copy(int32_t sourceOffset, int32_t size, IBuffer* destination, int32_t destinationOffset) {
    if (!destination) return;
    // An empty destination is sized to the data even when its kind does not grow.
    destination->CopyFromMemory(m_data, m_size, sourceOffset, size, destinationOffset,
                                destination->Grows() || destination->m_size == 0, destination->Wraps(), Wraps());
}

// Puts the value at the aligned offsets of the range and zeroes the gaps, as well as a tail too
// short for another value. Seven bytes with alignment 4 and a two-byte value: value at 0 and 4,
// zeros at 2, 3 and 6.
void IBuffer::Fill(int32_t offset, int32_t size, int32_t type, const ScriptValue& value) {
    if (type < BUFFER_U8 || type > BUFFER_TEXT || m_size == 0) return;
    BufferValueBytes encoded;
    if (!Buffer_ValueBytes(type, value, BufferByteOrder::Little, encoded)) return;
    const uint8_t* bytes = encoded.bytes;
    int64_t width = encoded.width;
    int64_t start = offset;
    int64_t span = size < 0 ? m_size : size;
    if (Wraps()) {
        start = Modulo(start, m_size);
        // The walk repeats every common multiple of the size and its stride from one aligned
        // value to the next: of a longer span only the last turns decide the bytes.
        int64_t stride = (width + m_alignment - 1) / m_alignment * m_alignment;
        int64_t period = std::lcm(int64_t(m_size), stride);
        if (span > 2 * period + width) {
            int64_t first = (start + m_alignment - 1) / m_alignment * m_alignment;
            // Skips whole periods only, so offset and alignment stay in step, and leaves at least
            // one period plus a value. Size 6, width 2, alignment 4 and span 100 from 0: the
            // period is 12, 7 turns are skipped, and 16 bytes from 84 remain.
            int64_t turns = (start + span - first - period - width) / period;
            span -= first + turns * period - start;
            start = first + turns * period;
        }
    } else {
        if (start < 0 || start >= m_size) return;
        span = std::min<int64_t>(span, m_size - start);
    }
    int64_t end = start + span;
    // A step clears at most m_alignment bytes, and RoundAlignment stops at 1024.
    uint8_t zeros[1024] = {};
    for (int64_t at = start; at < end;) {
        if (at % m_alignment == 0 && at + width <= end) {
            if (Wraps()) CopyInWrapped(at % m_size, bytes, width);
            else std::memcpy(m_data + at, bytes, size_t(width));
            at += width;
        } else {
            int64_t next = std::min((at / m_alignment + 1) * m_alignment, end);
            if (Wraps()) CopyInWrapped(at % m_size, zeros, next - at);
            else std::memset(m_data + at, 0, size_t(next - at));
            at = next;
        }
    }
    RaiseUsedSize(std::min<int64_t>(end, m_size));
}

// Null is stored as a text holding only the byte 0x04, which ReadString turns back into null.
int32_t IBuffer::WriteString(const char* text) {
    static const char kNullText[] = "\x04";
    ScriptValue value{};
    ScriptValue_SetString(value, const_cast<char*>(text ? text : kNullText));
    return Write(BUFFER_TEXT, value);
}

// The caller gets the text and frees it through the memory manager. Null can mean a stored null or
// a failed read; found tells them apart, being true for the first.
char* IBuffer::ReadString(bool* found) {
    ScriptValue_Free(m_scratch);
    Read(BUFFER_TEXT, m_scratch);
    char* text = nullptr;
    if (found) *found = m_scratch.Kind() == VALUE_STRING;
    if (m_scratch.Kind() == VALUE_STRING) {
        text = m_scratch.str;
        if (text && text[0] == 0x04 && text[1] == 0) {
            MemoryManager::Free(text);
            text = nullptr;
        }
    }
    // The text now belongs to the caller, so the scratch value must let go of it before its next
    // ScriptValue_Free.
    ScriptValue_SetReal(m_scratch, 0.0);
    return text;
}

// Copies raw bytes at the cursor without aligning it and returns bytes, not elements. A wrapping
// buffer takes them all, a growing one is resized to the exact end, and another stores what fits,
// which may cut an element.
int64_t IBuffer::WriteBytes(const void* source, int64_t elementSize, int64_t count) {
    int64_t total = elementSize * count;
    if (!source || elementSize < 1 || count < 1 || total < 1) return 0;
    const auto* bytes = static_cast<const uint8_t*>(source);
    if (Wraps()) {
        if (m_size < 1) return 0;
        int64_t at = Modulo(m_position, m_size);
        CopyInWrapped(at, bytes, total);
        m_position = int32_t((at + total) % m_size);
        RaiseUsedSize(total >= m_size ? m_size : std::min<int64_t>(at + total, m_size));
        return total;
    }
    if (Grows()) {
        m_position = std::max(m_position, 0);
        if (int64_t(m_position) + total > m_size) {
            if (int64_t(m_position) + total > kBufferMaxSize) return 0;
            Resize(int32_t(m_position + total));
        }
    }
    if (m_position < 0 || m_position >= m_size) return 0;
    total = std::min<int64_t>(total, m_size - m_position);
    std::memcpy(m_data + m_position, bytes, size_t(total));
    m_position += int32_t(total);
    RaiseUsedSize(m_position);
    return total;
}

// A wrapping buffer delivers the full total, repeating its contents if need be; otherwise a short
// count or 0 marks the end of the data.
int64_t IBuffer::ReadBytes(void* destination, int64_t elementSize, int64_t count) {
    int64_t total = elementSize * count;
    if (!destination || elementSize < 1 || count < 1 || total < 1) return 0;
    auto* bytes = static_cast<uint8_t*>(destination);
    if (Wraps()) {
        if (m_size < 1) return 0;
        int64_t at = Modulo(m_position, m_size);
        CopyOutWrapped(at, bytes, total);
        m_position = int32_t((at + total) % m_size);
        return total;
    }
    m_position = std::max(m_position, 0);
    if (m_position >= m_size) return 0;
    total = std::min<int64_t>(total, m_size - m_position);
    std::memcpy(bytes, m_data + m_position, size_t(total));
    m_position += int32_t(total);
    return total;
}
