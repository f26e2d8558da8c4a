// What buffers exchange with the outside: files, Base64 text, digests and surface pixels.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "Files/Buffer/Buffer.h"
#include "Files/Graphics/Graphics_Surface.h"
#include "Files/Graphics/Graphics_Texture.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/LoadSave.h"
#include "Files/Support/Support_Base64.h"
#include "Files/Support/Support_MD5.h"
#include "Files/Support/Support_SHA1.h"
#include "Platform/MemoryManager.h"

namespace {

bool IsUrl(const char* name) {
    return std::strncmp(name, "http://", 7) == 0 || std::strncmp(name, "https://", 8) == 0;
}

void SetText(ScriptValue& value, char* text) {
    ScriptValue_Free(value);
    ScriptValue_SetString(value, text);
}

char* Hex(const uint8_t* bytes, int count) {
    char* text = static_cast<char*>(MEM_ALLOC(size_t(count) * 2 + 1, true));
    // Each call writes two digits and a NUL that the next pair overwrites; the last NUL takes the
    // extra byte, so 16 bytes need 33.
    for (int i = 0; i < count; ++i) std::snprintf(text + 2 * i, 3, "%02x", bytes[i]);
    return text;
}

}  // namespace

bool IBuffer::Save(const char* name, int32_t offset, int32_t size) {
    if (!name) return false;
    ClipRange(offset, size);
    return LoadSave_WriteSaveFile(name, m_data ? m_data + offset : m_data, size);
}

bool IBuffer::Load(const char* name, int32_t sourceOffset, int32_t size, int32_t destinationOffset) {
    if (!name || IsUrl(name)) return false;
    int length = 0;
    void* bytes = nullptr;
    // The save area is tried first, so a saved file hides one of the same name among the game's
    // files.
    if (LoadSave_SaveFileExists(name)) bytes = LoadSave_ReadSaveFile(name, &length);
    else if (LoadSave_BundleFileExists(name)) bytes = LoadSave_ReadBundleFile(name, &length);
    if (!bytes) return false;
    // An empty buffer may grow whatever its type, as it could otherwise take nothing. The copy's
    // result is not passed on: true means that the file was read.
    CopyFromMemory(bytes, length, sourceOffset, size, destinationOffset, Grows() || m_size == 0, Wraps(), false);
    MemoryManager::Free(bytes);
    return true;
}

void IBuffer::Base64Encode(ScriptValue& value, int32_t offset, int32_t size) {
    ClipRange(offset, size);
    auto* text = static_cast<char*>(MEM_ALLOC(size_t(Base64_EncodedSize(size)), true));
    if (size > 0) Base64_Encode(m_data + offset, size, text);
    SetText(value, text);
}

bool IBuffer::Base64Decode(const char* text, int32_t destinationOffset, int32_t size) {
    if (!text) return false;
    // Four characters decode to three bytes, with 4 bytes to spare: a text of 8 gives 6 + 4 = 10.
    int64_t capacity = 3 * int64_t(std::strlen(text)) / 4 + 4;
    auto* bytes = static_cast<uint8_t*>(MEM_ALLOC(size_t(capacity), true));
    int64_t decoded = Base64_Decode(text, capacity, bytes, false);
    CopyFromMemory(bytes, decoded, 0, size, destinationOffset, Grows() || m_size == 0, Wraps(), false);
    MemoryManager::Free(bytes);
    return true;
}

// The digest's bytes over the range: a wrap buffer continues from its start, so a size beyond
// the buffer digests bytes again; other buffers clip the range.
template <class Update>
static void DigestRange(const IBuffer& buffer, int32_t offset, int32_t size, Update update) {
    // Must not be 0, as the remainder below divides by it; Md5 and Sha1 return early for an empty
    // buffer.
    int64_t total = buffer.Size();
    int64_t count = size < 0 ? total : size;
    if (buffer.Type() == BUFFER_WRAP) {
        // Adding total before the second remainder brings a negative offset inside: -3 in 10 bytes
        // becomes 7.
        int64_t at = ((int64_t(offset) % total) + total) % total;
        // With 10 bytes, offset 8 and size 15 the pieces are 2, 10 and 3 bytes.
        while (count > 0) {
            int64_t piece = std::min(count, total - at);
            update(buffer.Data() + at, uint32_t(piece));
            count -= piece;
            at = 0;
        }
        return;
    }
    // An offset past the end lands on the last byte: 50 in 10 bytes gives 9, and at most one byte
    // is digested.
    int64_t at = std::clamp<int64_t>(offset, 0, total - 1);
    count = std::min(count, total - at);
    if (count > 0) update(buffer.Data() + at, uint32_t(count));
}

void IBuffer::Md5(ScriptValue& value, int32_t offset, int32_t size) {
    if (m_size == 0) return;
    MD5Context context;
    MD5_Init(&context);
    DigestRange(*this, offset, size, [&](const uint8_t* bytes, uint32_t count) { MD5_Update(&context, bytes, count); });
    MD5_Final(&context);
    SetText(value, Hex(context.digest, 16));
}

void IBuffer::Sha1(ScriptValue& value, int32_t offset, int32_t size) {
    if (m_size == 0) return;
    SHA1Context context;
    SHA1_Init(&context);
    DigestRange(*this, offset, size, [&](const uint8_t* bytes, uint32_t count) { SHA1_Update(&context, bytes, count); });
    SHA1_Final(&context);
    uint8_t digest[20];
    // Takes each word's high byte first, so 0x67452301 becomes 67 45 23 01 whatever the host's
    // byte order.
    for (int word = 0; word < 5; ++word)
        for (int i = 0; i < 4; ++i) digest[word * 4 + i] = uint8_t(context.Message_Digest[word] >> (24 - 8 * i));
    SetText(value, Hex(digest, 20));
}

void IBuffer::GetSurface(int32_t surface, int32_t, int32_t offset, int32_t rowGap) {
    if (!GR_Surface_Exists(surface)) return;
    int64_t width = GR_Surface_Get_Width(surface), height = GR_Surface_Get_Height(surface);
    if (width < 1 || height < 1) return;
    int64_t rowBytes = width * 4, pitch = rowBytes + rowGap;
    int64_t lastRow = int64_t(offset) + (height - 1) * pitch;
    // A negative gap can make the pitch negative, so the last row may lie before the first; the
    // other rows lie between these two, so checking both covers them. A 2 by 2 surface with gap 4
    // at offset 0 has pitch 12 and needs 12 + 8 = 20 bytes.
    if (offset < 0 || lastRow < 0 || std::max<int64_t>(offset, lastRow) + rowBytes > m_size) return;
    SD3DTexture* texture = GR_Texture_Get_API_Texture(GR_Surface_Get_Texture(surface));
    uint32_t* pixels = GraphicsAPI_ReadTexturePixels(texture, 0, 0, int(width), int(height));
    if (!pixels) return;
    for (int64_t row = 0; row < height; ++row) {
        uint8_t* target = m_data + offset + row * pitch;
        const uint32_t* source = pixels + row * width;
        for (int64_t x = 0; x < width; ++x) {
            uint32_t argb = source[x];
            // Low byte first: 0xFF102030 is stored as 30 20 10 FF.
            target[4 * x] = uint8_t(argb);
            target[4 * x + 1] = uint8_t(argb >> 8);
            target[4 * x + 2] = uint8_t(argb >> 16);
            target[4 * x + 3] = uint8_t(argb >> 24);
        }
    }
    MemoryManager::Free(pixels);
    RaiseUsedSize(std::max<int64_t>(offset, lastRow) + rowBytes);
}
