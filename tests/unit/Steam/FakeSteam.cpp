/*
 * Answers Steam calls from maps and flags held in one object and delivers the delayed replies by
 * hand. Methods that reply later queue a maker through Answer or Post; RunCallbacks takes the
 * queued makers in order, builds the record bytes and runs the holders registered for them. A
 * field read inside a maker takes effect at delivery, one read outside it at the call, which
 * decides how late a test may still change it. The entry-point table reaches the object through
 * g_fake, so a fake must be alive while code calls through the table.
 */
#include "unit/Steam/FakeSteam.h"

#include <cstring>

using namespace HostSteam;

namespace {

// The table's lambdas capture nothing, so this pointer is their way to the instance. It is null
// outside a fake's lifetime.
FakeSteam* g_fake = nullptr;

// The initialisers are positional and must follow the field order of EntryPoints. Each interface
// getter names its return type so that g_fake is converted to that particular base; the bases sit
// at different addresses within the object.
const EntryPoints kTable = {
    [] { return true; },
    [] { g_fake->RunCallbacks(); },
    [] {},
    []() -> Client* { return g_fake; },
    []() -> Friends* { return g_fake; },
    []() -> RemoteStorage* { return g_fake; },
    []() -> Screenshots* { return g_fake; },
    []() -> User* { return g_fake; },
    []() -> UserStats* { return g_fake; },
    []() -> Utils* { return g_fake; },
    [](CallbackBase* holder, int32_t id) { g_fake->RegisterCallback(holder, id); },
    [](CallbackBase* holder) { g_fake->UnregisterCallback(holder); },
    [](CallbackBase* holder, CallHandle call) { g_fake->RegisterCallResult(holder, call); },
    [](CallbackBase* holder, CallHandle call) { g_fake->UnregisterCallResult(holder, call); },
};
// Differs from kTable in Init alone. kTable stands above it in the same file and is therefore
// initialised before it is copied here.
const EntryPoints kFailingInit = [] {
    EntryPoints table = kTable;
    table.Init = [] { return false; };
    return table;
}();

}  // namespace

FakeSteam::FakeSteam() {
    // One fake at a time: a second would take over this pointer, and destroying either would clear
    // it.
    g_fake = this;
    SetBackend(this);
}

FakeSteam::~FakeSteam() {
    // The backend is withdrawn first, while g_fake still points to a live object.
    SetBackend(nullptr);
    g_fake = nullptr;
}

bool FakeSteam::Load(int* error, std::string* text) {
    if (!loadFails) return true;
    *error = 2;
    *text = "no such file";
    return false;
}

// The error code is written even when the name is found, so the return value alone tells success.
// The index must be valid for kEntryPointNames, as no range is checked.
bool FakeSteam::Resolve(int index, int* error, std::string*) {
    *error = 127;
    return missingNames.count(kEntryPointNames[index]) == 0;
}

// initFails is read when the table is fetched; changing it later does not affect a table already
// handed out.
const EntryPoints* FakeSteam::Table() { return initFails ? &kFailingInit : &kTable; }

void FakeSteam::AddBoard(const std::string& name, int32_t entryCount) {
    Board board{m_nextBoard++, 0, 0, {}};
    // With entryCount 3 the ids are 1000, 1001 and 1002, the second field runs 1, 2, 3 and the
    // third 500, 499, 498.
    for (int32_t i = 0; i < entryCount; ++i) board.entries.push_back({SteamId(1000 + i), i + 1, 500 - i, 0, 0});
    // A board of the same name is replaced and gets a new handle, after which the old handle finds
    // nothing.
    boards[name] = board;
}

// ---- Delivery ----
CallHandle FakeSteam::Answer(Maker make) {
    // Handles count up from 1000 and so differ from 0, which RunCallbacks takes to mean a
    // broadcast callback.
    CallHandle call = m_nextCall++;
    m_pending.push_back({call, 0, std::move(make)});
    return call;
}

void FakeSteam::Post(int32_t callbackId, std::vector<uint8_t> record) {
    // The record is fixed now and copied into the maker, so later changes to the fake's fields do
    // not reach it.
    m_pending.push_back({0, callbackId, [record](bool*) { return record; }});
}

