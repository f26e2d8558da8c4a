/*
 * Queues achievement values until the platform has accepted them and mirrors the queue in a save
 * file for the current player. New entries are appended and saved at once. Each update with the
 * cache enabled and entries waiting runs one step of a small state machine, which hands over the
 * oldest entry and then waits until AchievementCache_SetState reports the outcome. Delivered
 * entries leave the list and the file; failed ones go to the back and are followed by a pause.
 */
#include "Files/IAP/AchievementCache.h"

#include <cstring>
#include <iterator>
#include <list>

#include "Files/Base/LittleEndian.h"
#include "Files/Base/Thread.h"
#include "Files/Function/Win32/Vornak_FunctionsM.h"
#include "Files/IO/LoadSave.h"
#include "Platform/MemoryManager.h"

namespace {

// Once the list is longer than this, Append drops new entries without a word and keeps the older
// ones.
constexpr int32_t kMaxPending = 2048;

struct Cache {
    bool enabled = false;
    // A list, because current must stay valid while other entries are appended or moved.
    std::list<AchievementCacheEntry> entries;
    bool dirty = false;
    int32_t state = ACHIEVEMENT_IDLE;
    bool hasCurrent = false;
    // Meaningful only while hasCurrent is true.
    std::list<AchievementCacheEntry>::iterator current;
    int32_t backOff = 0;
};
Cache g_cache;

// Empty without a player name, which loading and saving take to mean that there is no file.
std::string FileName() {
    const char* player = Platform_GetPlayerName();
    return player ? std::string(player) + "achievementcache.dat" : std::string();
}

// Does not save by itself, so AchievementCache_Load can add many entries and write the file once.
void Append(int32_t kind, const char* name, uint32_t value) {
    if (int32_t(g_cache.entries.size()) > kMaxPending) return;
    g_cache.entries.push_back({kind, name ? name : "", value});
    g_cache.dirty = true;
}

// Any iterator to the entry is dead after this, so Step clears hasCurrent right after removing the
// current one.
void Remove(std::list<AchievementCacheEntry>::iterator entry) {
    g_cache.entries.erase(entry);
    g_cache.dirty = true;
    AchievementCache_Save();
}

void Deliver(const AchievementCacheEntry& entry) {
    if (entry.kind == 1) {
        Platform_AchievementCacheDeliverInt(entry.kind, entry.name.c_str(), int32_t(entry.value));
    } else {
        float value;
        // For kinds other than 1 the 32 bits are those of a float and are copied, not converted:
        // 0x3F800000 arrives as 1.0.
        std::memcpy(&value, &entry.value, 4);
        Platform_AchievementCacheDeliverFloat(entry.kind, entry.name.c_str(), value);
    }
}

void Step() {
    switch (g_cache.state) {
    case ACHIEVEMENT_IDLE: {
        if (g_cache.entries.empty()) return;
        auto oldest = g_cache.entries.begin();
        if (oldest->kind >= 1 && oldest->kind <= 3) {
            g_cache.current = oldest;
            g_cache.hasCurrent = true;
            // Set before Deliver, so that an outcome reported during that call is not overwritten
            // by the waiting state.
            g_cache.state = ACHIEVEMENT_WAITING;
            Deliver(*oldest);
        } else {
            // An entry of unknown kind cannot be delivered and would block the queue, so it is
            // dropped from the list and the file.
            Remove(oldest);
            g_cache.backOff = kAchievementBackOffSteps;
            g_cache.state = ACHIEVEMENT_BACKING_OFF;
        }
        return;
    }
    case ACHIEVEMENT_DELIVERED:
        if (g_cache.hasCurrent) Remove(g_cache.current);
        g_cache.hasCurrent = false;
        g_cache.state = ACHIEVEMENT_IDLE;
        return;
    case ACHIEVEMENT_FAILED:
        g_cache.backOff = kAchievementBackOffSteps;
        g_cache.state = ACHIEVEMENT_BACKING_OFF;
        if (g_cache.hasCurrent) {
            // Moves the entry to the back without copying it, so the others get their turn before
            // it is tried again.
            g_cache.entries.splice(g_cache.entries.end(), g_cache.entries, g_cache.current);
            g_cache.dirty = true;
            AchievementCache_Save();
        }
        g_cache.hasCurrent = false;
        return;
    case ACHIEVEMENT_BACKING_OFF:
        // One count per step, then one more step to become idle: a count of 3 takes four steps,
        // and the fifth can deliver.
        if (g_cache.backOff > 0) --g_cache.backOff;
        else g_cache.state = ACHIEVEMENT_IDLE;
        return;
    // While waiting nothing happens here; only AchievementCache_SetState moves things on.
    default:
        return;
    }
}

}  // namespace

