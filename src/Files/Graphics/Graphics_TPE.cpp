// The table of texture page entries behind the handles scripts hold.
#include "Files/Graphics/Graphics_TPE.h"

#include <memory>
#include <vector>

namespace {

// Entries never move once added, so pointers to them stay valid until the table is cleared.
std::vector<std::unique_ptr<TPE>> g_entries;

}  // namespace

int32_t TPE_Add(const TPE& entry) {
    g_entries.push_back(std::make_unique<TPE>(entry));
    return kTPEHandleBase + int32_t(g_entries.size() - 1);
}

TPE* TPE_Get(int32_t handle) {
    if (handle < kTPEHandleBase) return nullptr;
    size_t index = size_t(handle - kTPEHandleBase);
    return index < g_entries.size() ? g_entries[index].get() : nullptr;
}

void TPE_Clear() {
    g_entries.clear();
}
