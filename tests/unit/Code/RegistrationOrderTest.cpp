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
    {"move_random", "rectangle_in_circle"},  // Game..
    {"is_real", "angle_difference"},  // Math..
    {"draw_set_color", "screen_save_part"},  // Graphic.. (all but the skeleton animations)
    {"sprite_name", "asset_get_type"},  // Resource..
    {"keyboard_check", "io_handle"},  // Interaction.. (all but the high scores)
    {"event_inherited", "date_get_timezone"},  // Misc..
    {"ds_set_precision", "ds_grid_sort"},  // DS..
    {"sound_play", "audio_get_listener_count"},  // Sound..
    {"gamepad_is_supported", "gamepad_set_colour"},  // Gamepad..
    {"buffer_create", "buffer_set_surface"},  // Buffers.. (the vertex builder not yet)
    {"push_local_notification", "push_cancel_local_notification"},  // Shaders.. (the push built-ins so far)
    {"Vornak_AddVirtualKey", "win8_livetile_notification_end"},  // Vornak.. (all but the store)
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

void ExpectInOrder(const std::vector<const char*>& names) {
    int32_t previous = -1;
    for (const char* name : names) {
        int32_t index = -1;
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        EXPECT_GT(index, previous) << name;
        previous = index;
    }
}

TEST_F(RegistrationOrder, TheGameAndResourceGroupsHoldEveryRowInTableOrder) {
    // Samples across the game group's 91 rows and the resource group's sections.
    ExpectInOrder({"move_random", "move_bounce", "move_bounce_solid", "distance_to_object", "path_start",
                   "mp_grid_to_ds_grid", "collision_point", "instance_place", "instance_sprite", "position_change",
                   "instance_deactivate_all", "instance_activate_region", "room_goto", "game_load_buffer",
                   "transition_define", "sleep", "point_in_rectangle", "rectangle_in_circle"});
    int32_t first = -1, last = -1;
    ASSERT_TRUE(Function_Find("move_random", &first));
    ASSERT_TRUE(Function_Find("rectangle_in_circle", &last));
    EXPECT_EQ(last - first + 1, 91);
    ExpectInOrder({"background_save", "sound_name", "sound_delete", "font_name", "script_name", "path_shift",
                   "timeline_name", "timeline_max_moment", "object_name", "object_event_add", "room_name",
                   "room_tile_clear", "asset_get_index"});
}

TEST_F(RegistrationOrder, TheGraphicsGroupHoldsItsTablesInOrder) {
    ExpectInOrder({"draw_set_color", "draw_point", "draw_self", "draw_background_tiled_ext", "sprite_get_texture",
                   "texture_set_priority", "draw_set_font", "tile_add", "tile_layer_depth", "surface_create",
                   "shader_enable_corner_id", "display_get_width", "window_set_fullscreen", "window_views_mouse_set",
                   "draw_getpixel_ext", "screen_save_part"});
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
