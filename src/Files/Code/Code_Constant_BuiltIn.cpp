// The built-in constants, registered in a fixed order at every start-up pass.
#include <string>

#include "Files/Code/Code_Constant.h"
#include "Files/Code/Code_Constant_Device.h"
#include "Zorvex.h"

namespace {

// One table row. Values are doubles because they are registered as reals, and the name can stay a
// literal because Constant_Add duplicates it.
struct SConstant {
    const char* name;
    double value;
};

// The single-precision pi, widened.
constexpr double kPi = static_cast<double>(3.14159265358979323846f);

// Values repeat between groups, so a number has meaning only where its group is expected: bm_add
// and bm_zero are both 1, fa_left and fa_top both 0. Colours hold red in the lowest byte, so
// c_orange, 0x40A0FF, is red 255, green 160 and blue 64. Sound effects are single bits that can be
// summed, as chorus and reverb give 17. The widened pi is about 3.14159274, which differs from the
// double-precision value from the seventh decimal on.
const SConstant kBeforeExternal[] = {
    {"self", -1}, {"other", -2}, {"all", -3}, {"noone", -4}, {"global", -5}, {"local", -7},
    {"true", 1}, {"false", 0}, {"pi", kPi},
    // Primitive types.
    {"pr_pointlist", 1}, {"pr_linelist", 2}, {"pr_linestrip", 3}, {"pr_trianglelist", 4},
    {"pr_trianglestrip", 5}, {"pr_trianglefan", 6},
    // Colours, blue-green-red.
    {"c_aqua", 0xFFFF00}, {"c_black", 0}, {"c_blue", 0xFF0000}, {"c_dkgray", 0x404040},
    {"c_fuchsia", 0xFF00FF}, {"c_gray", 0x808080}, {"c_green", 0x008000}, {"c_lime", 0x00FF00},
    {"c_ltgray", 0xC0C0C0}, {"c_maroon", 0x000080}, {"c_navy", 0x800000}, {"c_olive", 0x008080},
    {"c_purple", 0x800080}, {"c_red", 0x0000FF}, {"c_silver", 0xC0C0C0}, {"c_teal", 0x808000},
    {"c_white", 0xFFFFFF}, {"c_yellow", 0x00FFFF}, {"c_orange", 0x40A0FF},
    // Blend modes and factors.
    {"bm_normal", 0}, {"bm_add", 1}, {"bm_max", 2}, {"bm_subtract", 3},
    {"bm_zero", 1}, {"bm_one", 2}, {"bm_src_color", 3}, {"bm_src_colour", 3}, {"bm_inv_src_color", 4},
    {"bm_inv_src_colour", 4}, {"bm_src_alpha", 5}, {"bm_inv_src_alpha", 6}, {"bm_dest_alpha", 7},
    {"bm_inv_dest_alpha", 8}, {"bm_dest_color", 9}, {"bm_dest_colour", 9}, {"bm_inv_dest_colour", 10},
    {"bm_src_alpha_sat", 11},
    // Sound effects.
    {"se_none", 0}, {"se_chorus", 1}, {"se_echo", 2}, {"se_flanger", 4}, {"se_gargle", 8},
    {"se_reverb", 16}, {"se_compressor", 32}, {"se_equalizer", 64},
    // Text alignment.
    {"fa_left", 0}, {"fa_center", 1}, {"fa_right", 2}, {"fa_top", 0}, {"fa_middle", 1}, {"fa_bottom", 2},
    // Mouse buttons.
    {"mb_any", -1}, {"mb_none", 0}, {"mb_left", 1}, {"mb_right", 2}, {"mb_middle", 3},
    // Virtual keys (the function keys and the number pad follow below).
    {"vk_nokey", 0}, {"vk_anykey", 1}, {"vk_enter", 13}, {"vk_return", 13}, {"vk_shift", 16},
    {"vk_control", 17}, {"vk_alt", 18}, {"vk_escape", 27}, {"vk_space", 32}, {"vk_backspace", 8},
    {"vk_tab", 9}, {"vk_pause", 19}, {"vk_printscreen", 44}, {"vk_left", 37}, {"vk_right", 39},
    {"vk_up", 38}, {"vk_down", 40}, {"vk_home", 36}, {"vk_end", 35}, {"vk_delete", 46},
    {"vk_insert", 45}, {"vk_pageup", 33}, {"vk_pagedown", 34},
};

// The operator keys lie between 106 and 111, above the number pad's digits (96 to 105) and below
// the function keys (from 112). For the paired keys the left one is even and the right one is the
// next odd number, as 160 and 161 for shift; neither equals the plain vk_shift, 16.
const SConstant kAfterNumpad[] = {
    {"vk_divide", 111}, {"vk_multiply", 106}, {"vk_subtract", 109}, {"vk_add", 107}, {"vk_decimal", 110},
    {"vk_lshift", 160}, {"vk_lcontrol", 162}, {"vk_lalt", 164}, {"vk_rshift", 161}, {"vk_rcontrol", 163},
    {"vk_ralt", 165},
};

// Gamepad inputs, 32769 upwards in this order.
const char* const kGamepadInputs[] = {
    "gp_face1", "gp_face2", "gp_face3", "gp_face4", "gp_shoulderl", "gp_shoulderr", "gp_shoulderlb",
    "gp_shoulderrb", "gp_select", "gp_start", "gp_stickl", "gp_stickr", "gp_padu", "gp_padd", "gp_padl",
    "gp_padr", "gp_axislh", "gp_axislv", "gp_axisrh", "gp_axisrv",
};

// Types and mouse numbers both start at 0, so an event number is ambiguous without its type:
// ev_create and ev_left_button are equal. The types are not listed in numeric order, alarm being 2
// and step 3, so read the value and not the row's place.
const SConstant kEvents[] = {
    // Event types.
    {"ev_create", 0}, {"ev_destroy", 1}, {"ev_step", 3}, {"ev_alarm", 2}, {"ev_keyboard", 5},
    {"ev_mouse", 6}, {"ev_collision", 4}, {"ev_other", 7}, {"ev_draw", 8}, {"ev_keypress", 9},
    {"ev_keyrelease", 10},
    // Mouse event numbers (the joystick buttons follow in their own runs).
    {"ev_left_button", 0}, {"ev_right_button", 1}, {"ev_middle_button", 2}, {"ev_no_button", 3},
    {"ev_left_press", 4}, {"ev_right_press", 5}, {"ev_middle_press", 6}, {"ev_left_release", 7},
    {"ev_right_release", 8}, {"ev_middle_release", 9}, {"ev_mouse_enter", 10}, {"ev_mouse_leave", 11},
    {"ev_global_press", 12}, {"ev_global_release", 13}, {"ev_joystick1_left", 16},
    {"ev_joystick1_right", 17}, {"ev_joystick1_up", 18}, {"ev_joystick1_down", 19},
};

// The second joystick's numbers are the first one's plus 15: left goes from 16 to 31, and the
// first button from 21 to 36.
const SConstant kJoystick2[] = {
    {"ev_joystick2_left", 31}, {"ev_joystick2_right", 32}, {"ev_joystick2_up", 33}, {"ev_joystick2_down", 34},
};

// The global numbers are not one fixed distance from the plain ones. Held buttons are 50 higher (0
// becomes 50), but presses and releases are 49 higher (4 becomes 53), because ev_no_button has no
// global partner. The numbering starts again at 0 with ev_outside and reaches 9, just below the
// user events.
const SConstant kGlobalMouse[] = {
    {"ev_global_left_button", 50}, {"ev_global_right_button", 51}, {"ev_global_middle_button", 52},
    {"ev_global_left_press", 53}, {"ev_global_right_press", 54}, {"ev_global_middle_press", 55},
    {"ev_global_left_release", 56}, {"ev_global_right_release", 57}, {"ev_global_middle_release", 58},
    {"ev_mouse_wheel_up", 60}, {"ev_mouse_wheel_down", 61},
    // Other event numbers (the user events follow in their own run).
    {"ev_outside", 0}, {"ev_boundary", 1}, {"ev_game_start", 2}, {"ev_game_end", 3}, {"ev_room_start", 4},
    {"ev_room_end", 5}, {"ev_no_more_lives", 6}, {"ev_animation_end", 7}, {"ev_end_of_path", 8},
    {"ev_no_more_health", 9},
};

// ev_close_button is 30, clear of the user events, which end at 25. The step numbers begin again
// at 0 and belong to another event type.
const SConstant kAfterUserEvents[] = {
    {"ev_close_button", 30},
    // Step and draw numbers.
    {"ev_step_normal", 0}, {"ev_step_begin", 1}, {"ev_step_end", 2}, {"ev_gui", 64},
    {"ty_real", 0}, {"ty_string", 1},
};

// Kept apart from the other tables because these two are registered on a condition.
const SConstant kExternalCalls[] = {{"dll_cdecl", 0}, {"dll_stdcall", 1}};

// The file attributes share the fa_ prefix with the text alignments, but no name occurs in both,
// so neither group shadows the other. Attributes and physics debug flags are single bits and can
// be summed: fa_readonly and fa_hidden give 3. Most other groups are plain numberings. The joint
// values are not in numeric order, as phy_joint_angle is 8 and the motor speed after it 7, so a
// new row needs its value written out.
const SConstant kAfterExternal[] = {
    // File attributes.
    {"fa_readonly", 1}, {"fa_hidden", 2}, {"fa_sysfile", 4}, {"fa_volumeid", 8}, {"fa_directory", 16},
    {"fa_archive", 32},
    // Cursors (there is no -5).
    {"cr_default", 0}, {"cr_none", -1}, {"cr_arrow", -2}, {"cr_cross", -3}, {"cr_beam", -4},
    {"cr_size_nesw", -6}, {"cr_size_ns", -7}, {"cr_size_nwse", -8}, {"cr_size_we", -9}, {"cr_uparrow", -10},
    {"cr_hourglass", -11}, {"cr_drag", -12}, {"cr_nodrop", -13}, {"cr_hsplit", -14}, {"cr_vsplit", -15},
    {"cr_multidrag", -16}, {"cr_sqlwait", -17}, {"cr_no", -18}, {"cr_appstart", -19}, {"cr_help", -20},
    {"cr_handpoint", -21}, {"cr_size_all", -22},
    // Particle shapes.
    {"pt_shape_pixel", 0}, {"pt_shape_disk", 1}, {"pt_shape_square", 2}, {"pt_shape_line", 3},
    {"pt_shape_star", 4}, {"pt_shape_circle", 5}, {"pt_shape_ring", 6}, {"pt_shape_sphere", 7},
    {"pt_shape_flare", 8}, {"pt_shape_spark", 9}, {"pt_shape_explosion", 10}, {"pt_shape_cloud", 11},
    {"pt_shape_smoke", 12}, {"pt_shape_snow", 13},
    // Particle systems.
    {"ps_distr_linear", 0}, {"ps_distr_gaussian", 1}, {"ps_distr_invgaussian", 2}, {"ps_shape_rectangle", 0},
    {"ps_shape_ellipse", 1}, {"ps_shape_diamond", 2}, {"ps_shape_line", 3}, {"ps_force_constant", 0},
    {"ps_force_linear", 1}, {"ps_force_quadratic", 2}, {"ps_deflect_vertical", 0},
    {"ps_deflect_horizontal", 1}, {"ps_change_all", 0}, {"ps_change_shape", 1}, {"ps_change_motion", 2},
    // Effects.
    {"ef_explosion", 0}, {"ef_ring", 1}, {"ef_ellipse", 2}, {"ef_firework", 3}, {"ef_smoke", 4},
    {"ef_smokeup", 5}, {"ef_star", 6}, {"ef_spark", 7}, {"ef_flare", 8}, {"ef_cloud", 9}, {"ef_rain", 10},
    {"ef_snow", 11},
    // Display orientation.
    {"display_landscape", 0}, {"display_portrait", 1}, {"display_landscape_flipped", 2},
    {"display_portrait_flipped", 3},
    // Physics joint values.
    {"phy_joint_anchor_1_x", 0}, {"phy_joint_anchor_1_y", 1}, {"phy_joint_anchor_2_x", 2},
    {"phy_joint_anchor_2_y", 3}, {"phy_joint_reaction_force_x", 4}, {"phy_joint_reaction_force_y", 5},
    {"phy_joint_reaction_torque", 6}, {"phy_joint_angle", 8}, {"phy_joint_motor_speed", 7},
    {"phy_joint_motor_torque", 9}, {"phy_joint_max_motor_torque", 10}, {"phy_joint_translation", 11},
    {"phy_joint_speed", 12}, {"phy_joint_motor_force", 13}, {"phy_joint_max_motor_force", 14},
    {"phy_joint_length_1", 15}, {"phy_joint_length_2", 16}, {"phy_joint_damping_ratio", 17},
    {"phy_joint_frequency", 18},
    // Physics debug drawing flags.
    {"phy_debug_render_shapes", 1}, {"phy_debug_render_joints", 2}, {"phy_debug_render_coms", 4},
    {"phy_debug_render_aabb", 8}, {"phy_debug_render_obb", 16}, {"phy_debug_render_core_shapes", 32},
    {"phy_debug_render_collision_pairs", 64},
    // Audio.
    {"audio_falloff_none", 0}, {"audio_falloff_inverse_distance", 1},
    {"audio_falloff_inverse_distance_clamped", 2}, {"audio_falloff_linear_distance", 3},
    {"audio_falloff_linear_distance_clamped", 4}, {"audio_falloff_exponent_distance", 5},
    {"audio_falloff_exponent_distance_clamped", 6}, {"audio_old_system", 0}, {"audio_new_system", 1},
    // Overlay pages.
    {"ov_friends", 0}, {"ov_community", 1}, {"ov_players", 2}, {"ov_settings", 3}, {"ov_gamegroup", 4},
    {"ov_achievements", 5},
    // Leaderboards.
    {"lb_sort_none", 0}, {"lb_sort_ascending", 1}, {"lb_sort_descending", 2}, {"lb_disp_none", 0},
    {"lb_disp_numeric", 1}, {"lb_disp_time_sec", 2}, {"lb_disp_time_ms", 3},
    {"timezone_local", 0}, {"timezone_utc", 1},
};

// The array's length is deduced from the argument, so a row added to a table is registered without
// a count to update.
template <size_t N>
void AddAll(const SConstant (&table)[N]) {
    for (const SConstant& constant : table) Constant_AddReal(constant.name, constant.value);
}

// prefix + first .. prefix + last with values from firstValue upwards.
void AddRun(const char* prefix, int first, int last, int firstValue) {
    // Both ends are included. The joined name is a temporary that lives until the call returns,
    // which is enough because the registry keeps its own copy.
    for (int i = first; i <= last; ++i)
        Constant_AddReal((prefix + std::to_string(i)).c_str(), firstValue + (i - first));
}

}  // namespace

