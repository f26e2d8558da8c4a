// Statistics and achievements.
#include "Files/Steam/steam_userstats.h"

#include "Files/Base/VCL.h"
#include "Files/Steam/steam_init.h"
#include "Host/Steam/Holders.h"

using namespace HostSteam;

namespace {

// Passes statistics and achievements between scripts and Steam, and delays storing so that several
// changes in one step cost one store call. Start-up requests the current values, and until they
// arrive ReadyStats returns null and the getters and setters answer 0. An accepted change sets
// g_statsDirty, which Steam_StoreStatsIfDirty clears once Steam has taken the store request.
bool g_statsReady = false;
bool g_statsDirty = false;


// A record of this game: its game id is the application id with a zero high half.
bool OfThisGame(uint64_t gameId) {
    const EntryPoints* api = Steam_Api();
    Utils* utils = api ? api->SteamUtils() : nullptr;
    return utils && gameId == uint64_t(utils->GetAppID());
}

// Its callbacks are bound in the constructor, so the object must exist for as long as results are
// wanted. Each handler first drops records of other games.
class UserStatCallbacks {
public:
    explicit UserStatCallbacks(const EntryPoints& api)
        : m_stored(api, this, &UserStatCallbacks::OnUserStatsStored),
          m_achievementStored(api, this, &UserStatCallbacks::OnAchievementStored),
          m_received(api, this, &UserStatCallbacks::OnUserStatsReceived) {}

    void OnUserStatsReceived(UserStatsReceived* record) {
        if (!OfThisGame(record->gameId)) return;
        if (record->result == 1) {
            DebugConsole->Output("Received stats and achievements from Steam\n");
            // The only place that opens the getters and setters. After a failed result they keep
            // answering 0.
            g_statsReady = true;
        } else {
            DebugConsole->Output("RequestStats - failed: %d\n", record->result);
        }
    }
    // Only reports. The dirty flag was already cleared when the store call was accepted, so a
    // failed result here does not cause another store.
    void OnUserStatsStored(UserStatsStored* record) {
        if (!OfThisGame(record->gameId)) return;
        if (record->result == 1)
            DebugConsole->Output("StoreStats - success\n");
        else if (record->result == 8)
            DebugConsole->Output("StoreStats - some failed to validate\n");
        else
            DebugConsole->Output("Error storing stats\n");
    }
    void OnAchievementStored(UserAchievementStored* record) {
        if (OfThisGame(record->gameId)) DebugConsole->Output("achievement store SUCCESS\n");
    }

private:
    CCallback<UserStatCallbacks, UserStatsStored> m_stored;
    CCallback<UserStatCallbacks, UserAchievementStored> m_achievementStored;
    CCallback<UserStatCallbacks, UserStatsReceived> m_received;
};

UserStatCallbacks* g_holder = nullptr;

// The user-statistics interface once the statistics have arrived.
UserStats* ReadyStats() { return g_statsReady ? Steam_Stats() : nullptr; }

// Only ever sets the flag, so a refused change does not cancel the store due for an earlier one.
double MarkIf(bool changed) {
    if (changed) g_statsDirty = true;
    return changed ? 1 : 0;
}

}  // namespace

void Steam_InitUserStats(const EntryPoints& api) {
    // The holder is created before the request below, so that there is a receiver for its answer.
    g_holder = new UserStatCallbacks(api);
    g_statsReady = false;
    g_statsDirty = false;
    if (UserStats* stats = api.SteamUserStats()) stats->RequestCurrentStats();
}

void Steam_ShutdownUserStats() {
    delete g_holder;
    g_holder = nullptr;
    Steam_FreeLeaderboardRequests();
}

void Steam_StoreStatsIfDirty() {
    UserStats* stats = ReadyStats();
    if (!stats || !g_statsDirty) return;
    DebugConsole->Output("StoreStats called\n");
    // If Steam refuses the call the flag stays set, and the next step tries again.
    if (stats->StoreStats()) g_statsDirty = false;
}

double Steam_SetAchievement(const char* name) {
    UserStats* stats = ReadyStats();
    return stats ? MarkIf(stats->SetAchievement(name)) : 0;
}
double Steam_GetAchievement(const char* name) {
    UserStats* stats = ReadyStats();
    bool achieved = false;
    // A locked achievement, a failed query and statistics not yet received all give 0.
    return stats && stats->GetAchievement(name, &achieved) && achieved ? 1 : 0;
}
double Steam_ClearAchievement(const char* name) {
    UserStats* stats = ReadyStats();
    return stats ? MarkIf(stats->ClearAchievement(name)) : 0;
}
double Steam_SetStatInt(const char* name, int32_t value) {
    UserStats* stats = ReadyStats();
    return stats ? MarkIf(stats->SetStat(name, value)) : 0;
}
double Steam_SetStatFloat(const char* name, double value) {
    UserStats* stats = ReadyStats();
    // Steam keeps this statistic as a float, so a double loses precision here: 16777217 is stored
    // as 16777216.
    return stats ? MarkIf(stats->SetStat(name, float(value))) : 0;
}
double Steam_SetStatAvgRate(const char* name, double count, double length) {
    UserStats* stats = ReadyStats();
    return stats ? MarkIf(stats->UpdateAvgRateStat(name, float(count), length)) : 0;
}
double Steam_GetStatInt(const char* name) {
    UserStats* stats = ReadyStats();
    int32_t value = 0;
    // A failed query gives 0 as well, so a script cannot tell it from a stored 0.
    return stats && stats->GetStat(name, &value) ? value : 0;
}
double Steam_GetStatFloat(const char* name) {
    UserStats* stats = ReadyStats();
    float value = 0;
    return stats && stats->GetStat(name, &value) ? value : 0;
}
// An average rate is read back as a plain float; count and length serve only for updating it.
double Steam_GetStatAvgRate(const char* name) { return Steam_GetStatFloat(name); }
double Steam_ResetAllStats(bool achievementsToo) {
    UserStats* stats = ReadyStats();
    if (!stats) return 0;
    stats->ResetAllStats(achievementsToo);
    // Marks the reset for the next store, like any other change.
    g_statsDirty = true;
    return 1;
}
double Steam_StatsReady() { return g_statsReady ? 1 : 0; }
