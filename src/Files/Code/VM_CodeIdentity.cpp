#include "Files/Code/VM_CodeIdentity.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace {

// Far from 0 and from the small numbers the debugger's other words carry.
constexpr uint32_t kFirstIdentity = 0x10000000u;

struct Range {
    uint32_t first;
    uint32_t size;  // bytes of the block when it got its identity
    const VMBuffer* block;
};

// In order of first (identities only grow).
std::vector<Range> g_ranges;
std::unordered_map<const VMBuffer*, uint32_t> g_byBlock;
uint32_t g_next = kFirstIdentity;

}  // namespace

uint32_t VM_CodeIdentityOf(const VMBuffer* block) {
    if (!block) return 0;
    auto known = g_byBlock.find(block);
    if (known != g_byBlock.end()) return known->second;
    uint32_t size = block->size > 0 ? uint32_t(block->size) : 0;
    // Each range keeps a gap of one word after the block's end (which names its end).
    uint64_t next = uint64_t(g_next) + ((uint64_t(size) + 3) & ~uint64_t(3)) + 4;
    if (next > 0xFFFFFFF0u) return 0;
    g_ranges.push_back(Range{g_next, size, block});
    g_byBlock[block] = g_next;
    uint32_t first = g_next;
    g_next = uint32_t(next);
    return first;
}

bool VM_FindCodeIdentity(uint32_t identity, VMBuffer** block, uint32_t* offset) {
    auto after = std::upper_bound(g_ranges.begin(), g_ranges.end(), identity,
                                  [](uint32_t value, const Range& range) { return value < range.first; });
    if (after == g_ranges.begin()) return false;
    const Range& range = *(after - 1);
    if (!range.block || identity - range.first >= range.size) return false;
    *block = const_cast<VMBuffer*>(range.block);
    *offset = identity - range.first;
    return true;
}

void VM_ForgetCodeIdentity(const VMBuffer* block) {
    auto known = g_byBlock.find(block);
    if (known == g_byBlock.end()) return;
    auto range = std::lower_bound(g_ranges.begin(), g_ranges.end(), known->second,
                                  [](const Range& entry, uint32_t value) { return entry.first < value; });
    range->block = nullptr;
    g_byBlock.erase(known);
}
