// The achievement built-ins. No achievement service is reached on this platform: the posts are
// checked and go nowhere, the queries answer 0.
#include <cstdint>

#include "Files/Base/VCL.h"
#include "Files/Code/Code_Error.h"
#include "Files/Function/Function_Value.h"
#include "Files/Function/Function_Vornak.h"
#include "Files/IAP/AchievementCache.h"

namespace {

using Args = ScriptValue*;

// Returns true only on an exact match and reports anything else. Handlers that ignore the return
// value call it just for that message.
bool Count(int32_t argc, int32_t expected) {
    if (argc == expected) return true;
    Code_ReportError("Illegal argument count", false);
    return false;
}

// (name, value): a string and a real.
bool NameAndNumber(int32_t argc, Args args) {
    // The count has to pass first, because the next test reads both args[0] and args[1].
    if (!Count(argc, 2)) return false;
    if (args[0].Kind() == VALUE_STRING && args[1].Kind() == VALUE_REAL) return true;
    Code_ReportError("Illegal argument type", false);
    return false;
}

// A wrong count leaves the result as it was on entry.
void F_Available(ScriptValue& result, CInstance*, CInstance*, int32_t argc, Args) {
    if (Count(argc, 0)) ScriptValue_SetReal(result, AchievementCache_IsEnabled() ? 1 : 0);
}
// The check is the whole effect, so its return value is dropped. A post with a string as its
// second argument reports an illegal type, and a correct one does nothing.
void F_Post(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args args) { NameAndNumber(argc, args); }
void F_Counted0(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 0); }
// Writes its line to the console whatever the arguments are, as the count is not looked at.
void F_Event(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {
    ProgramConsole->Output("Calling F_Vornak_AchievementEvent\n");
}
void F_Nothing(ScriptValue&, CInstance*, CInstance*, int32_t, Args) {}
void F_MapAchievement(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) { Count(argc, 2); }
void F_MapLeaderboard(ScriptValue&, CInstance*, CInstance*, int32_t argc, Args) {
    // Two or three arguments are accepted: 2 skips the check and 3 passes it, while 1 or 4 is
    // compared with 3 and reported.
    if (argc != 2) Count(argc, 3);
}

// Several names share one handler, so changing F_Post or F_Counted0 changes every row that points
// to it.
constexpr VornakBuiltin kBuiltins[] = {
    {"Vornak_LoginAchievements", F_Counted0},
    {"Vornak_LogoutAchievements", F_Counted0},
    {"Vornak_PostAchievement", F_Post},
    {"Vornak_PostScore", F_Post},
    {"Vornak_AchievementsAvailable", F_Available},
    {"achievement_available", F_Available},
    {"achievement_post_score", F_Post},
    {"achievement_post", F_Post},
    {"achievement_increment", F_Post},
    {"achievement_event", F_Event},
    {"achievement_login", F_Counted0},
    {"achievement_logout", F_Counted0},
    {"achievement_reset", F_Nothing},
    {"achievement_show_achievements", F_Nothing},
    {"achievement_show", F_Nothing},
    {"achievement_show_leaderboards", F_Nothing},
    {"achievement_load_friends", F_Nothing},
    {"achievement_load_leaderboard", F_Nothing},
    {"achievement_get_pic", F_Nothing},
    {"achievement_get_info", F_Nothing},
    {"achievement_load_progress", F_Nothing},
    {"achievement_send_challenge", F_Nothing},
    {"achievement_get_challenges", F_Nothing},
    {"achievement_show_challenge_notifications", F_Nothing},
    {"Vornak_OF_AddAchievement", F_MapAchievement},
    {"Vornak_OF_AddLeaderboard", F_MapLeaderboard},
    {"Vornak_OF_IsOnline", F_Counted0},
    {"achievement_map_achievement", F_MapAchievement},
    {"achievement_map_leaderboard", F_MapLeaderboard},
    {"achievement_login_status", F_Counted0},
};

}  // namespace

// The span takes its length from the array, so a new row needs no count updated. The array has
// static storage, which keeps the span valid after the return.
std::span<const VornakBuiltin> Vornak_AchievementBuiltins() { return kBuiltins; }
