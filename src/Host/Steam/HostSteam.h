#pragma once
// The Steam client library as the runner sees it: fourteen entry points, the interfaces they
// hand out with the methods the runner calls, the result records with their callback ids, and
// the holders that the library runs inside RunCallbacks. A backend supplies the table; the
// library backend opens "libsteam_api.so" and resolves the names, but has no table to give
// (the interfaces of a real library cannot be called from here), so Steam then stays off.
#include <cstddef>
#include <cstdint>
#include <string>

namespace HostSteam {

using CallHandle = uint64_t;  // an asynchronous call; 0 is none
using LeaderboardHandle = uint64_t;
using EntriesHandle = uint64_t;
using SteamId = uint64_t;

// ---- Result records (callback id, size) ----
struct GameOverlayActivated {
    static constexpr int32_t kId = 331;
    uint8_t active;
};
struct ScreenshotRequested {
    static constexpr int32_t kId = 2302;
    uint8_t unused;
};
struct UserStatsReceived {
    static constexpr int32_t kId = 1101;
    uint64_t gameId;
    int32_t result;
    SteamId user;
};
struct UserStatsStored {
    static constexpr int32_t kId = 1102;
    uint64_t gameId;
    int32_t result;
};
struct UserAchievementStored {
    static constexpr int32_t kId = 1103;
    uint64_t gameId;
    uint8_t details[144];
};
struct LeaderboardFindResult {
    static constexpr int32_t kId = 1104;
    LeaderboardHandle board;
    uint8_t found;
};
struct LeaderboardScoresDownloaded {
    static constexpr int32_t kId = 1105;
    LeaderboardHandle board;
    EntriesHandle entries;
    int32_t count;
};
struct LeaderboardScoreUploaded {
    static constexpr int32_t kId = 1106;
    uint8_t success;
    LeaderboardHandle board;
    int32_t score;
    uint8_t changed;
    int32_t newRank;
    int32_t previousRank;
};
struct RemoteStorageFileShareResult {
    static constexpr int32_t kId = 1307;
    int32_t result;
    uint64_t file;
};
struct RemoteStoragePublishFileResult {
    static constexpr int32_t kId = 1309;
    int32_t result;
    uint64_t publishedFile;
    uint8_t agreementNeeded;
};
static_assert(sizeof(GameOverlayActivated) == 1 && sizeof(ScreenshotRequested) == 1);
static_assert(sizeof(UserStatsReceived) == 24 && sizeof(UserStatsStored) == 16);
static_assert(sizeof(UserAchievementStored) == 152 && sizeof(LeaderboardFindResult) == 16);
static_assert(sizeof(LeaderboardScoresDownloaded) == 24 && sizeof(LeaderboardScoreUploaded) == 32);
static_assert(sizeof(RemoteStorageFileShareResult) == 16 && sizeof(RemoteStoragePublishFileResult) == 24);

// One downloaded leaderboard entry.
struct LeaderboardEntry {
    SteamId user;
    int32_t globalRank;
    int32_t score;
    int32_t details;
    uint64_t content;
};

// ---- Holders ----
// What RunCallbacks calls: a call result with its I/O-failure flag and call handle, or a
// callback with its record.
class CallbackBase {
public:
    virtual ~CallbackBase() = default;
    virtual void Run(void* record, bool ioFailure, CallHandle call) = 0;
    virtual void Run(void* record) = 0;
    virtual int32_t RecordSize() = 0;
    int32_t callbackId = 0;
};

// ---- Interfaces ----
using WarningHook = void (*)(int32_t severity, const char* text);

class Client {
public:
    virtual void SetWarningMessageHook(WarningHook hook) = 0;
};
class User {
public:
    virtual bool BLoggedOn() = 0;
    virtual SteamId GetSteamID() = 0;
};
class Friends {
public:
    virtual const char* GetPersonaName() = 0;
    virtual const char* GetFriendPersonaName(SteamId user) = 0;
    virtual void ActivateGameOverlay(const char* page) = 0;
};
class Utils {
public:
    virtual uint32_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;
};
class Screenshots {
public:
    virtual void HookScreenshots(bool hook) = 0;
    // The new screenshot's handle.
    virtual uint32_t AddScreenshotToLibrary(const char* file, const char* thumbnail, int32_t width,
                                            int32_t height) = 0;
};
constexpr int32_t kAllPlatforms = -1;
class RemoteStorage {
public:
    virtual bool FileWrite(const char* name, const void* data, int32_t size) = 0;
    virtual int32_t FileRead(const char* name, void* data, int32_t size) = 0;
    virtual bool FileForget(const char* name) = 0;
    virtual bool FileDelete(const char* name) = 0;
    virtual CallHandle FileShare(const char* name) = 0;
    virtual bool SetSyncPlatforms(const char* name, int32_t platforms) = 0;
    virtual bool FileExists(const char* name) = 0;
    virtual bool FilePersisted(const char* name) = 0;
    virtual int32_t GetFileSize(const char* name) = 0;
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    virtual CallHandle PublishWorkshopFile(const char* file, const char* preview, uint32_t consumerApp,
                                           const char* title, const char* description, int32_t visibility,
                                           const char* const* tags, int32_t fileType) = 0;
};
class UserStats {
public:
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    virtual bool GetStat(const char* name, float* value) = 0;
    virtual bool SetStat(const char* name, int32_t value) = 0;
    virtual bool SetStat(const char* name, float value) = 0;
    virtual bool UpdateAvgRateStat(const char* name, float count, double length) = 0;
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    virtual CallHandle FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) = 0;
    virtual CallHandle FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(LeaderboardHandle board) = 0;
    virtual CallHandle DownloadLeaderboardEntries(LeaderboardHandle board, int32_t type, int32_t first,
                                                  int32_t last) = 0;
    virtual bool GetDownloadedLeaderboardEntry(EntriesHandle entries, int32_t index, LeaderboardEntry* entry,
                                               int32_t* details, int32_t detailsMax) = 0;
    // method 1 keeps the best score
    virtual CallHandle UploadLeaderboardScore(LeaderboardHandle board, int32_t method, int32_t score,
                                              const int32_t* details, int32_t detailCount) = 0;
};

