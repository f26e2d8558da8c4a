/*
 * Tests drive this object from both ends: they set its public fields, let the code under test call
 * it through the backend table, and then check calls and the counters. Work that answers later
 * sits in m_pending until RunCallbacks, which matches it to m_callResults by call handle or to
 * m_callbacks by callback id. The fake has to be constructed before the code under test asks for a
 * backend and must outlive its use of the table.
 */
#pragma once
// An in-process Steam for tests: a user, cloud files, statistics, achievements and leaderboards
// kept in memory. Asynchronous calls answer inside RunCallbacks (the next Steam_Update), with the
// failures a test scripts: I/O failures, result codes, another game's records, refused stores.
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Host/Steam/HostSteam.h"

// The interfaces are inherited side by side so that they share one state: steamId, for instance,
// answers GetSteamID and also fills the received-statistics record.
class FakeSteam final : public HostSteam::Backend,
                        public HostSteam::Client,
                        public HostSteam::User,
                        public HostSteam::Friends,
                        public HostSteam::Utils,
                        public HostSteam::Screenshots,
                        public HostSteam::RemoteStorage,
                        public HostSteam::UserStats {
public:
    using CallHandle = HostSteam::CallHandle;
    using SteamId = HostSteam::SteamId;

    // Installs itself as the backend; the destructor puts the library backend back.
    FakeSteam();
    ~FakeSteam() override;

    // ---- What a test scripts ----
    bool loadFails = false;
    // Entry-point names that Resolve reports as absent, matched exactly against kEntryPointNames.
    std::set<std::string> missingNames;
    bool initFails = false;
    bool loggedOn = true;
    // The default lies above 2^56, where doubles are 16 apart, and is not a multiple of 16, so a
    // pass through a double would change it.
    SteamId steamId = 76561197960287930ull;
    std::string personaName = "Player";
    // A user not listed here gets an empty name.
    std::map<SteamId, std::string> friendNames;
    bool overlayEnabled = true;
    // Also goes into the stored-statistics record, and into the received one when statsGameId is
    // 0.
    uint32_t appId = 480;
    bool cloudForApp = true, cloudForAccount = true;
    bool quotaFails = false;
    int32_t quotaTotal = 1000, quotaFree = 600;
    // File contents by name. They may hold zero bytes, and sizes count them.
    std::map<std::string, std::string> cloud;
    bool writeFails = false;
    // Received-statistics record: its game id (0: the application id) and result code.
    uint64_t statsGameId = 0;
    int32_t statsResult = 1;
    int32_t storeRefusals = 0;  // StoreStats answers false this many times
    // Read when StoreStats is called, not at delivery, so it must be set before the call.
    int32_t storeResult = 1;
    // The keys are the statistics that exist; getting or setting any other name fails.
    std::map<std::string, int32_t> intStats;
    std::map<std::string, float> floatStats;
    std::map<std::string, bool> achievements;  // known names, achieved or not
    // Each counts down by one per affected answer, after which calls succeed again. findIoFailures
    // is shared by FindLeaderboard and FindOrCreateLeaderboard.
    int32_t findIoFailures = 0, uploadIoFailures = 0, uploadRefusals = 0;
    // Unlike the counters above, this stays in force until the test clears it.
    bool downloadIoFailure = false;
    bool shareIoFailure = false;
    std::map<std::string, int32_t> shareResults;  // per file; 1 when absent
    int32_t publishResult = 1;

    // The position in entries is the index that GetDownloadedLeaderboardEntry takes. Sort and
    // display are 0 for a board made by AddBoard alone.
    struct Board {
        HostSteam::LeaderboardHandle handle;
        int32_t sort, display;
        std::vector<HostSteam::LeaderboardEntry> entries;
    };
    std::map<std::string, Board> boards;
    // Adds a board Steam already has.
    void AddBoard(const std::string& name, int32_t entryCount);

    // ---- What a test reads back ----
    std::vector<std::string> calls;  // a line per method of interest, in order
    bool screenshotsHooked = false;
    HostSteam::WarningHook warningHook = nullptr;
    // Counts accepted stores only; a refused one shows just as a "store" line in calls.
    int32_t storeCalls = 0;
    // Counts registrations, not holders: one holder under two ids counts twice.
    int32_t registeredCallbacks() const { return int32_t(m_callbacks.size()); }
    // An entry goes away on delivery or when it is unregistered, so this is the number of holders
    // still waiting.
    int32_t armedCallResults() const { return int32_t(m_callResults.size()); }

    // ---- Callbacks a test raises ----
    void PostOverlay(bool active);
    void PostScreenshotRequest();
    // Takes the game id as given, so a test can deliver a record that belongs to another game.
    void PostStatsReceived(uint64_t gameId, int32_t result);

    // ---- Backend ----
    bool Load(int* error, std::string* text) override;
    bool Resolve(int index, int* error, std::string* text) override;
    const HostSteam::EntryPoints* Table() override;
    // Nothing to release, as both entry-point tables are constants that live as long as the
    // program.
    void Unload() override {}

    // ---- Interfaces ----
    void SetWarningMessageHook(HostSteam::WarningHook hook) override { warningHook = hook; }
    bool BLoggedOn() override { return loggedOn; }
    SteamId GetSteamID() override { return steamId; }
    const char* GetPersonaName() override { return personaName.c_str(); }
    const char* GetFriendPersonaName(SteamId user) override;
    void ActivateGameOverlay(const char* page) override { calls.push_back(std::string("overlay ") + page); }
    uint32_t GetAppID() override { return appId; }
    bool IsOverlayEnabled() override { return overlayEnabled; }
    void HookScreenshots(bool hook) override { screenshotsHooked = hook; }
    uint32_t AddScreenshotToLibrary(const char* file, const char*, int32_t width, int32_t height) override;
    bool FileWrite(const char* name, const void* data, int32_t size) override;
    int32_t FileRead(const char* name, void* data, int32_t size) override;
    bool FileForget(const char* name) override;
    // Leaves no line in calls, so a test checks a deletion through cloud or the return value.
    bool FileDelete(const char* name) override { return cloud.erase(name) > 0; }
    CallHandle FileShare(const char* name) override;
    bool SetSyncPlatforms(const char* name, int32_t platforms) override;
    bool FileExists(const char* name) override { return cloud.count(name) > 0; }
    // The same answer as FileExists, because the fake keeps no separate upload state.
    bool FilePersisted(const char* name) override { return cloud.count(name) > 0; }
    int32_t GetFileSize(const char* name) override;
    bool GetQuota(int32_t* total, int32_t* available) override;
    bool IsCloudEnabledForAccount() override { return cloudForAccount; }
    bool IsCloudEnabledForApp() override { return cloudForApp; }
    CallHandle PublishWorkshopFile(const char* file, const char* preview, uint32_t consumerApp, const char* title,
                                   const char* description, int32_t visibility, const char* const* tags,
                                   int32_t fileType) override;
    bool RequestCurrentStats() override;
    bool GetStat(const char* name, int32_t* value) override;
    bool GetStat(const char* name, float* value) override;
    bool SetStat(const char* name, int32_t value) override;
    bool SetStat(const char* name, float value) override;
    bool UpdateAvgRateStat(const char* name, float count, double length) override;
    bool GetAchievement(const char* name, bool* achieved) override;
    bool SetAchievement(const char* name) override;
    bool ClearAchievement(const char* name) override;
    bool StoreStats() override;
    bool ResetAllStats(bool achievementsToo) override;
    CallHandle FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) override;
    CallHandle FindLeaderboard(const char* name) override;
    const char* GetLeaderboardName(HostSteam::LeaderboardHandle board) override;
    CallHandle DownloadLeaderboardEntries(HostSteam::LeaderboardHandle board, int32_t type, int32_t first,
                                          int32_t last) override;
    bool GetDownloadedLeaderboardEntry(HostSteam::EntriesHandle entries, int32_t index,
                                       HostSteam::LeaderboardEntry* entry, int32_t*, int32_t) override;
    CallHandle UploadLeaderboardScore(HostSteam::LeaderboardHandle board, int32_t method, int32_t score,
                                      const int32_t*, int32_t) override;

    // ---- Entry points (through the one installed fake) ----
    void RunCallbacks();
    // Duplicates are not filtered: the same holder and id registered twice is run twice per
    // record.
    void RegisterCallback(HostSteam::CallbackBase* holder, int32_t id) { m_callbacks.insert({id, holder}); }
    void UnregisterCallback(HostSteam::CallbackBase* holder);
    // Keyed by call, so registering again for the same handle replaces the earlier holder.
    void RegisterCallResult(HostSteam::CallbackBase* holder, CallHandle call) { m_callResults[call] = holder; }
    void UnregisterCallResult(HostSteam::CallbackBase*, CallHandle call) { m_callResults.erase(call); }