void FakeSteam::PostOverlay(bool active) { Post(GameOverlayActivated::kId, Bytes(GameOverlayActivated{active})); }
void FakeSteam::PostScreenshotRequest() { Post(ScreenshotRequested::kId, Bytes(ScreenshotRequested{0})); }
void FakeSteam::PostStatsReceived(uint64_t gameId, int32_t result) {
    Post(UserStatsReceived::kId, Bytes(UserStatsReceived{gameId, result, steamId}));
}

void FakeSteam::RunCallbacks() {
    // What is due now; answers to calls made while running wait for the next run.
    size_t due = m_pending.size();
    // The emptiness test matters if a holder runs the callbacks again from inside its own: the
    // inner run may drain the queue before this loop has counted up to due.
    for (size_t i = 0; i < due && !m_pending.empty(); ++i) {
        // The entry leaves the queue before its maker or holder runs, since either may append to
        // the queue.
        Pending pending = std::move(m_pending.front());
        m_pending.pop_front();
        bool ioFailure = false;
        // The maker runs before any holder is looked up, so its effects, such as a board created
        // or findIoFailures counted down, happen even when the call result was withdrawn.
        std::vector<uint8_t> record = pending.make(&ioFailure);
        if (pending.call) {
            auto found = m_callResults.find(pending.call);
            if (found == m_callResults.end()) continue;
            CallbackBase* holder = found->second;
            // Erased before Run, so that a call result fires once and a holder that unregisters
            // itself while running cannot invalidate an iterator still in use.
            m_callResults.erase(found);
            holder->Run(record.data(), ioFailure, pending.call);
            continue;
        }
        // The holders are copied out first because Run may register or unregister callbacks, which
        // could invalidate the range being walked.
        std::vector<CallbackBase*> holders;
        auto range = m_callbacks.equal_range(pending.callbackId);
        for (auto it = range.first; it != range.second; ++it) holders.push_back(it->second);
        for (CallbackBase* holder : holders) holder->Run(record.data());
    }
}

void FakeSteam::UnregisterCallback(CallbackBase* holder) {
    // One holder may be registered under several ids, so the whole map is searched. erase returns
    // the next iterator, which keeps the loop valid.
    for (auto it = m_callbacks.begin(); it != m_callbacks.end();)
        it = it->second == holder ? m_callbacks.erase(it) : std::next(it);
}

// ---- Friends and screenshots ----
const char* FakeSteam::GetFriendPersonaName(SteamId user) {
    auto found = friendNames.find(user);
    return found == friendNames.end() ? "" : found->second.c_str();
}

uint32_t FakeSteam::AddScreenshotToLibrary(const char* file, const char*, int32_t width, int32_t height) {
    // The file is only named in the log, never opened, so a test sees exactly which path and size
    // were sent.
    calls.push_back("screenshot " + std::string(file) + " " + std::to_string(width) + "x" + std::to_string(height));
    return m_nextScreenshot++;
}

