#include "Files/Variable/ValueStream.h"

#include <bit>
#include <cstring>

#include "Files/Base/Common.h"
#include "Platform/MemoryManager.h"

static_assert(std::endian::native == std::endian::little, "the stream writes host byte order");

namespace {

constexpr char kNullText[] = "\x04";

}  // namespace

CMemoryValueStream::CMemoryValueStream(const uint8_t* bytes, size_t size) { WriteBytes(bytes, size); }

CMemoryValueStream::~CMemoryValueStream() { MemoryManager::Free(m_bytes); }

void CMemoryValueStream::WriteBytes(const void* bytes, size_t size) {
    if (m_size + size > m_capacity) {
        m_capacity = (m_size + size) * 2 + 64;
        m_bytes = static_cast<uint8_t*>(MEM_REALLOC(m_bytes, m_capacity));
    }
    if (size) std::memcpy(m_bytes + m_size, bytes, size);
    m_size += size;
}

bool CMemoryValueStream::ReadBytes(void* bytes, size_t size) {
    if (Remaining() < size) {
        m_position = m_size;
        return false;
    }
    std::memcpy(bytes, m_bytes + m_position, size);
    m_position += size;
    return true;
}

void CMemoryValueStream::WriteS32(int32_t value) { WriteBytes(&value, sizeof value); }

void CMemoryValueStream::WriteF64(double value) { WriteBytes(&value, sizeof value); }

void CMemoryValueStream::WriteString(const char* text) {
    if (!text) text = kNullText;
    WriteBytes(text, std::strlen(text) + 1);
}

bool CMemoryValueStream::ReadS32(int32_t& value) { return ReadBytes(&value, sizeof value); }

bool CMemoryValueStream::ReadF64(double& value) { return ReadBytes(&value, sizeof value); }

char* CMemoryValueStream::ReadString(bool& ok) {
    const void* end = Remaining() ? std::memchr(m_bytes + m_position, 0, Remaining()) : nullptr;
    ok = end != nullptr;
    if (!ok) {
        m_position = m_size;
        return nullptr;
    }
    size_t length = static_cast<const uint8_t*>(end) - (m_bytes + m_position);
    const char* text = reinterpret_cast<const char*>(m_bytes + m_position);
    m_position += length + 1;
    if (std::strcmp(text, kNullText) == 0) return nullptr;
    return String_Duplicate(text);
}