private:
    // A record made when it is delivered; ioFailure may be set by the maker.
    using Maker = std::function<std::vector<uint8_t>(bool* ioFailure)>;
    // One queued delivery: either an answer to a single call or a record for all holders of
    // callbackId, which is ignored when call is not 0.
    struct Pending {
        CallHandle call;  // 0: a callback of callbackId
        int32_t callbackId;
        Maker make;
    };
    // Copies the record's raw memory, so it suits only trivially copyable types; the holder must
    // read the bytes back as the same type.
    template <class Record>
    static std::vector<uint8_t> Bytes(const Record& record) {
        const auto* p = reinterpret_cast<const uint8_t*>(&record);
        return std::vector<uint8_t>(p, p + sizeof record);
    }
    CallHandle Answer(Maker make);
    void Post(int32_t callbackId, std::vector<uint8_t> record);
    Board* BoardByHandle(HostSteam::LeaderboardHandle handle, std::string* name = nullptr);

    // A multimap because several holders may listen to one id; those with equal ids run in the
    // order they registered.
    std::multimap<int32_t, HostSteam::CallbackBase*> m_callbacks;
    std::map<CallHandle, HostSteam::CallbackBase*> m_callResults;
    std::deque<Pending> m_pending;
    CallHandle m_nextCall = 1000;
    // Handles begin at 2^40, so code that cut one down to 32 bits would turn the first into 0, the
    // value used for a board not found.
    HostSteam::LeaderboardHandle m_nextBoard = 0x10000000000ull;
    uint32_t m_nextScreenshot = 7;
};