// Each call appends a whole set without looking for earlier entries, so calling it again without
// Constant_Free leaves the older set underneath. A constant added after this call shadows a
// built-in of the same name.
void Constant_RegisterBuiltins() {
    AddAll(kBeforeExternal);
    // vk_f1 is 112 and vk_f12 is 123.
    AddRun("vk_f", 1, 12, 112);
    // The digits take 96 to 105, so vk_numpad7 is 103.
    AddRun("vk_numpad", 0, 9, 96);
    AddAll(kAfterNumpad);
    // The 20 is the length of kGamepadInputs and must follow it when names are added. The value
    // comes from the place in the array: gp_face1 is 32769 and gp_axisrv 32788, and a name
    // inserted in the middle would shift those after it.
    for (int i = 0; i < 20; ++i) Constant_AddReal(kGamepadInputs[i], 32769 + i);
    AddAll(kEvents);
    // Buttons 1 to 8 become 21 to 28, after the four directions at 16 to 19.
    AddRun("ev_joystick1_button", 1, 8, 21);
    AddAll(kJoystick2);
    // Buttons 1 to 8 become 36 to 43, which stays below the global mouse numbers from 50.
    AddRun("ev_joystick2_button", 1, 8, 36);
    AddAll(kGlobalMouse);
    // ev_user0 is 10 and ev_user15 is 25, following directly on ev_no_more_health at 9.
    AddRun("ev_user", 0, 15, 10);
    AddAll(kAfterUserEvents);
    // In the sandbox the two names are not registered at all. Constant_Resolve then answers false
    // with real 0 for them, unless a resource or another constant has the name.
    if (!Switches.steamSandbox) AddAll(kExternalCalls);
    AddAll(kAfterExternal);
    // Being last, a name registered here a second time would be found before the entries above.
    InitVornakConstants();
}
