/*
 * Registers the whole set of built-ins and checks that each group, and chosen rows within groups,
 * land at the expected places. The fixture runs InitZXLFunctions on an emptied table, so the
 * indices start at 0 as they do in a real start. One test checks that the groups join without
 * gaps; the others look inside groups, either at samples that must come in rising order or at runs
 * of rows that must be adjacent. Lookups return the first row with a name, which the last test
 * takes into account.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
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
// The rows must touch: each first name has to come directly after the last name of the row above.
// A built-in added at the edge of a group therefore needs its bounds changed here. A group may
// take several rows, as Shaders does with three, which fixes the order of its parts too.
const std::vector<GroupBounds> kGroups = {
    {"move_random", "rectangle_in_circle"},  // Game..
    {"is_real", "angle_difference"},  // Math..
    {"draw_set_color", "screen_save_part"},  // Graphic..
    {"action_path_old", "action_effect"},  // Action..
    {"file_bin_open", "zip_unzip"},  // File..
    {"sprite_name", "asset_get_type"},  // Resource..
    {"keyboard_check", "io_handle"},  // Interaction.. (the high-score table, not yet its display)
    {"d3d_start", "draw_texture_flush"},  // 3D..
    {"part_type_create", "effect_clear"},  // Particle..
    {"event_inherited", "date_get_timezone"},  // Misc..
    {"ds_set_precision", "ds_grid_sort"},  // DS..
    {"sound_play", "audio_get_listener_count"},  // Sound..
    {"physics_world_create", "physics_joint_delete"},  // Physics.. (the particle built-ins not yet)
    {"gamepad_is_supported", "gamepad_set_colour"},  // Gamepad..
    {"buffer_create", "vertex_freeze"},  // Buffers..
    {"network_create_socket", "network_set_timeout"},  // Networking..
    {"shader_set", "vertex_format_end"},  // Shaders.. (shaders and vertex formats)
    {"steam_activate_overlay", "steam_download_friends_scores"},  // Shaders.. (then Steam)
    {"push_local_notification", "push_cancel_local_notification"},  // Shaders.. (then push)
    {"iap_activate", "win8_livetile_notification_end"},  // Vornak.. (the store first)
};

class RegistrationOrder : public ::testing::Test {
protected:
    void SetUp() override {
        m_saved = BuiltinFunctions;
        BuiltinFunctions = {nullptr, 0, 0};
        ::testing::internal::CaptureStdout();  // the group labels go to the debug console
        // This fills the table that was emptied above. Without the emptying, rows registered
        // earlier would shift every index the tests compare.
        InitZXLFunctions();
        ::testing::internal::GetCapturedStdout();
    }
    // The rows registered for the test go first, while the global table still holds them; only
    // then does the saved table return.
    void TearDown() override {
        Function_FreeAll();
        BuiltinFunctions = m_saved;
    }
    BuiltinFunctionTable m_saved{};
};

TEST_F(RegistrationOrder, GroupsRegisterInTheirFixedOrder) {
    // Starting at -1 makes the first group begin at index 0. The game group has 91 rows, 0 to 90,
    // so is_real must then be at 91.
    int32_t previousLast = -1;
    for (const GroupBounds& group : kGroups) {
        int32_t first = -1, last = -1;
        // A name that is not found would leave nothing to compare, so the test ends here and names
        // it.
        ASSERT_TRUE(Function_Find(group.first, &first)) << group.first;
        ASSERT_TRUE(Function_Find(group.last, &last)) << group.last;
        EXPECT_EQ(first, previousLast + 1) << group.first;
        // Equal is allowed, for a group of a single row.
        EXPECT_GE(last, first) << group.last;
        previousLast = last;
    }
    if (!kGroups.empty()) {
        // The last group must also end the table, so a built-in registered after it fails here
        // even though every bound above still fits.
        EXPECT_EQ(previousLast, BuiltinFunctions.count - 1);
    }
}

// Checks rising order only, so other rows may lie between two names. A name that is not found ends
// this helper but not the test that called it, and the assertion needs the helper to return void.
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
    // The samples alone would not notice a row added or dropped between them; the distance between
    // the two ends does. Here it is 90 - 0 + 1 = 91.
    EXPECT_EQ(last - first + 1, 91);
    ExpectInOrder({"background_save", "sound_name", "sound_delete", "font_name", "script_name", "path_shift",
                   "timeline_name", "timeline_max_moment", "object_name", "object_event_add", "room_name",
                   "room_tile_clear", "asset_get_index"});
}

TEST_F(RegistrationOrder, TheHighScoreTableSitsBetweenTheFileDialogsAndTheSplashes) {
    // The first and last names are the neighbours on either side, and the high-score rows must
    // fall between them.
    ExpectInOrder({"get_save_filename_ext", "highscore_clear", "highscore_add", "highscore_add_current",
                   "highscore_value", "highscore_name", "draw_highscore", "splash_set_caption"});
}

// The rows follow each other from the first one's index on, with their argument counts.
void ExpectConsecutiveRows(const std::vector<std::pair<const char*, int32_t>>& rows) {
    int32_t first = -1;
    // The list must not be empty, because its first row gives the index that the others count
    // from.
    ASSERT_TRUE(Function_Find(rows.front().first, &first));
    for (size_t i = 0; i < rows.size(); ++i) {
        int32_t index = -1;
        ASSERT_TRUE(Function_Find(rows[i].first, &index)) << rows[i].first;
        // No gaps are allowed here, unlike in ExpectInOrder. In the network list, network_send_udp
        // is at position 7, so it must have the first index + 7 and take 5 arguments. The cast
        // keeps the sum signed, like the index.
        EXPECT_EQ(index, first + int32_t(i)) << rows[i].first;
        EXPECT_EQ(Function_GetArgCount(index), rows[i].second) << rows[i].first;
    }
}

TEST_F(RegistrationOrder, TheNetworkGroupHoldsItsTwelveRowsInTableOrderWithTheirArgumentCounts) {
    // The first and last rows are also the bounds of this group in kGroups, so the list covers the
    // group completely.
    ExpectConsecutiveRows({{"network_create_socket", 1}, {"network_create_server", 3},  {"network_connect", 3},
                           {"network_connect_raw", 3},   {"network_send_packet", 3},    {"network_send_raw", 3},
                           {"network_send_broadcast", 4}, {"network_send_udp", 5},      {"network_resolve", 1},
                           {"network_receive_packet", 3}, {"network_destroy", 1},       {"network_set_timeout", 3}});
}

TEST_F(RegistrationOrder, TheStoreOpensTheDeviceGroupWithItsFifteenRows) {
    // The sixteenth entry, Vornak_AddVirtualKey, is not a store row. It pins the end of the
    // fifteen: one more store row would push it from the first index + 15 to + 16.
    ExpectConsecutiveRows({{"iap_activate", 1},         {"iap_status", 0},          {"iap_store_status", 0},
                           {"iap_acquire", 2},          {"iap_consume", 1},         {"iap_is_purchased", 1},
                           {"iap_enumerate_products", 1}, {"iap_restore_all", 0},   {"iap_product_details", 2},
                           {"iap_purchase_details", 2}, {"iap_event_queue", 0},     {"iap_product_status", 1},
                           {"iap_is_downloaded", 1},    {"iap_product_files", 2},   {"iap_files_purchased", 0},
                           {"Vornak_AddVirtualKey", 5}});
}

TEST_F(RegistrationOrder, TheGraphicsGroupHoldsItsTablesInOrder) {
    // The list starts and ends with the bounds of the group, and the names between are samples.
    // Moving a whole table within the group breaks the rising order.
    ExpectInOrder({"draw_set_color", "draw_point", "draw_self", "draw_background_tiled_ext", "sprite_get_texture",
                   "texture_set_priority", "draw_set_font", "tile_add", "tile_layer_depth", "surface_create",
                   "shader_enable_corner_id", "display_get_width", "window_set_fullscreen", "window_views_mouse_set",
                   "draw_getpixel_ext", "screen_save_part"});
}

TEST_F(RegistrationOrder, TheParticleGroupHoldsItsNinetyRowsInTableOrder) {
    ExpectInOrder({"part_type_create", "part_type_color_mix", "part_type_colour", "part_type_blend",
                   "part_system_create", "part_particles_create_colour", "part_particles_count",
                   "part_emitter_stream", "part_attractor_force", "part_destroyer_region", "part_deflector_friction",
                   "part_changer_types", "effect_create_below", "effect_clear"});
    int32_t first = -1, last = -1;
    ASSERT_TRUE(Function_Find("part_type_create", &first));
    ASSERT_TRUE(Function_Find("effect_clear", &last));
    // Counts the rows from end to end, since the samples above would still be in order with a row
    // missing between them.
    EXPECT_EQ(last - first + 1, 90);
}

TEST_F(RegistrationOrder, TheActionGroupHoldsItsHundredAndThirtySixRowsInTableOrder) {
    // Samples across the table with their argument counts; the spellings share rows' places.
    const std::vector<std::pair<const char*, int32_t>> rows = {
        {"action_path_old", 3},        {"action_fill_colour", 1},         {"action_set_relative", 1},
        {"action_move", 2},            {"action_move_random", 2},         {"action_potential_step", 4},
        {"action_create_object_random", 6}, {"action_sprite_colour", 2},  {"action_sound", 2},
        {"action_if_next_room", 0},    {"action_set_alarm", 2},           {"action_timeline_stop", 0},
        {"action_message", 1},         {"action_replace_background", 2},  {"action_if_question", 1},
        {"action_execute_script", 6},  {"action_if_variable", 3},         {"action_highscore_show", 11},
        {"action_draw_health", 6},     {"action_set_caption", 6},         {"action_parttype_secondary", 5},
        {"action_partemit_stream", 3}, {"action_cd_playing", 0},          {"action_webpage", 1},
        {"action_draw_ellipse_gradient", 6}, {"action_colour", 1},        {"action_effect", 6}};
    // Neither helper fits here: the rows are samples with gaps between them, and their argument
    // counts have to be checked as well.
    int32_t previous = -1;
    for (const auto& [name, argCount] : rows) {
        int32_t index = -1;
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        EXPECT_GT(index, previous) << name;
        EXPECT_EQ(Function_GetArgCount(index), argCount) << name;
        previous = index;
    }
    int32_t first = -1, last = -1;
    ASSERT_TRUE(Function_Find("action_path_old", &first));
    ASSERT_TRUE(Function_Find("action_effect", &last));
    // Only 27 names are sampled, so this distance is what notices a row added or removed elsewhere
    // in the table.
    EXPECT_EQ(last - first + 1, 136);
}

TEST_F(RegistrationOrder, EveryRegisteredNameIsFoundAtOrBeforeItsIndex) {
    for (int32_t i = 0; i < BuiltinFunctions.count; ++i) {
        const char* name = BuiltinFunctions.entries[i].name;
        ASSERT_GT(std::strlen(name), 0u) << "entry " << i;
        int32_t index = -1;
        ASSERT_TRUE(Function_Find(name, &index)) << name;
        // A name may be registered twice, and the first row wins. If one stood at 10 and again at
        // 50, the lookup for row 50 would give 10, so equality would be too strict. A higher index
        // would mean that the search missed an earlier row.
        EXPECT_LE(index, i) << name;
    }
}

}  // namespace