// ---- The entry points, in the order they are resolved ----
struct EntryPoints {
    bool (*Init)();
    void (*RunCallbacks)();
    void (*Shutdown)();
    Client* (*SteamClient)();
    Friends* (*SteamFriends)();
    RemoteStorage* (*SteamRemoteStorage)();
    Screenshots* (*SteamScreenshots)();
    User* (*SteamUser)();
    UserStats* (*SteamUserStats)();
    Utils* (*SteamUtils)();
    void (*RegisterCallback)(CallbackBase* holder, int32_t callbackId);
    void (*UnregisterCallback)(CallbackBase* holder);
    void (*RegisterCallResult)(CallbackBase* holder, CallHandle call);
    void (*UnregisterCallResult)(CallbackBase* holder, CallHandle call);
};
constexpr int kEntryPointCount = 14;
extern const char* const kEntryPointNames[kEntryPointCount];

// ---- Backends ----
class Backend {
public:
    virtual ~Backend() = default;
    // Opens the library; false with the system's error code and text.
    virtual bool Load(int* error, std::string* text) = 0;
    // Resolves one entry point by its index in kEntryPointNames; false with the error code and
    // text when the library lacks it.
    virtual bool Resolve(int index, int* error, std::string* text) = 0;
    // The table once every name has been resolved; null when the library cannot be driven.
    virtual const EntryPoints* Table() = 0;
    virtual void Unload() = 0;
};

// The backend in use: the library backend unless another was installed.
Backend& ActiveBackend();
// Installs a backend (tests); null goes back to the library backend.
void SetBackend(Backend* backend);

// The library's file name, looked for in the program's folder, then on the system's path.
constexpr const char* kLibraryName = "libsteam_api.so";

}  // namespace HostSteam
