// The table of texture page entries behind the handles scripts hold.
#include "Files/Graphics/Graphics_TPE.h"

#include <cstring>
#include <memory>
#include <unordered_map>
#include <vector>

namespace {

// Entries never move once added, so pointers to them stay valid until the table is cleared.
std::vector<std::unique_ptr<TPE>> g_entries;
// The handle given out for an entry held elsewhere, by its address.
std::unordered_map<const TPE*, int32_t> g_handles;

}  // namespace

int32_t TPE_Add(const TPE& entry) {
    g_entries.push_back(std::make_unique<TPE>(entry));
    return kTPEHandleBase + int32_t(g_entries.size() - 1);
}

int32_t TPE_Handle(const TPE* entry) {
    auto found = g_handles.find(entry);
    if (found != g_handles.end() && std::memcmp(TPE_Get(found->second), entry, sizeof(TPE)) == 0) return found->second;
    int32_t handle = TPE_Add(*entry);
    g_handles[entry] = handle;
    return handle;
}

TPE* TPE_Get(int32_t handle) {
    if (handle < kTPEHandleBase) return nullptr;
    size_t index = size_t(handle - kTPEHandleBase);
    return index < g_entries.size() ? g_entries[index].get() : nullptr;
}

void TPE_Clear() {
    g_entries.clear();
    g_handles.clear();
}
