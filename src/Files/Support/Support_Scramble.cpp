// The byte substitution of older resource data and embedded extension files.
#include <utility>

#include "Files/Support/Support_Stream.h"

namespace {

constexpr uint32_t kSeedDivisor = 250;
constexpr uint32_t kSeedOffset = 6;
constexpr uint32_t kSwapModulus = 254;
constexpr int kSwapCount = 10000;

}  // namespace

void CStream::Unscramble(int seed, int64_t start, int64_t count) {
    if (!m_data || start < 0 || start >= m_size) return;
    if (count < 1 || count > m_size - start) count = m_size - start;

    // The forward table: the identity shuffled by swaps of neighbours driven by the seed.
    uint8_t table[256];
    for (int i = 0; i < 256; ++i) table[i] = static_cast<uint8_t>(i);
    uint32_t key = static_cast<uint32_t>(seed);
    uint32_t step = key / kSeedDivisor;
    uint32_t stride = key % kSeedDivisor + kSeedOffset;
    uint32_t sum = 0;
    for (int i = 1; i <= kSwapCount; ++i) {
        sum += step + stride * static_cast<uint32_t>(i);
        uint32_t at = sum % kSwapModulus + 1;
        std::swap(table[at], table[at + 1]);
    }
    uint8_t inverse[256];
    for (int i = 0; i < 256; ++i) inverse[table[i]] = static_cast<uint8_t>(i);
    for (int64_t i = start; i < start + count; ++i) m_data[i] = inverse[m_data[i]];
}
