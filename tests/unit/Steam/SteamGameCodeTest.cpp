// Game code calling the Steam built-ins over the fake Steam, compiled by our compiler and run on
// the virtual machine and on the tree interpreter.
#include <gtest/gtest.h>

#include <string>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Maths.h"
#include "Files/Function/Function_Misc.h"
#include "Files/Function/Function_Steam.h"
#include "Files/IO/Http_Request.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Steam/steam_init.h"
#include "Zorvex.h"
#include "unit/Compiler/CompilerFixture.h"
#include "unit/Steam/FakeSteam.h"
#include "unit/VM/VMFixture.h"

namespace {

// Writes 'hello world' with a length of 5, so only "hello" reaches the cloud, both for the read
// that follows and for the check on the fake.
const char* const kProgram =
    "show_debug_message(steam_initialised()); show_debug_message(steam_get_persona_name());\n"
    "show_debug_message(steam_get_user_steam_id()); show_debug_message(steam_activate_overlay(5.9));\n"
    "show_debug_message(steam_file_write('save.txt', 'hello world', 5)); show_debug_message(steam_file_read('save.txt'));\n"
    "show_debug_message(steam_set_stat_int('kills', 3)); show_debug_message(steam_stats_ready());\n"
    "show_debug_message(steam_upload_score('board', 2.5)); show_debug_message(steam_download_friends_scores('board') >= 0);";

// One line per call, in program order. The two zeros are the stat write and steam_stats_ready: the
// statistics have not arrived yet. The upload still answers 1, because it is queued until its
// board is found.
const char* const kPrinted =
    "1\nPlayer\n1152921504606846977\n1\n1\nhello\n0\n0\n1\n1\n";

class SteamGameCode : public VMTest {
protected:
    void SetUp() override {
        VMTest::SetUp();
        m_saved = BuiltinFunctions;
        // Gives the test an empty table to register into; the saved one goes back in TearDown.
        BuiltinFunctions = {nullptr, 0, 0};
        m_savedId = g_GameHeader.steamAppId;
        g_GameHeader.steamAppId = -480;
        // 2^60 + 1 needs 61 bits, more than a double's 53, so a trip through a real would print
        // ...976 instead of ...977.
        steam.steamId = (1ull << 60) + 1;
        InitMathFunctions();
        InitMiscFunctions();
        ::testing::internal::CaptureStdout();
        InitSteamFunctions();
        ::testing::internal::GetCapturedStdout();
        compiler_test::RegisterNames();
    }
    void TearDown() override {
        ::testing::internal::CaptureStdout();
        Steam_Shutdown();
        ::testing::internal::GetCapturedStdout();
        // The script's downloads are never collected, so their requests are removed here.
        // Unlinking first moves the head on and keeps the list from pointing at freed memory.
        while (HTTP_REQ_CONTEXT* request = Http_PendingHead) {
            Http_Unlink(request);
            delete request;
        }
        g_GameHeader.steamAppId = m_savedId;
        Function_FreeAll();
        BuiltinFunctions = m_saved;
        Switches.useVM = true;
        VMTest::TearDown();
    }

    FakeSteam steam;

private:
    BuiltinFunctionTable m_saved{};
    int32_t m_savedId = 0;
};

// Both runs share one Steam session and must print the same: the file is overwritten with equal
// contents, and the board is still being looked up.
TEST_F(SteamGameCode, BuiltinsAnswerFromGameCode) {
    EXPECT_EQ(RunCompiledScript(kProgram, true), kPrinted) << "virtual machine";
    EXPECT_EQ(RunCompiledScript(kProgram, false), kPrinted) << "tree interpreter";
    EXPECT_EQ(steam.cloud["save.txt"], "hello");
}

}  // namespace
