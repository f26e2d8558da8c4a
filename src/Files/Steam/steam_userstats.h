#pragma once
// The user's statistics and achievements, asked for once at start-up and stored once per step
// after a change, and the leaderboards: found by name, with uploads and downloads queued until
// their board is found; downloads reach scripts as asynchronous event 69.
#include <cstdint>
#include <string>

#include "Host/Steam/HostSteam.h"

class HTTP_REQ_CONTEXT;

void Steam_InitUserStats(const HostSteam::EntryPoints& api);
// Deletes the statistics holder and drops every queued leaderboard request.
void Steam_ShutdownUserStats();
void Steam_StoreStatsIfDirty();

// Each answers 0 without calling Steam until the statistics have arrived.
double Steam_SetAchievement(const char* name);
double Steam_GetAchievement(const char* name);
double Steam_ClearAchievement(const char* name);
double Steam_SetStatInt(const char* name, int32_t value);
double Steam_SetStatFloat(const char* name, double value);
double Steam_SetStatAvgRate(const char* name, double count, double length);
double Steam_GetStatInt(const char* name);
double Steam_GetStatFloat(const char* name);
double Steam_GetStatAvgRate(const char* name);
double Steam_ResetAllStats(bool achievementsToo);
double Steam_StatsReady();

// Leaderboards: 1, or 0 when the user is not logged on or the name is too long.
double Steam_CreateLeaderboard(const char* name, int32_t sort, int32_t display);
double Steam_UploadScore(const char* name, int32_t score);
// The download's request id, or -1 when the user is not logged on or the name is too long.
double Steam_DownloadScoresAroundUser(const char* name, int32_t first, int32_t last);
double Steam_DownloadScores(const char* name, int32_t first, int32_t last);
double Steam_DownloadFriendsScores(const char* name);
// Drops the queued requests (a queued download then fails with status -1) and forgets the boards
// not found yet.
void Steam_FreeLeaderboardRequests();
// Empties the leaderboard table, which otherwise lasts for the whole process (tests).
void Steam_ForgetLeaderboards();
// The completion of a finished download: builds the event map, answers event 69.
int32_t Steam_LeaderboardDownloadComplete(HTTP_REQ_CONTEXT* request, void* argument, int32_t* map);
// Appends text to target as the inside of a JSON string: '"' and '\' escaped, control characters
// written as \u00XX, nothing cut.
void Steam_EscapeJsonText(std::string& target, const char* text);