void AchievementCache_SetEnabled(bool enabled) { g_cache.enabled = enabled; }
bool AchievementCache_IsEnabled() { return g_cache.enabled; }

void AchievementCache_Add(int32_t kind, const char* name, uint32_t value) {
    Append(kind, name, value);
    AchievementCache_Save();
}

void AchievementCache_Post(int32_t kind, const char* name, uint32_t value) {
    // Stored entries must be loaded first, since the save that follows rewrites the whole file
    // from the list.
    AchievementCache_Load();
    AchievementCache_Add(kind, name, value);
}

void AchievementCache_Load() {
    std::string name = FileName();
    // Reads only into an empty list, so repeated calls do not duplicate entries.
    if (!g_cache.entries.empty() || name.empty()) return;
    int size = 0;
    auto* data = static_cast<uint8_t*>(LoadSave_ReadSaveFile(name.c_str(), &size));
    if (!data) return;
    for (const AchievementCacheEntry& entry : AchievementCache_Parse(data, size_t(size)))
        Append(entry.kind, entry.name.c_str(), entry.value);
    MemoryManager::Free(data);
    AchievementCache_Save();
}

void AchievementCache_Save() {
    std::string name = FileName();
    if (name.empty()) {
        g_cache.dirty = false;
        return;
    }
    std::vector<uint8_t> image = AchievementCache_Image(AchievementCache_Entries());
    // The file is replaced as a whole; after a failed write dirty stays set.
    if (LoadSave_WriteSaveFile(name.c_str(), image.data(), int(image.size()))) g_cache.dirty = false;
}

// Only records the outcome; the list changes at the next AchievementCache_Update.
void AchievementCache_SetState(int32_t state) { g_cache.state = state; }

void AchievementCache_Update() {
    // With an empty list the state stands still too, so a pause in progress resumes when an entry
    // is added.
    if (!g_cache.enabled || g_cache.entries.empty()) return;
    CMutex lock("comsachievementcache");
    lock.Lock();
    Step();
    lock.Unlock();
}

// Each entry is a 4-byte kind, the name with a closing zero and a 4-byte value. Kind 1, name "AB"
// and value 5 take 4 + 3 + 4 = 11 bytes.
std::vector<uint8_t> AchievementCache_Image(const std::vector<AchievementCacheEntry>& entries) {
    std::vector<uint8_t> image;
    for (const AchievementCacheEntry& entry : entries) {
        uint8_t word[4];
        WriteU32(word, uint32_t(entry.kind));
        image.insert(image.end(), word, word + 4);
        image.insert(image.end(), entry.name.begin(), entry.name.end());
        image.push_back(0);
        WriteU32(word, entry.value);
        image.insert(image.end(), word, word + 4);
    }
    return image;
}

std::vector<AchievementCacheEntry> AchievementCache_Parse(const uint8_t* data, size_t size) {
    std::vector<AchievementCacheEntry> entries;
    size_t position = 0;
    // Nine bytes is the smallest entry, one with an empty name. position never passes size, so the
    // subtraction cannot wrap.
    while (size - position >= 9) {
        const uint8_t* name = data + position + 4;
        const void* end = std::memchr(name, 0, size - position - 4);
        // A cut-off last entry ends the parse, and the complete entries before it are kept.
        if (!end) break;
        size_t length = size_t(static_cast<const uint8_t*>(end) - name);
        if (size - position - 4 - length - 1 < 4) break;
        entries.push_back({int32_t(ReadU32(data + position)), std::string(reinterpret_cast<const char*>(name), length),
                           ReadU32(name + length + 1)});
        position += 9 + length;
    }
    return entries;
}

std::vector<AchievementCacheEntry> AchievementCache_Entries() { return {g_cache.entries.begin(), g_cache.entries.end()}; }
int32_t AchievementCache_GetState() { return g_cache.state; }
bool AchievementCache_IsDirty() { return g_cache.dirty; }

void AchievementCache_Clear() {
    bool enabled = g_cache.enabled;
    // Resets the state and the current entry along with the list, so no iterator to a removed
    // entry is left in use. The save file is not touched, and a later load can bring its entries
    // back.
    g_cache = Cache{};
    g_cache.enabled = enabled;
}
