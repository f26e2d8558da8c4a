// Steam's start-up, its failures, the presets every built-in keeps without Steam, argument
// checks, the step's service and the shutdown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "unit/Steam/SteamTestFixture.h"

namespace {

using ::testing::HasSubstr;

// Every built-in with arguments of the kinds it takes, in registration order.
struct Row {
    const char* name;
    // Makers instead of values, so the table holds no script strings and every ArgsOf call builds
    // new ones. The length of the list is also the expected argument count.
    std::vector<ScriptValue (*)()> args;
};
ScriptValue A() { return Str("a"); }
ScriptValue N() { return Num(1); }
// The order matters: row i is compared with entry i of the registered table, so a new built-in
// needs its row at the matching place.
const std::vector<Row> kBuiltins = {
    {"steam_activate_overlay", {N}}, {"steam_is_overlay_enabled", {}}, {"steam_is_overlay_activated", {}},
    {"steam_get_persona_name", {}}, {"steam_initialised", {}}, {"steam_is_cloud_enabled_for_app", {}},
    {"steam_is_cloud_enabled_for_account", {}}, {"steam_file_persisted", {A}}, {"steam_get_quota_total", {}},
    {"steam_get_quota_free", {}}, {"steam_file_write", {A, A, N}}, {"steam_file_write_file", {A, A}},
    {"steam_file_read", {A}}, {"steam_file_delete", {A}}, {"steam_file_exists", {A}}, {"steam_file_size", {A}},
    {"steam_file_share", {A}}, {"steam_publish_workshop_file", {A, A, A, A}}, {"steam_is_screenshot_requested", {}},
    {"steam_send_screenshot", {A, N, N}}, {"steam_is_user_logged_on", {}}, {"steam_get_user_steam_id", {}},
    {"steam_set_achievement", {A}}, {"steam_get_achievement", {A}}, {"steam_clear_achievement", {A}},
    {"steam_set_stat_int", {A, N}}, {"steam_set_stat_float", {A, N}}, {"steam_set_stat_avg_rate", {A, N, N}},
    {"steam_get_stat_int", {A}}, {"steam_get_stat_float", {A}}, {"steam_get_stat_avg_rate", {A}},
    {"steam_reset_all_stats", {}}, {"steam_reset_all_stats_achievements", {}}, {"steam_stats_ready", {}},
    {"steam_create_leaderboard", {A, N, N}}, {"steam_upload_score", {A, N}},
    {"steam_download_scores_around_user", {A, N, N}}, {"steam_download_scores", {A, N, N}},
    {"steam_download_friends_scores", {A}},
};

std::vector<ScriptValue> ArgsOf(const Row& row) {
    std::vector<ScriptValue> args;
    for (auto make : row.args) args.push_back(make());
    return args;
}

// Set-up does not start Steam. Each test does that itself, which leaves room to change the
// backend, the fake or the application id first.
class SteamStart : public SteamFixture {};

TEST_F(SteamStart, EveryBuiltinIsRegisteredInOrderWithItsArgumentCount) {
    Start();
    // Must stop the test on a mismatch, since the loop below indexes the registered entries by the
    // size of kBuiltins.
    ASSERT_EQ(BuiltinFunctions.count, int32_t(kBuiltins.size()));
    for (size_t i = 0; i < kBuiltins.size(); ++i) {
        EXPECT_STREQ(BuiltinFunctions.entries[i].name, kBuiltins[i].name);
        EXPECT_EQ(BuiltinFunctions.entries[i].argCount, int32_t(kBuiltins[i].args.size())) << kBuiltins[i].name;
    }
}

TEST_F(SteamStart, WithoutTheLibraryTheFailedLoadIsLoggedAndEveryBuiltinKeepsItsPreset) {
    // Has to come before Start, because registering the group is what starts Steam.
    HostSteam::SetBackend(nullptr);  // the library backend: no libsteam_api.so on this machine
    std::string log = Start();
    EXPECT_THAT(log, HasSubstr("Steam_Init\nERROR: Failed to load libsteam_api.so error "));
    EXPECT_THAT(log, HasSubstr("SteamInit failed: Error loading libsteam_api.so\n"));
    EXPECT_FALSE(Steam_IsAvailable());
    for (const Row& row : kBuiltins) {
        const ScriptValue& result = Call(row.name, ArgsOf(row));
        // Three presets exist: an empty string for the two built-ins that return text, 0 for
        // steam_initialised and -1 for the rest, including yes-or-no questions such as
        // steam_file_exists.
        std::string name = row.name;
        if (name == "steam_get_persona_name" || name == "steam_file_read") {
            ASSERT_EQ(result.Kind(), VALUE_STRING) << name;
            EXPECT_STREQ(result.str, "") << name;
        } else {
            ASSERT_EQ(result.Kind(), VALUE_REAL) << name;
            EXPECT_EQ(result.real, name == "steam_initialised" ? 0 : -1) << name;
        }
    }
    // The step's service must stay silent when the start failed, since it still runs every step.
    EXPECT_EQ(Step(), "");
    // One failure ends Steam for the process.
    EXPECT_EQ(Console([] { Steam_Init(); }), "Steam already initialised\n");
}

TEST_F(SteamStart, FailuresOfTheStagesAreReported) {
    // The script breaks the fake before Steam_Init runs; lines are the messages expected after
    // "Steam_Init", in order and with nothing else between them.
    struct Case {
        const char* what;
        void (*script)(FakeSteam&);
        std::vector<const char*> lines;
    };
    const Case cases[] = {
        {"two names missing",
         [](FakeSteam& s) { s.missingNames = {"SteamUtils", "SteamAPI_UnregisterCallResult"}; },
         {"ERROR: Failed to find function SteamUtils error 127\n",
          "ERROR: Failed to find function SteamAPI_UnregisterCallResult error 127\n",
          "SteamInit failed: Failed to find steam api functions\n"}},
        {"Steam not running", [](FakeSteam& s) { s.initFails = true; },
         {"SteamAPI_Init() failed\n",
          "SteamInit failed: Steam must be running to play this game (SteamAPI_Init() failed)\n"}},
    };
    for (const Case& c : cases) {
        // A new fake for each case takes over as the backend from the fixture's own, so one case's
        // failure settings cannot leak into the next.
        FakeSteam fake;
        c.script(fake);
        // Calls Steam_Init directly, as Start would register the built-ins again for each case.
        std::string log = Console([] { Steam_Init(); });
        std::string expected = "Steam_Init\n";
        for (const char* line : c.lines) expected += line;
        EXPECT_EQ(log, expected) << c.what;
        EXPECT_FALSE(Steam_IsAvailable()) << c.what;
        // Both failures come before the callbacks are registered, so there is nothing to undo.
        EXPECT_EQ(fake.registeredCallbacks(), 0) << c.what;
        // A failed start still counts as a start. Without this reset the second case would only
        // print "Steam already initialised".
        Steam_ResetForTests();
    }
}

// Goes through the whole life cycle: start, refused second start, shutdown and a new start. Unlike
// a failed start, a shutdown makes Steam_Init usable again.
TEST_F(SteamStart, StartsWithTheFakeAndShutsDownCleanly) {
    std::string log = Start();
    EXPECT_EQ(log, "Steam_Init\n");
    EXPECT_TRUE(Steam_IsAvailable());
    EXPECT_EQ(RealOf("steam_initialised", {}), 1);
    EXPECT_TRUE(steam.screenshotsHooked);
    EXPECT_EQ(steam.registeredCallbacks(), 5);  // statistics (3), screenshots, overlay
    ASSERT_NE(steam.warningHook, nullptr);
    // The percent signs must come out unchanged. Used as a format string, the text would make %s
    // read an argument that was never passed.
    EXPECT_EQ(Console([&] { steam.warningHook(1, "100% %s\n"); }), "100% %s\n");
    EXPECT_EQ(Console([] { Steam_Init(); }), "Steam already initialised\n");
    EXPECT_EQ(Console([] { Steam_Shutdown(); }), "Steam_Shutdown\n");
    EXPECT_EQ(steam.registeredCallbacks(), 0);
    EXPECT_FALSE(Steam_IsAvailable());
    // A restart of the start-up sequence starts Steam anew.
    EXPECT_EQ(Console([] { Steam_Init(); }), "Steam_Init\n");
    EXPECT_TRUE(Steam_IsAvailable());
}

TEST_F(SteamStart, AnApplicationIdOfZeroTouchesNothing) {
    // Replaces the id that set-up stored; it takes effect because the header is read only when
    // Start runs.
    g_GameHeader.steamAppId = 0;
    // Not even the "Steam_Init" line appears, so this is a skipped start and not a failed one.
    EXPECT_EQ(Start(), "");
    EXPECT_FALSE(Steam_IsAvailable());
    EXPECT_EQ(RealOf("steam_initialised", {}), 0);
}

TEST_F(SteamStart, ArgumentsOfTheWrongCountOrKindAreRefusedWithoutCallingSteam) {
    Start();
    // A real like the accepted ones except for the extra flag in its kind, which alone must get it
    // refused.
    ScriptValue marked = Num(3);
    marked.kind |= VALUE_FLAG_MAP;
    struct Case {
        const char* name;
        std::vector<ScriptValue> args;
        const char* error;
    };
    const Case cases[] = {
        {"steam_activate_overlay", {Num(1), Num(2)}, "Illegal argument count"},
        {"steam_is_user_logged_on", {Num(1)}, "Illegal argument count"},
        {"steam_activate_overlay", {Str("1")}, "Illegal argument type"},
        {"steam_file_write", {Str("a"), Num(1), Num(1)}, "Illegal argument type"},
        {"steam_activate_overlay", {marked}, "Illegal argument type"},
    };
    for (const Case& c : cases) {
        std::string log = Console([&] {
            const ScriptValue& result = Call(c.name, c.args);
            // A refused call leaves the built-in's preset of -1 as its result, although Steam is
            // running here.
            EXPECT_EQ(result.real, -1) << c.name;
        });
        EXPECT_THAT(log, HasSubstr(c.error)) << c.name;
    }
    // The cloud is checked as well as the call log, because one of the refused calls is a file
    // write.
    EXPECT_TRUE(steam.calls.empty());
    EXPECT_TRUE(steam.cloud.empty());
}

}  // namespace
