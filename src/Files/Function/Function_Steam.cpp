// The steam_* built-ins. Each presets its result (-1, the empty text for the two text built-ins),
// checks its arguments' count and kinds, and while Steam is available asks the Steam layer.
#include "Files/Function/Function_Steam.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Value.h"
#include "Files/Steam/steam_init.h"
#include "Files/Steam/steam_remotestorage.h"
#include "Files/Steam/steam_userstats.h"
#include "Platform/MemoryManager.h"

using namespace HostSteam;

namespace {

using Args = ScriptValue*;
// Short names for the argument kinds, so that the table at the end can spell a signature
// compactly: S, S, R means two strings and then a real.
constexpr uint32_t R = VALUE_REAL;
constexpr uint32_t S = VALUE_STRING;

enum class Preset { MinusOne, EmptyText };

void SetReal(ScriptValue& result, double value) { ScriptValue_SetReal(result, value); }
void SetBool(ScriptValue& result, bool value) { ScriptValue_SetReal(result, value ? 1 : 0); }
// A null text becomes an empty one, so a Steam call that returns no text still gives the script a
// proper string. The result receives its own copy, so the source may be freed afterwards.
void SetText(ScriptValue& result, const char* text) {
    ScriptValue_Free(result);
    ScriptValue_SetString(result, String_Duplicate(text ? text : ""));
}
// A string argument's text ("" for a string without text).
const char* Text(const ScriptValue& value) {
    const char* text = Value_Text(value);
    return text ? text : "";
}
int32_t Int(const ScriptValue& value) { return Value_Rounded(value); }

// Dereferences the entry points without a test, so it may be used only while Steam is available.
// Builtin makes that check before a body runs. The interfaces fetched through it can still be
// null, which is why bodies test them separately.
const EntryPoints& Api() { return *Steam_Api(); }
RemoteStorage* Storage() { return Api().SteamRemoteStorage(); }
Friends* FriendsOf() { return Api().SteamFriends(); }
Utils* UtilsOf() { return Api().SteamUtils(); }
User* UserOf() { return Api().SteamUser(); }

// The checks every Steam built-in makes before Body runs.
template <void (*Body)(ScriptValue&, Args), Preset preset, uint32_t... kinds>
void Builtin(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args args) {
    // The preset is written first, so every early exit, here or inside a body, leaves the script
    // with a defined result of the right kind.
    if (preset == Preset::EmptyText)
        SetText(result, "");
    else
        SetReal(result, -1);
    // From here on a body can index its arguments and read their fields directly, because their
    // count and kinds match its list. If a check fails or Steam is not available, the body is
    // skipped and the preset stands.
    if (!Function_CheckArgs(argc, args, {kinds...}) || !Steam_IsAvailable()) return;
    Body(result, args);
}

// Turns a body and its argument kinds into a plain function pointer that can be registered.
// Real<FileWrite, S, S, R> is Builtin with FileWrite, the -1 preset and three expected arguments.
template <void (*Body)(ScriptValue&, Args), uint32_t... kinds>
constexpr BuiltinFunction Real = Builtin<Body, Preset::MinusOne, kinds...>;
template <void (*Body)(ScriptValue&, Args), uint32_t... kinds>
constexpr BuiltinFunction TextResult = Builtin<Body, Preset::EmptyText, kinds...>;

// ---- Overlay and user ----
void ActivateOverlay(ScriptValue& r, Args a) {
    static const char* const kPages[] = {"Friends", "Community", "Players", "Settings", "OfficialGameGroup",
                                         "Achievements"};
    // Fractions are cut off, not rounded as elsewhere: 5.9 opens page 5, and 6 is refused. The
    // range is tested on the double before the conversion to int, and the negated form also
    // rejects NaN, for which every comparison is false.
    double page = std::trunc(a[0].real);
    Friends* friends = FriendsOf();
    if (!(page >= 0 && page <= 5) || !friends) {
        SetReal(r, 0);
        return;
    }
    friends->ActivateGameOverlay(kPages[int(page)]);
    SetReal(r, 1);
}
void IsOverlayEnabled(ScriptValue& r, Args) {
    Utils* utils = UtilsOf();
    SetBool(r, utils && utils->IsOverlayEnabled());
}
void IsOverlayActivated(ScriptValue& r, Args) { SetBool(r, Steam_IsOverlayActivated()); }
void GetPersonaName(ScriptValue& r, Args) {
    Friends* friends = FriendsOf();
    // "Unknown" shows that Steam is available but its friends interface is not; without Steam the
    // result is the empty preset.
    SetText(r, friends ? friends->GetPersonaName() : "Unknown");
}
// Registered without the Builtin wrapper, because it must answer while Steam is absent: the script
// then gets 0, where a wrapped built-in would keep -1.
void F_Initialised(ScriptValue& result, CInstance*, CInstance*, int32_t, Args) {
    SetBool(result, Steam_IsAvailable());
}
void IsUserLoggedOn(ScriptValue& r, Args) {
    User* user = UserOf();
    SetBool(r, user && user->BLoggedOn());
}
// Every bit of the 64-bit id is kept.
void GetUserSteamId(ScriptValue& r, Args) {
    User* user = UserOf();
    // Stored as a 64-bit integer because a double is exact only up to 2^53, and ids are larger.
    // The kind is set directly without a free, since the preset left a real there, which owns no
    // memory. Without a user interface the id is 0.
    r.kind = VALUE_INT64;
    r.v64 = user ? int64_t(user->GetSteamID()) : 0;
}

// ---- Cloud files ----
void IsCloudEnabledForApp(ScriptValue& r, Args) {
    RemoteStorage* storage = Storage();
    SetBool(r, storage && storage->IsCloudEnabledForApp());
}
void IsCloudEnabledForAccount(ScriptValue& r, Args) {
    RemoteStorage* storage = Storage();
    SetBool(r, storage && storage->IsCloudEnabledForAccount());
}
void FilePersisted(ScriptValue& r, Args a) {
    RemoteStorage* storage = Storage();
    SetBool(r, storage && storage->FilePersisted(Text(a[0])));
}
// A quota Steam cannot report keeps the preset.
template <bool total>
void GetQuota(ScriptValue& r, Args) {
    RemoteStorage* storage = Storage();
    int32_t all = 0, available = 0;
    // Steam fills both numbers in one call and the template flag picks one. With 1000 bytes in all
    // and 400 available, steam_get_quota_total gives 1000 and steam_get_quota_free 400.
    if (storage && storage->GetQuota(&all, &available)) SetReal(r, total ? all : available);
}
// At most the text's length is written; a negative size writes nothing.
void FileWrite(ScriptValue& r, Args a) {
    const char* data = Text(a[1]);
    int32_t size = Int(a[2]);
    // Must come before the smaller of size and length is chosen, because a negative size would
    // always win that comparison and be passed on.
    if (size < 0) {
        SetReal(r, 0);
        return;
    }
    auto length = int32_t(std::strlen(data));
    // For the text "hello" a size of 3 writes 3 bytes and a size of 10 writes 5, so the write
    // never reads past the end of the text.
    SetReal(r, Steam_FileWrite(Text(a[0]), data, size < length ? size : length));
}
void FileWriteFile(ScriptValue& r, Args a) { SetReal(r, Steam_FileWriteFile(Text(a[0]), Text(a[1]))); }
void FileRead(ScriptValue& r, Args a) {
    char* text = Steam_FileRead(Text(a[0]));
    SetText(r, text);
    // SetText has made its own copy by now, so the buffer from Steam_FileRead is released here.
    // Freeing it earlier would leave the copy reading released memory.
    MemoryManager::Free(text);
}
void FileDelete(ScriptValue& r, Args a) {
    RemoteStorage* storage = Storage();
    SetBool(r, storage && storage->FileDelete(Text(a[0])));
}
void FileExists(ScriptValue& r, Args a) {
    RemoteStorage* storage = Storage();
    SetBool(r, storage && storage->FileExists(Text(a[0])));
}
void FileSize(ScriptValue& r, Args a) {
    RemoteStorage* storage = Storage();
    // A result of 0 can mean an empty file or missing storage, while -1 means the checks before
    // the body failed.
    SetReal(r, storage ? storage->GetFileSize(Text(a[0])) : 0);
}
void FileShare(ScriptValue& r, Args a) { SetReal(r, Steam_FileShare(Text(a[0]))); }
void PublishWorkshopFile(ScriptValue& r, Args a) {
    SetReal(r, Steam_PublishWorkshopFile(Text(a[0]), Text(a[1]), Text(a[2]), Text(a[3])));
}

// ---- Screenshots ----
void IsScreenshotRequested(ScriptValue& r, Args) { SetBool(r, Steam_TakeScreenshotRequest()); }
void SendScreenshot(ScriptValue& r, Args a) {
    const char* name = Text(a[0]);
    std::string path = Steam_FindLocalFile(name);
    // Steam needs a file on disk, so the name is resolved to a local path first. When that fails,
    // the result stays at -1 and the console names the file.
    if (path.empty()) {
        DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", name);
        return;
    }
    Screenshots* screenshots = Api().SteamScreenshots();
    // No thumbnail file is passed, hence the null pointer. The last two numbers are the image's
    // width and height in pixels.
    if (screenshots) SetReal(r, screenshots->AddScreenshotToLibrary(path.c_str(), nullptr, Int(a[1]), Int(a[2])));
}

// ---- Statistics and achievements ----
template <double (*Call)(const char*)>
void ByName(ScriptValue& r, Args a) {
    // Serves all calls that take just a name and return a number. The Steam function is a template
    // argument, so each table entry gets its own instance with a signature that can be registered.
    SetReal(r, Call(Text(a[0])));
}
void SetStatInt(ScriptValue& r, Args a) { SetReal(r, Steam_SetStatInt(Text(a[0]), Int(a[1]))); }
// The value is passed as it is, while SetStatInt rounds it: 2.7 is stored as 2.7 here and as a
// whole number there.
void SetStatFloat(ScriptValue& r, Args a) { SetReal(r, Steam_SetStatFloat(Text(a[0]), a[1].real)); }
void SetStatAvgRate(ScriptValue& r, Args a) { SetReal(r, Steam_SetStatAvgRate(Text(a[0]), a[1].real, a[2].real)); }
template <bool achievementsToo>
void ResetAllStats(ScriptValue& r, Args) {
    SetReal(r, Steam_ResetAllStats(achievementsToo));
}
void StatsReady(ScriptValue& r, Args) { SetReal(r, Steam_StatsReady()); }

// ---- Leaderboards ----
void CreateLeaderboard(ScriptValue& r, Args a) {
    SetReal(r, Steam_CreateLeaderboard(Text(a[0]), Int(a[1]), Int(a[2])));
}
void UploadScore(ScriptValue& r, Args a) { SetReal(r, Steam_UploadScore(Text(a[0]), Int(a[1]))); }
void DownloadScoresAroundUser(ScriptValue& r, Args a) {
    // Both range numbers are rounded and handed on unchecked, so their order and limits are left
    // to the Steam layer.
    SetReal(r, Steam_DownloadScoresAroundUser(Text(a[0]), Int(a[1]), Int(a[2])));
}
void DownloadScores(ScriptValue& r, Args a) { SetReal(r, Steam_DownloadScores(Text(a[0]), Int(a[1]), Int(a[2]))); }
void DownloadFriendsScores(ScriptValue& r, Args a) { SetReal(r, Steam_DownloadFriendsScores(Text(a[0]))); }

struct Registration {
    const char* name;
    BuiltinFunction function;
    int32_t argCount;
};

// Each row gives the argument count twice, as the length of the kinds list and as the last number.
// Keep them equal, because Builtin checks calls against the list while registration uses the
// number.
const Registration kBuiltins[] = {
    {"steam_activate_overlay", Real<ActivateOverlay, R>, 1},
    {"steam_is_overlay_enabled", Real<IsOverlayEnabled>, 0},
    {"steam_is_overlay_activated", Real<IsOverlayActivated>, 0},
    {"steam_get_persona_name", TextResult<GetPersonaName>, 0},
    {"steam_initialised", F_Initialised, 0},
    {"steam_is_cloud_enabled_for_app", Real<IsCloudEnabledForApp>, 0},
    {"steam_is_cloud_enabled_for_account", Real<IsCloudEnabledForAccount>, 0},
    {"steam_file_persisted", Real<FilePersisted, S>, 1},
    {"steam_get_quota_total", Real<GetQuota<true>>, 0},
    {"steam_get_quota_free", Real<GetQuota<false>>, 0},
    {"steam_file_write", Real<FileWrite, S, S, R>, 3},
    {"steam_file_write_file", Real<FileWriteFile, S, S>, 2},
    {"steam_file_read", TextResult<FileRead, S>, 1},
    {"steam_file_delete", Real<FileDelete, S>, 1},
    {"steam_file_exists", Real<FileExists, S>, 1},
    {"steam_file_size", Real<FileSize, S>, 1},
    {"steam_file_share", Real<FileShare, S>, 1},
    {"steam_publish_workshop_file", Real<PublishWorkshopFile, S, S, S, S>, 4},
    {"steam_is_screenshot_requested", Real<IsScreenshotRequested>, 0},
    {"steam_send_screenshot", Real<SendScreenshot, S, R, R>, 3},
    {"steam_is_user_logged_on", Real<IsUserLoggedOn>, 0},
    {"steam_get_user_steam_id", Real<GetUserSteamId>, 0},
    {"steam_set_achievement", Real<ByName<Steam_SetAchievement>, S>, 1},
    {"steam_get_achievement", Real<ByName<Steam_GetAchievement>, S>, 1},
    {"steam_clear_achievement", Real<ByName<Steam_ClearAchievement>, S>, 1},
    {"steam_set_stat_int", Real<SetStatInt, S, R>, 2},
    {"steam_set_stat_float", Real<SetStatFloat, S, R>, 2},
    {"steam_set_stat_avg_rate", Real<SetStatAvgRate, S, R, R>, 3},
    {"steam_get_stat_int", Real<ByName<Steam_GetStatInt>, S>, 1},
    {"steam_get_stat_float", Real<ByName<Steam_GetStatFloat>, S>, 1},
    {"steam_get_stat_avg_rate", Real<ByName<Steam_GetStatAvgRate>, S>, 1},
    {"steam_reset_all_stats", Real<ResetAllStats<false>>, 0},
    {"steam_reset_all_stats_achievements", Real<ResetAllStats<true>>, 0},
    {"steam_stats_ready", Real<StatsReady>, 0},
    {"steam_create_leaderboard", Real<CreateLeaderboard, S, R, R>, 3},
    {"steam_upload_score", Real<UploadScore, S, R>, 2},
    {"steam_download_scores_around_user", Real<DownloadScoresAroundUser, S, R, R>, 3},
    {"steam_download_scores", Real<DownloadScores, S, R, R>, 3},
    {"steam_download_friends_scores", Real<DownloadFriendsScores, S>, 1},
};

}  // namespace

// Steam is started before its built-ins are registered. Registration does not depend on the
// outcome, so scripts can call every name without Steam and receive the presets.
void InitSteamFunctions() {
    Steam_Init();
    for (const Registration& builtin : kBuiltins) Function_Register(builtin.name, builtin.function, builtin.argCount);
}
