// An achievement cache file: parsed into posts and written back; the image of what was read must
// read back to the same posts.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Files/IAP/AchievementCache.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<AchievementCacheEntry> entries = AchievementCache_Parse(data, size);
    std::vector<uint8_t> image = AchievementCache_Image(entries);
    std::vector<AchievementCacheEntry> again = AchievementCache_Parse(image.data(), image.size());
    if (again.size() != entries.size()) std::abort();
    for (size_t i = 0; i < entries.size(); ++i)
        if (again[i].kind != entries[i].kind || again[i].name != entries[i].name || again[i].value != entries[i].value)
            std::abort();
    return 0;
}
