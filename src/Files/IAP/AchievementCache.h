#pragma once
// The achievement cache: posts waiting for the achievement service, oldest first, kept in the
// save area as "playerachievementcache.dat" so that none is lost between runs. The file is a
// run of records without header: u32 kind, the name and a zero byte, 4 value bytes (an int32
// for kind 1, float bits for kinds 2 and 3), little-endian.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AchievementCacheEntry {
    int32_t kind;
    std::string name;
    uint32_t value;  // integer or float bits, as posted
};

enum AchievementDeliveryState : int32_t {
    ACHIEVEMENT_IDLE = 0,
    ACHIEVEMENT_WAITING = 1,
    ACHIEVEMENT_DELIVERED = 2,
    ACHIEVEMENT_FAILED = 3,
    ACHIEVEMENT_BACKING_OFF = 4,
};

// Steps a failed or unknown post waits before the next delivery.
constexpr int32_t kAchievementBackOffSteps = 600;

// Whether the cache reaches an achievement service (never on this platform).
void AchievementCache_SetEnabled(bool enabled);
bool AchievementCache_IsEnabled();

// Appends a post and rewrites the file; dropped without a message when more than 2,048 wait.
void AchievementCache_Add(int32_t kind, const char* name, uint32_t value);
// Loads the file first when the cache is empty, then adds the post.
void AchievementCache_Post(int32_t kind, const char* name, uint32_t value);
// Reads the file into an empty cache and writes it back once; a missing file leaves it empty.
void AchievementCache_Load();
// Writes the file; the dirty flag stays set when the write fails.
void AchievementCache_Save();
// What a delivery came to (ACHIEVEMENT_DELIVERED or ACHIEVEMENT_FAILED), from the service.
void AchievementCache_SetState(int32_t state);
// The per-step delivery: hands the oldest post to the service, drops it once delivered, and
// after a failure moves it to the back and waits kAchievementBackOffSteps steps.
void AchievementCache_Update();

// The file's image of the entries, and the entries of an image: records are taken while a whole
// one remains; a record cut short ends the list.
std::vector<uint8_t> AchievementCache_Image(const std::vector<AchievementCacheEntry>& entries);
std::vector<AchievementCacheEntry> AchievementCache_Parse(const uint8_t* data, size_t size);

// For tests and the debugger: the entries in order, the state, whether unsaved changes wait.
std::vector<AchievementCacheEntry> AchievementCache_Entries();
int32_t AchievementCache_GetState();
bool AchievementCache_IsDirty();
// Empties the cache and resets its state (start of a run).
void AchievementCache_Clear();