// ---- Cloud ----
bool FakeSteam::FileWrite(const char* name, const void* data, int32_t size) {
    // Logged before the failure check, so a refused write still leaves a line in calls while cloud
    // stays as it was.
    calls.push_back("write " + std::string(name) + " " + std::to_string(size));
    if (writeFails) return false;
    cloud[name] = std::string(static_cast<const char*>(data), size_t(size));
    return true;
}
int32_t FakeSteam::FileRead(const char* name, void* data, int32_t size) {
    auto found = cloud.find(name);
    if (found == cloud.end()) return 0;
    // Copies at most the buffer size: 5 stored bytes read with size 3 give 3. A result of 0 means
    // either a missing or an empty file.
    int32_t count = std::min(size, int32_t(found->second.size()));
    std::memcpy(data, found->second.data(), size_t(count));
    return count;
}
bool FakeSteam::FileForget(const char* name) {
    // Only logs the request; the file stays in cloud, unlike with FileDelete.
    calls.push_back("forget " + std::string(name));
    return cloud.count(name) > 0;
}
bool FakeSteam::SetSyncPlatforms(const char* name, int32_t platforms) {
    calls.push_back("sync " + std::string(name) + " " + std::to_string(platforms));
    return true;
}
int32_t FakeSteam::GetFileSize(const char* name) {
    auto found = cloud.find(name);
    return found == cloud.end() ? 0 : int32_t(found->second.size());
}
bool FakeSteam::GetQuota(int32_t* total, int32_t* available) {
    if (quotaFails) return false;
    *total = quotaTotal;
    *available = quotaFree;
    return true;
}
CallHandle FakeSteam::FileShare(const char* name) {
    calls.push_back("share " + std::string(name));
    // The name is copied because the caller's pointer need not outlive this call, while the maker
    // runs later.
    std::string file = name;
    return Answer([this, file](bool* ioFailure) {
        *ioFailure = shareIoFailure;
        // The result is looked up at delivery, so a test may script it after the share was
        // requested. Whether the file exists in cloud is not checked.
        auto code = shareResults.find(file);
        return Bytes(RemoteStorageFileShareResult{code == shareResults.end() ? 1 : code->second, 0});
    });
}
CallHandle FakeSteam::PublishWorkshopFile(const char* file, const char* preview, uint32_t consumerApp,
                                          const char* title, const char* description, int32_t visibility,
                                          const char* const*, int32_t fileType) {
    calls.push_back("publish " + std::string(file) + "|" + preview + "|" + std::to_string(consumerApp) + "|" + title +
                    "|" + description + "|" + std::to_string(visibility) + "|" + std::to_string(fileType));
    return Answer([this](bool*) { return Bytes(RemoteStoragePublishFileResult{publishResult, 99, 0}); });
}

// ---- Statistics ----
bool FakeSteam::RequestCurrentStats() {
    // Queued with an empty record just to put an entry at the back of m_pending, whose maker is
    // then replaced.
    Post(UserStatsReceived::kId, {});
    // Made at delivery, so a test may script the record after start-up.
    m_pending.back().make = [this](bool*) {
        return Bytes(UserStatsReceived{statsGameId ? statsGameId : appId, statsResult, steamId});
    };
    return true;
}
bool FakeSteam::GetStat(const char* name, int32_t* value) {
    // Integer and float statistics are separate maps, so a name known to one overload is unknown
    // to the other. An unknown name leaves the output untouched.
    auto found = intStats.find(name);
    if (found == intStats.end()) return false;
    *value = found->second;
    return true;
}
bool FakeSteam::GetStat(const char* name, float* value) {
    auto found = floatStats.find(name);
    if (found == floatStats.end()) return false;
    *value = found->second;
    return true;
}
bool FakeSteam::SetStat(const char* name, int32_t value) {
    // Names must be put in the map by the test beforehand; setting never adds one.
    if (!intStats.count(name)) return false;
    intStats[name] = value;
    return true;
}
bool FakeSteam::SetStat(const char* name, float value) {
    if (!floatStats.count(name)) return false;
    floatStats[name] = value;
    return true;
}
bool FakeSteam::UpdateAvgRateStat(const char* name, float count, double length) {
    if (!floatStats.count(name) || length <= 0) return false;
    // A count of 30 over a length of 60 stores 0.5. Each call replaces the value and nothing is
    // averaged with earlier calls.
    floatStats[name] = float(count / length);
    return true;
}
bool FakeSteam::GetAchievement(const char* name, bool* achieved) {
    auto found = achievements.find(name);
    if (found == achievements.end()) return false;
    *achieved = found->second;
    return true;
}
bool FakeSteam::SetAchievement(const char* name) {
    if (!achievements.count(name)) return false;
    achievements[name] = true;
    return true;
}
bool FakeSteam::ClearAchievement(const char* name) {
    if (!achievements.count(name)) return false;
    achievements[name] = false;
    return true;
}
bool FakeSteam::StoreStats() {
    calls.push_back("store");
    // With storeRefusals at 2, two calls answer false and the third succeeds. Refused calls are
    // logged but neither counted in storeCalls nor followed by a stored record.
    if (storeRefusals > 0) {
        --storeRefusals;
        return false;
    }
    ++storeCalls;
    Post(UserStatsStored::kId, Bytes(UserStatsStored{appId, storeResult}));
    return true;
}
bool FakeSteam::ResetAllStats(bool achievementsToo) {
    calls.push_back(achievementsToo ? "reset all" : "reset stats");
    // Values go back to zero but the names stay, so later gets and sets still succeed.
    for (auto& stat : intStats) stat.second = 0;
    for (auto& stat : floatStats) stat.second = 0;
    if (achievementsToo)
        for (auto& achievement : achievements) achievement.second = false;
    return true;
}

