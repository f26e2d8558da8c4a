#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "Files/Code/Code_Function.h"
#include "Files/Function/Function_Groups.h"

namespace {

// The registration order fixes the function indices that compiled code calls built-ins by.
// Each group lists the first and the last name it registers, in the order InitZXLFunctions
// runs the groups; a group adds its row when its built-ins are registered.
struct GroupBounds {
    const char* first;
    const char* last;
};
const std::vector<GroupBounds> kGroups = {
    {"path_start", "game_restart"},  // Game.. (paths, motion planning, instances, rooms and the game so far)
    {"is_real", "angle_difference"},  // Math..
    {"draw_set_color", "draw_text_ext_transformed_colour"},  // Graphic.. (drawing state, colours, shapes, sprites, backgrounds and text so far)
    {"sprite_name", "path_shift"},  // Resource.. (sprites, backgrounds, fonts, scripts and paths so far)
    {"keyboard_check", "keyboard_key_release"},  // Interaction.. (the keyboard so far)
    {"event_inherited", "date_get_timezone"},  // Misc..
    {"ds_set_precision", "ds_grid_sort"},  // DS..
    {"audio_listener_position", "audio_get_listener_count"},  // Sound.. (the audio family so far)
    {"win8_livetile_tile_notification", "win8_livetile_notification_end"},  // Vornak..
};

class RegistrationOrder : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = BuiltinFunctions;
        BuiltinFunctions = {nullptr, 0, 0};
        ::testing::internal::CaptureStdout();  // the group labels go to the debug console
        InitZXLFunctions();
        ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override {
        Function_FreeAll();
        BuiltinFunctions = m_saved;
    }
    BuiltinFunctionTable m_saved{};
};

TEST_F(RegistrationOrder, GroupsRegisterInTheirFixedOrder) {
    int32_t previousLast = -1;
    for (const GroupBounds& group : kGroups) {
        int32_t first = -1, last = -1;
        ASSERT_TRUE(Function_Find(group.first, &first)) << group.first;
        ASSERT_TRUE(Function_Find(group.last, &last)) << group.last;
        EXPECT_EQ(first, previousLast + 1) << group.first;
        EXPECT_GE(last, first) << group.last;
        previousLast = last;
    }
    if (!kGroups.empty()) {
        EXPECT_EQ(previousLast, BuiltinFunctions.count - 1);
    }
}

TEST_F(RegistrationOrder, EveryRegisteredNameIsFoundAtOrBeforeItsIndex) {
    for (int32_t i = 0; i < BuiltinFunctions.count; ++i) {
        const char* name = BuiltinFunctions.entries[i].name;
        ASSERT_GT(std::strlen(name), 0u) << "entry " << i;
        int32_t index = -1;
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        EXPECT_LE(index, i) << name;
    }
}

}  // namespace
