#pragma once
// A file image read whole into memory (the game file or its debug file). Every offset found in
// the file is a byte offset from the image's start and is checked here before use: the first
// damage found is reported on the debug console, naming the file, the chunk and the offset, and
// remembered, so that the caller can stop the load.
#include <cstdint>

// The 32-bit word four tag characters make in file order ("GEN8", "CODE", ...).
constexpr uint32_t ChunkTag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}
// The four characters of a tag, those that are not printable as '?'.
void ChunkTagText(uint32_t tag, char text[5]);

// One chunk of a container: its tag, where its 8-byte header stands and its payload.
struct GameChunk {
    uint32_t tag;
    uint32_t offset;
    uint32_t size;
    uint8_t* payload;
};

class GameImage {
public:
    // what names the file in messages ("Game file", "Debug file").
    void Set(uint8_t* base, uint32_t size, const char* what);
    void Clear();

    uint8_t* Base() const { return m_base; }
    uint32_t Size() const { return m_size; }
    bool Damaged() const { return m_damaged; }
    // The offset of a pointer into the image.
    uint32_t OffsetOf(const void* p) const {
        return uint32_t(static_cast<const uint8_t*>(p) - m_base);
    }

    // The chunk that later damage messages name (0: none).
    void SetChunk(uint32_t tag) { m_chunk = tag; }
    // Reports damage at offset (only the first report is printed) and marks the image damaged.
    void Damage(uint32_t offset, const char* what);

    // The bytes [offset, offset + length), or null (damage reported) when they leave the image.
    uint8_t* At(uint32_t offset, uint32_t length, const char* what);
    // The word at offset; false (damage reported) when it leaves the image.
    bool Word(uint32_t offset, uint32_t* value, const char* what);
    // The NUL-terminated text at offset: 0 gives null without complaint; a text that does not
    // end inside the image is damage (null).
    const char* Text(uint32_t offset, const char* what);
    // A count-and-offsets table of a payload {u32 count, count u32 offsets}: the first entry,
    // with *count set; null (damage reported) when the table does not fit the payload.
    const uint8_t* Table(const GameChunk& chunk, int* count, const char* what);
    // The same check without a report: false when the table does not fit the payload.
    static bool TableFits(const GameChunk& chunk, int* count);

    // True when the container's size word equals the file size - 8 (and the file is longer than 8).
    bool ContainerSizeMatches() const;
    // Steps to the next chunk from *position (start with 8). False at the end of the image, and
    // also when the chunk's header or payload runs past the end (damage reported).
    bool NextChunk(uint32_t* position, GameChunk* chunk);

private:
    uint8_t* m_base = nullptr;
    uint32_t m_size = 0;
    uint32_t m_chunk = 0;
    bool m_damaged = false;
    const char* m_what = "Game file";
};