// ---- Leaderboards ----
FakeSteam::Board* FakeSteam::BoardByHandle(LeaderboardHandle handle, std::string* name) {
    // Boards are keyed by name, so a handle is found by scanning. On a miss the name is left
    // unchanged.
    for (auto& [boardName, board] : boards)
        if (board.handle == handle) {
            if (name) *name = boardName;
            return &board;
        }
    return nullptr;
}

CallHandle FakeSteam::FindOrCreateLeaderboard(const char* name, int32_t sort, int32_t display) {
    calls.push_back("find or create " + std::string(name));
    std::string board = name;
    return Answer([this, board, sort, display](bool* ioFailure) {
        // A scripted I/O failure comes first and uses up one count, leaving no board created.
        if (findIoFailures > 0) {
            --findIoFailures;
            *ioFailure = true;
            return Bytes(LeaderboardFindResult{0, 0});
        }
        // Creation happens at delivery, and an existing board keeps its own sort and display.
        if (!boards.count(board)) {
            AddBoard(board, 0);
            boards[board].sort = sort;
            boards[board].display = display;
        }
        return Bytes(LeaderboardFindResult{boards[board].handle, 1});
    });
}

CallHandle FakeSteam::FindLeaderboard(const char* name) {
    calls.push_back("find " + std::string(name));
    std::string board = name;
    return Answer([this, board](bool* ioFailure) {
        if (findIoFailures > 0) {
            --findIoFailures;
            *ioFailure = true;
            return Bytes(LeaderboardFindResult{0, 0});
        }
        auto found = boards.find(board);
        return Bytes(LeaderboardFindResult{found == boards.end() ? 0 : found->second.handle,
                                           uint8_t(found != boards.end())});
    });
}

const char* FakeSteam::GetLeaderboardName(LeaderboardHandle handle) {
    for (auto& [name, board] : boards)
        if (board.handle == handle) return name.c_str();
    return "";
}

CallHandle FakeSteam::DownloadLeaderboardEntries(LeaderboardHandle handle, int32_t type, int32_t first, int32_t last) {
    std::string name;
    BoardByHandle(handle, &name);
    calls.push_back("download " + name + " " + std::to_string(type) + " " + std::to_string(first) + " " +
                    std::to_string(last));
    return Answer([this, handle](bool* ioFailure) {
        *ioFailure = downloadIoFailure;
        Board* board = BoardByHandle(handle);
        // The board's handle doubles as the entries handle, which GetDownloadedLeaderboardEntry
        // resolves the same way. The requested type and range are only logged; the count covers
        // all entries.
        return Bytes(LeaderboardScoresDownloaded{handle, handle, board ? int32_t(board->entries.size()) : 0});
    });
}

bool FakeSteam::GetDownloadedLeaderboardEntry(EntriesHandle entries, int32_t index, LeaderboardEntry* entry,
                                              int32_t*, int32_t) {
    Board* board = BoardByHandle(entries);
    if (!board || index < 0 || index >= int32_t(board->entries.size())) return false;
    *entry = board->entries[size_t(index)];
    return true;
}

CallHandle FakeSteam::UploadLeaderboardScore(LeaderboardHandle handle, int32_t method, int32_t score, const int32_t*,
                                             int32_t) {
    std::string name;
    BoardByHandle(handle, &name);
    calls.push_back("upload " + name + " " + std::to_string(method) + " " + std::to_string(score));
    return Answer([this, handle, score](bool* ioFailure) {
        LeaderboardScoreUploaded record{1, handle, score, 1, 1, 0};
        // I/O failures are spent before refusals: with one of each, the first answer is an I/O
        // failure, the second a refusal and the third a success. The board's entries are not
        // changed by any of them.
        if (uploadIoFailures > 0) {
            --uploadIoFailures;
            *ioFailure = true;
        } else if (uploadRefusals > 0) {
            --uploadRefusals;
            record.success = 0;
        }
        return Bytes(record);
    });
}
