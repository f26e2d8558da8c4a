// Error reports: the event header, the call stack of script frames, the dialog's text form, the
// line lookups of the debug table, and what a fatal error leaves behind.
#include "Files/Code/VM_Debug.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "unit/VM/VMFixture.h"

namespace {

TEST_F(VMTest, AnErrorInsideScriptsShowsTheCallStack) {
    Load({{"zxs_Object_obj_player_Step_0", "call.i scr_a 0\nret.v"},
          {"zxs_Script_scr_a", "push.d 1\nconv.d.v\ncall.i scr_b 1\nret.v"},
          {"zxs_Script_scr_b", "push.i 1\npush.i 0\ndiv.i.i\nconv.i.v\nret.v"}},
         {{"scr_a", 1}, {"scr_b", 2}});
    world.eventAction = 2;
    Run(0);
    const std::string hashes(92, '#'), dashes(92, '-');
    std::string expected = "ERROR!!! :: " + hashes +
                           "\nFATAL ERROR in\naction number 3\nof Step Event\nfor object obj_player:\n\n\n"
                           "DoDiv :: Divide by zero\nat zxs_Script_scr_b\n" +
                           hashes + "\n" + dashes + "\nstack frame is\nzxs_Script_scr_b (line -1)\n"
                           "zxs_Script_scr_a\nzxs_Object_obj_player_Step_0\n";
    EXPECT_NE(console.find(expected), std::string::npos) << console;
    EXPECT_EQ(world.stops, 1);
    // The run stopped: no later code runs, and a second error is not reported.
    console.clear();
    Run(1);
    EXPECT_EQ(console, "");
}

// 100 nested calls take more than a run's first 16 KB of value stack: the frames laid before and
// after it grew still lead from the failing call back to the first caller.
TEST_F(VMTest, TheCallStackOfADeepErrorListsEveryFrameAfterTheStackGrew) {
    Load({{"main", "push.d 100\nconv.d.v\npop.v.v global.depth\ncall.i rec 0\nret.v"},
          {"zxs_Script_rec", R"(
              push.v global.depth
              push.d 1
              sub.d.v
              pop.v.v global.depth
              push.v global.depth
              push.d 0
              sle.d.v
              bf recurse
              push.i 1
              push.i 0
              div.i.i
              conv.i.v
              ret.v
          recurse:
              call.i rec 0
              ret.v
          )"}},
         {{"rec", 1}});
    Run(0);
    std::string expected = "stack frame is\nzxs_Script_rec (line -1)\n";
    for (int caller = 1; caller < 100; ++caller) expected += "zxs_Script_rec\n";
    expected += "main\n";
    EXPECT_NE(console.find("DoDiv :: Divide by zero\n"), std::string::npos) << console;
    EXPECT_NE(console.find(expected), std::string::npos) << console;
}

// Compiled calls of two locals and of a computed argument go on in the loop: an error in the
// innermost callee still lists every caller.
TEST_F(VMTest, AnErrorBelowCompiledCallsShowsTheCallStack) {
    console = RunCompiledScripts({{"scr_main", "var a, b;\na = 1;\nb = 2;\nreturn scr_mid(a, b);"},
                                  {"scr_mid", "return scr_fail(argument0 - 1) + 1;"},
                                  {"scr_fail", "return argument0 + \"text\";"}},
                                 true);
    EXPECT_NE(console.find("stack frame is\nScript.scr_fail (line -1)\nScript.scr_mid\nScript.scr_main\n"),
              std::string::npos)
        << console;
}

// A division by zero inside a callee's with-block and one in a callee without a with-block both
// list the callee and its caller.
TEST_F(VMTest, AnErrorInACalleeWithOrWithoutAWithBlockShowsTheCallStack) {
    const std::string divide = "push.i 1\npush.i 0\ndiv.i.i\nconv.i.v\nret.v\n";
    for (const std::string& callee :
         {"push.i 100002\npushenv end\nbody:\n" + divide + "end:\npopenv body\npush.d 0\nconv.d.v\nret.v", divide}) {
        SCOPED_TRACE(callee);
        SetUp();
        FakeInstance self{100001, 1}, target{100002, 2};
        world.room = {&self, &target};
        Load({{"main", "call.i callee 0\nret.v"}, {"zxs_Script_callee", callee}}, {{"callee", 1}});
        Run(0, self.Handle(), self.Handle());
        EXPECT_NE(console.find("DoDiv :: Divide by zero\n"), std::string::npos) << console;
        EXPECT_NE(console.find("stack frame is\nzxs_Script_callee (line -1)\nmain\n"), std::string::npos) << console;
        TearDown();
    }
}

TEST_F(VMTest, TimeLineHeaderAndNonFatalErrors) {
    world.eventType = 100000;
    world.eventNumber = 30;
    ::testing::internal::CaptureStdout();
    Code_ReportError("Trying to draw non-existing sprite.", false);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR in\naction number 1\nat time step30\nof time line tl_intro:\n\n\n"
                       "Trying to draw non-existing sprite.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("FATAL"), std::string::npos);
    EXPECT_FALSE(Code_ErrorsOff);
    EXPECT_TRUE(Code_ErrorOccurred);
    EXPECT_NE(std::string(Code_LastError).find("non-existing sprite"), std::string::npos);
}

// Every logged error first leaves full screen and lets go of the input; a shader's compile error
// is headed with its stage and name instead of the event.
TEST_F(VMTest, LoggedErrorsLeaveFullScreenClearInputAndHeadShaderErrors) {
    g_GraphicsDevice.fullscreenRequested = true;
    IO_SetKey(65);
    IO_SetKeyboardString("typed");
    Code_SetShaderContext("shd_blur", true);
    ::testing::internal::CaptureStdout();
    Code_ReportError("bad semantic", false);
    Code_SetShaderContext("shd_wave", false);
    Code_ReportError("no main", false);
    Code_ReportError("after the shader", false);
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(g_GraphicsDevice.fullscreenRequested);
    EXPECT_EQ(IO_GetKey(), 0);
    EXPECT_STREQ(IO_GetKeyboardString(), "");
    const std::string hashes(92, '#');
    EXPECT_NE(out.find(hashes + "\nFATAL ERROR in Fragment Shader compilation\n\nShaderName: shd_blur\n\n\nbad semantic\n\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(hashes + "\nFATAL ERROR in Vertex Shader compilation\n\nShaderName: shd_wave\n\n\nno main\n\n"),
              std::string::npos)
        << out;
    // The context serves one report.
    EXPECT_NE(out.find("ERROR in\naction number 1\nof Step Event\nfor object obj_player:\n\n\nafter the shader"),
              std::string::npos)
        << out;
}

TEST(ErrorDialogText, LineBreaksAndTabs) {
    const std::string rule = "\r\n" + std::string(43, '_') + "\r\n";
    EXPECT_EQ(Code_ErrorDialogText("a\tb"), rule + "a       b");
    EXPECT_EQ(Code_ErrorDialogText("one\n\ntwo"), rule + "one\r\ntwo");
    EXPECT_EQ(Code_ErrorDialogText("one\r\n\r\ntwo"), rule + "one\r\n\r\ntwo");
}

TEST(VMDebugLines, LinesDirectivesAndLineTexts) {
    const char* text = "first\nsecond\nthird line\n#line foo 10\nafter";
    uint8_t pairs[16];
    auto pair = [&](uint32_t offset, uint32_t position) {
        WriteU32(pairs, offset);
        WriteU32(pairs + 4, position);
        return pairs;
    };
    char* name = nullptr;
    EXPECT_EQ(VMDebug_GetLine(pair(0, 15), text, &name), 3);
    EXPECT_EQ(name, nullptr);
    EXPECT_STREQ(VMDebug_GetLineText(pair(0, 15), text), "third line");
    EXPECT_EQ(VMDebug_GetLine(pair(0, 40), text, &name), 10);
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name, "foo");
    MemoryManager::Free(name);
    EXPECT_EQ(VMDebug_GetLine(nullptr, text, nullptr), -1);
    EXPECT_STREQ(VMDebug_GetLineText(nullptr, text), "<unknown source line>");

    uint8_t table[24];
    WriteU32(table, 0), WriteU32(table + 4, 0), WriteU32(table + 8, 12), WriteU32(table + 12, 6);
    WriteU32(table + 16, 40), WriteU32(table + 20, 13);
    VMBuffer buffer(24, table);
    EXPECT_EQ(VMDebug_FindEntry(&buffer, 20), table + 8);
    EXPECT_EQ(VMDebug_FindEntry(&buffer, 40), table + 16);
    WriteU32(table, 4);
    EXPECT_EQ(VMDebug_FindEntry(&buffer, 2), nullptr);
}

}  // namespace
