/*
 * Calls the getters and setters of global built-in variables straight through their table entries,
 * without running script code. Each test starts with fresh tables, run globals and an empty
 * current room, and looks entries up by name. Values written through a setter are then checked in
 * the state behind them, such as the room, the argument slots or the error flag, or read back
 * through a getter. The cases centre on the edges: rounding, indices out of range, integer
 * overflow and ownership of texts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Files/Base/Common.h"
#include "Files/Code/Code_Error.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Runner/GameHeader.h"
#include "Files/Variable/ScriptArguments.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_BuiltIn.h"

namespace {

// The global built-in variables over a current room of their own.
class GlobalBuiltIns : public ::testing::Test {
protected:
    void SetUp() override {
        Variable_BuiltIn_Init();
        RunGlobals_Init();
        Room_SetCurrent(&room);
    }
    // The room is detached first, because the current-room pointer would otherwise outlive the
    // fixture's own room.
    void TearDown() override {
        Room_SetCurrent(nullptr);
        Arguments_Free();
        ScriptArgumentCount = 0;
        RunGlobals_Free();
        Variable_FreeBuiltIns();
    }
    static const SBuiltinVariable& Entry(const char* name) {
        const SBuiltinVariable* entry = Variable_GetBuiltIn(Variable_FindBuiltIn(name));
        EXPECT_NE(entry, nullptr) << name;
        return *entry;
    }
    static bool Set(const char* name, double number, int32_t index = ARRAY_NO_INDEX) {
        ScriptValue value;
        ScriptValue_SetReal(value, number);
        return Entry(name).setter(nullptr, index, &value);
    }
    // The result starts as -12345, so a getter that reports success without writing shows up as a
    // wrong number. The number is taken out before the value is released.
    static double Get(const char* name, int32_t index = ARRAY_NO_INDEX) {
        ScriptValue value;
        ScriptValue_SetReal(value, -12345);
        EXPECT_TRUE(Entry(name).getter(nullptr, index, &value)) << name;
        double number = value.real;
        ScriptValue_Free(value);
        return number;
    }

    CRoom room;
};

TEST_F(GlobalBuiltIns, FollowTheInstanceVariablesInTheirOrder) {
    EXPECT_EQ(Variable_FindBuiltIn("argument_relative"), 84);
    EXPECT_EQ(Variable_FindBuiltIn("argument15"), 84 + 17);
    EXPECT_EQ(Variable_FindBuiltIn("application_surface"), 84 + 109);
    EXPECT_FALSE(Entry("instance_count").writable);
    EXPECT_TRUE(Entry("room_speed").writable);
}

TEST_F(GlobalBuiltIns, DebugModeIsOneMinusBitZeroOfTheHeadersFirstWord) {
    struct Case {
        uint8_t firstByte;
        double debugMode;
    };
    // Only bit 0 counts: 2 has it clear and gives 1 - 0 = 1, while 3 has it set and gives 1 - 1 =
    // 0.
    for (Case c : {Case{0, 1}, Case{1, 0}, Case{2, 1}, Case{3, 0}}) {
        uint8_t header[4] = {c.firstByte, 13, 0, 0};
        g_GameHeader.data = header;
        EXPECT_EQ(Get("debug_mode"), c.debugMode) << int(c.firstByte);
    }
    // The header bytes are local to the loop body, so the global pointer must not keep pointing at
    // them.
    g_GameHeader.data = nullptr;
}

TEST_F(GlobalBuiltIns, ArgumentWritesOutsideTheSlotsGoToSlotZero) {
    Set("argument", 5, 3);
    EXPECT_EQ(ScriptArguments[3].real, 5);
    Set("argument", 7, 20);
    EXPECT_EQ(ScriptArguments[0].real, 7);
}

TEST_F(GlobalBuiltIns, RoomSpeedAndFlagsRoundAsWholeNumbers) {
    // 0.4 rounds to 0: refused, nothing changes; 0.6 gives 1.
    room.speed = 30;
    EXPECT_FALSE(Set("room_speed", 0.4));
    EXPECT_EQ(room.speed, 30);
    EXPECT_TRUE(Set("room_speed", 0.6));
    EXPECT_EQ(room.speed, 1);
    // A flag is set by a rounded value above 0.5: 0.5 rounds to 0.
    Set("room_persistent", 0.5);
    EXPECT_EQ(room.persistent, 0);
    Set("room_persistent", 0.6);
    EXPECT_EQ(room.persistent, 1);
    // error_occurred takes the real itself.
    Set("error_occurred", 0.5);
    // Rounding would turn 0.5 into 0 and leave the flag clear, so a set flag shows that no
    // rounding takes place. The flag is global and is cleared again for later tests.
    EXPECT_TRUE(Code_ErrorOccurred);
    Code_ErrorOccurred = false;
}

TEST_F(GlobalBuiltIns, IndexedBackgroundsAndViewsOutsideZeroToSevenAddressEntryZero) {
    Set("background_visible", 1, 9);
    EXPECT_EQ(room.backgrounds[0]->visible, 1);
    Set("view_xview", 12.5, -1);
    // 12.5 has an exact float form, so storing it in the view loses nothing and the comparisons
    // can be exact.
    EXPECT_EQ(room.views[0]->xview, 12.5f);
    EXPECT_EQ(Get("view_xview", 0), 12.5);
}

TEST_F(GlobalBuiltIns, BackgroundColourReadsUnsignedAndAnOverflowStoresTheLowestInteger) {
    room.colour = 0x80000001u;
    // Read as a signed integer, 0x80000001 would come out as -2147483647.
    EXPECT_EQ(Get("background_color"), 2147483649.0);
    // 4294967295 does not fit a signed 32-bit integer, so 0x80000000 is stored, which the unsigned
    // read returns as 2147483648.
    Set("background_colour", 4294967295.0);
    EXPECT_EQ(Get("background_color"), 2147483648.0);
}

TEST_F(GlobalBuiltIns, TransitionKindStaysZeroAndInstanceIdPastTheCountIsNoone) {
    Set("transition_kind", 3);
    EXPECT_EQ(Get("transition_kind"), 0);
    EXPECT_EQ(Get("instance_count"), 0);
    // The room holds no instances, so index 0 is already past the count.
    EXPECT_EQ(Get("instance_id", 0), -4);
}

TEST_F(GlobalBuiltIns, CaptionsKeepCopiesOfTheirText) {
    ScriptValue text;
    ScriptValue_SetString(text, String_Duplicate("Points: "));
    Entry("caption_score").setter(nullptr, ARRAY_NO_INDEX, &text);
    // The source text is released before the variable is read, so the getter can only succeed with
    // a copy made by the setter.
    ScriptValue_Free(text);
    ScriptValue read;
    ScriptValue_SetReal(read, 0);
    Entry("caption_score").getter(nullptr, ARRAY_NO_INDEX, &read);
    ASSERT_EQ(read.Kind(), VALUE_STRING);
    EXPECT_EQ(std::string(read.str), "Points: ");
    ScriptValue_Free(read);
}

}  // namespace
