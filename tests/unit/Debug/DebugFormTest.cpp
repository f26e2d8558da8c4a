// The debug form of debug mode: value texts, and, on a packed game started with "-debug", the
// settings file written by Python's configparser and read back by it, the watches, the panes and
// the messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "Files/Base/Common.h"
#include "Files/Debug/DebugForm.h"
#include "Files/Debug/DebugOverlay.h"
#include "unit/Debug/DebugFormFixture.h"

namespace {

std::string Format(double real) {
    ScriptValue value{};
    ScriptValue_SetReal(value, real);
    return DebugForm_FormatValue(value);
}

TEST(DebugFormValue, RealsShowAsFewDecimalsAsTheyNeed) {
    struct Case {
        double value;
        const char* text;
    };
    const Case cases[] = {
        {0.5, "0.50"},          {1.0 / 3.0, "0.3333333333"}, {7, "7"},     {0.125, "0.1250"},
        {-2, "-2"},             {0.001, "0.0010"},           {1.5e-9, "0.0000000015"},
        {1e-7, "0.00000010"},   {4e12, "4000000000000"},     {-0.25, "-0.25"},
    };
    for (const Case& c : cases) EXPECT_EQ(Format(c.value), c.text) << c.value;
    ScriptValue text{};
    ScriptValue_SetString(text, String_Duplicate("a b"));
    EXPECT_EQ(DebugForm_FormatValue(text), "a b");
    ScriptValue_Free(text);
}

// Watches, panes and the overlay flag come from a file configparser wrote; the game's first steps
// fill them; at the game's end the file is written back and configparser reads the same settings.
// A second run deletes every watch: the file then says there are none.
TEST_F(DebugFormTest, SettingsRoundTripThroughConfigparserAndWatchesEvaluate) {
    ASSERT_EQ(Script("write " + IniPath()), 0);
    DebugOverlay_SetFlags(DebugOverlay_GetFlags() | 0x2);
    Start();
    Frames(2);
    CDebugForm& form = *DebugForm;
    EXPECT_TRUE(form.settingsLoaded);
    EXPECT_TRUE(form.shown);
    EXPECT_EQ(DebugOverlay_GetFlags() & 0x2, 0u);  // "FPSVisible" false
    ASSERT_EQ(form.watches.size(), 5u);
    const char* values[] = {"0.50", "0.3333333333", "Unable to evaluate", "Unable to evaluate", "7"};
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(form.watches[i].value, values[i]) << form.watches[i].expression;
    EXPECT_EQ(form.roomSpeedLabel, "Room Speed: 30");
    EXPECT_EQ(form.instLabel, "inst: 8");

    const CDebugListPane& globals = form.panes[kDebugPaneGlobals];
    EXPECT_TRUE(globals.visible);
    EXPECT_EQ(globals.left, 40);
    EXPECT_EQ(globals.bottom, 450);
    EXPECT_EQ(globals.rows[0].size(), globals.rows[1].size());
    EXPECT_EQ(globals.rows[0][0], "mouse_x");
    EXPECT_EQ(globals.rows[0][23], "error_last");
    EXPECT_EQ(PaneValue(globals, "room_width"), "64");
    EXPECT_EQ(PaneValue(globals, "level"), "7");

    const CDebugListPane& locals = form.panes[kDebugPaneLocalsFirst];
    EXPECT_TRUE(locals.visible);
    EXPECT_EQ(locals.title, "Instance Var: obj_box (100002)");
    EXPECT_EQ(PaneValue(locals, "x"), "20");
    EXPECT_EQ(PaneValue(locals, "hp"), "0.50");
    EXPECT_EQ(PaneValue(locals, "tag"), "box");
    EXPECT_EQ(locals.rows[0][0], "x");
    EXPECT_EQ(locals.rows[0][48], "phy_col_normal_y");
    EXPECT_FALSE(form.panes[kDebugPaneInstances].visible);
    EXPECT_FALSE(form.panes[kDebugPaneMessages].visible);

    // A watch added at run time joins the list; the one that cannot be evaluated is dropped.
    form.AddWatch("room_speed * 2");
    form.DeleteWatch(2);
    DebugForm_Update();
    EXPECT_EQ(form.watches.back().value, "60");
    Stop();
    EXPECT_EQ(Script("check " + IniPath() + " '(100001).hp' 1/3 '(100099).x' global.level 'room_speed * 2'"), 0);

    Start();
    Frames(1);
    EXPECT_EQ(DebugForm->watches.size(), 5u);
    for (int i = 4; i >= 0; --i) DebugForm->DeleteWatch(i);
    EXPECT_TRUE(DebugForm->watches.empty());
    Stop();
    EXPECT_EQ(Script("check " + IniPath()), 0);
}

// Instances open in Locals panes: a pane already showing one is kept, six fill every pane, a
// seventh reuses the last; the Instances pane lists the room; messages come newest first and copy
// whole when nothing is selected.
TEST_F(DebugFormTest, LocalsPanesInstancesAndMessages) {
    Start();
    Frames(1);
    CDebugForm& form = *DebugForm;
    for (int id = 100001; id <= 100006; ++id) ASSERT_TRUE(form.ShowLocals(std::to_string(id).c_str(), nullptr));
    for (int slot = kDebugPaneLocalsFirst; slot <= kDebugPaneLocalsLast; ++slot) {
        EXPECT_TRUE(form.panes[slot].visible);
        EXPECT_EQ(form.panes[slot].instanceId, 100001 + slot - kDebugPaneLocalsFirst);
    }
    ASSERT_TRUE(form.ShowLocals("100003", nullptr));  // already shown in slot 5
    EXPECT_EQ(form.panes[5].instanceId, 100003);
    ASSERT_TRUE(form.ShowLocals("obj_ball", nullptr));
    EXPECT_EQ(form.panes[kDebugPaneLocalsLast].instanceId, 100008);
    EXPECT_EQ(form.panes[kDebugPaneLocalsLast].title, "Instance Var: obj_ball (100008)");
    EXPECT_FALSE(form.ShowLocals("100099", nullptr));
    EXPECT_FALSE(form.ShowLocals("no_such_object", nullptr));

    form.Command(DEBUG_CMD_SHOW_INSTANCES);
    Frames(1);
    const CDebugListPane& instances = form.panes[kDebugPaneInstances];
    ASSERT_EQ(instances.rows[0].size(), 8u);
    EXPECT_EQ(instances.rows[0][7], "100008");
    EXPECT_EQ(instances.rows[1][7], "obj_ball");
    EXPECT_EQ(instances.rows[1][0], "obj_box");

    // Double clicks: an instance row opens its Locals (already shown: kept), a Locals row and a
    // Globals row become watches that evaluate to what the panes show.
    form.PaneDoubleClick(kDebugPaneInstances, 7);
    EXPECT_EQ(form.panes[kDebugPaneLocalsLast].instanceId, 100008);
    form.PaneDoubleClick(kDebugPaneLocalsFirst + 1, 0);
    form.Command(DEBUG_CMD_SHOW_GLOBALS);
    Frames(1);
    const CDebugListPane& globals = form.panes[kDebugPaneGlobals];
    const auto level = std::find(globals.rows[0].begin(), globals.rows[0].end(), "level");
    ASSERT_NE(level, globals.rows[0].end());
    form.PaneDoubleClick(kDebugPaneGlobals, int32_t(level - globals.rows[0].begin()));
    DebugForm_Update();
    ASSERT_EQ(form.watches.size(), 2u);
    EXPECT_EQ(form.watches[0].expression, "(100002).x");
    EXPECT_EQ(form.watches[0].value, "20");
    EXPECT_EQ(form.watches[1].expression, "global.level");
    EXPECT_EQ(form.watches[1].value, "7");

    // The game's own message arrived through the console.
    const std::vector<std::string>& messages = form.panes[kDebugPaneMessages].rows[0];
    EXPECT_NE(std::find(messages.begin(), messages.end(), "ball made"), messages.end());
    form.panes[kDebugPaneMessages].rows[0].clear();
    DebugForm_AppendMessage("first\n");
    DebugForm_AppendMessage("second\n");
    EXPECT_EQ(form.MessagesText(), "second\nfirst\n");
    form.panes[kDebugPaneMessages].selection = {1};
    EXPECT_EQ(form.MessagesText(), "first\n");

    // Saving at the end lets a paused game go on but does not restart a stopped one.
    Run_Paused = 1;
    RunFlag = 0;
    EndGame();
    EXPECT_EQ(RunFlag, 0);
    EXPECT_EQ(Run_Paused, 0);
    EXPECT_FALSE(DebugForm->active);
    Finish();
}

}  // namespace
