// What the debug form lists: values as text, the watches, the global variables, the room's
// instances, an instance's variables and the console messages.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Files/Code/Code_Class.h"
#include "Files/Code/Code_Error.h"
#include "Files/Debug/DebugForm.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Object/Object_Main.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Global.h"
#include "Files/Sprite/Sprite_Main.h"
#include "Files/Variable/CVariableList.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Files/Variable/Variable_Global.h"
#include "Files/Variable/Variable_Names.h"

namespace {

// RefreshGlobals lists these first and in this order, and PaneDoubleClick relies on it: a row
// number below the table's size means a built-in. With 24 entries, row 24 is the game's first own
// global.
constexpr const char* kGlobalBuiltIns[] = {
    "mouse_x", "mouse_y", "mouse_button", "mouse_button", "mouse_lastbutton", "keyboard_key",
    "keyboard_lastkey", "keyboard_lastchar", "keyboard_string", "score", "lives", "health",
    "room", "room_width", "room_height", "room_speed", "room_persistent", "cursor_sprite",
    "working_directory", "temp_directory", "program_directory", "secure_mode", "error_occurred",
    "error_last",
};

constexpr const char* kInstanceBuiltIns[] = {
    "x", "y", "direction", "speed", "hspeed", "vspeed", "friction", "gravity", "gravity_direction",
    "id", "object_index", "sprite_index", "image_index", "image_angle", "image_speed",
    "image_scale", "image_alpha", "mask_index", "solid", "visible", "persistent", "depth",
    "path_index", "path_position", "path_orientation", "path_scale", "phy_rotation",
    "phy_position_x", "phy_position_y", "phy_angular_velocity", "phy_linear_velocity_x",
    "phy_linear_velocity_y", "phy_speed_x", "phy_speed_y", "phy_bullet", "phy_fixed_rotation",
    "phy_active", "phy_mass", "phy_inertia", "phy_com_x", "phy_com_y", "phy_dynamic",
    "phy_kinematic", "phy_sleeping", "phy_collision_points", "phy_collision_x", "phy_collision_y",
    "phy_col_normal_x", "phy_col_normal_y",
};

// Messages are kept up to this many characters.
constexpr size_t kMessageMaxChars = 4096;

// The built-in variable's value for the instance; an unknown name reads as 0.
std::string BuiltInText(const char* name, CInstance* instance) {
    // Starts as an empty value, so a name without a getter still has something to format. The text
    // is a copy, which lets the value be freed before returning.
    ScriptValue value{};
    const SBuiltinVariable* builtin = Variable_GetBuiltIn(Variable_FindBuiltIn(name));
    if (builtin && builtin->getter) builtin->getter(instance, ARRAY_NO_INDEX, &value);
    std::string text = DebugForm_FormatValue(value);
    ScriptValue_Free(value);
    return text;
}

// Appends the list's variables, bucket by bucket, as names and values.
void AddVariables(const CVariableList* list, std::vector<std::string>& names, std::vector<std::string>& values) {
    // An instance or game without a list adds no rows. Names and values grow together, so the same
    // index in both belongs to one variable.
    if (!list) return;
    for (int b = 0; b < CVariableList::kBucketCount; ++b) {
        for (const SVariableNode* node = list->Bucket(b); node; node = node->bucketNext) {
            names.emplace_back(Variable_GetName(node->id));
            values.push_back(DebugForm_FormatValue(node->value));
        }
    }
}

// Marked and deactivated instances are treated as absent throughout the form's lists and lookups.
bool Live(const CInstance* instance) { return !instance->i_marked && !instance->i_deactivated; }

// Returns the first match in the room's active order, so an object name with several instances
// gives the earliest. A null name restricts the search to the id.
CInstance* FindLive(int32_t id, const char* objectName) {
    if (!Run_Room) return nullptr;
    for (CInstance* instance = Run_Room->active.head; instance; instance = instance->i_next) {
        if (!Live(instance)) continue;
        if (instance->i_id == id) return instance;
        if (objectName) {
            const char* name = Object_GetName(instance->i_objindex);
            if (name && std::strcmp(name, objectName) == 0) return instance;
        }
    }
    return nullptr;
}

std::string CutToChars(const char* text, size_t maxChars) {
    size_t chars = 0, end = 0;
    for (; text[end]; ++end) {
        // Bytes of the form 10xxxxxx continue a UTF-8 character and are not counted, so the cut
        // falls before a lead byte and splits no character. With a limit of 2, "aéb" gives "aé",
        // three bytes.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80 && chars++ == maxChars) break;
    }
    return std::string(text, end);
}

}  // namespace

// Tries a whole number first, then 2, 4, 6 and 8 decimals, taking the first that fits within
// 1e-12. So 3 gives "3", 0.5 gives "0.50", 0.125 gives "0.1250" and one third gives
// "0.3333333333".
std::string DebugForm_FormatValue(const ScriptValue& value) {
    if (value.Kind() == VALUE_STRING) return value.str ? value.str : "";
    if (value.Kind() != VALUE_REAL) return "";
    const double v = value.real;
    char text[512];
    const double whole = std::round(v);
    if (std::fabs(v - whole) < 1e-12) {
        // A cast to int is defined only within its range, so larger whole numbers are printed as
        // doubles. The buffer holds even the largest double, which has 309 digits.
        if (std::fabs(whole) <= 2147483647.0) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(whole));
        } else {
            std::snprintf(text, sizeof text, "%.0f", whole);
        }
        return text;
    }
    static constexpr struct {
        double scale;
        int decimals;
    } kSteps[] = {{100.0, 2}, {10000.0, 4}, {1000000.0, 6}, {100000000.0, 8}};
    for (const auto& step : kSteps) {
        const double scaled = v * step.scale;
        if (std::fabs(scaled - std::round(scaled)) < 1e-12) {
            std::snprintf(text, sizeof text, "%.*f", step.decimals, v);
            return text;
        }
    }
    // Infinity and NaN also end here, because their differences are NaN and fail the comparisons
    // above.
    std::snprintf(text, sizeof text, "%10.10f", v);
    return text;
}

void CDebugListPane::SetRows(int list, std::vector<std::string> texts) {
    // Must compare before the move replaces the old rows. Changed texts with an unchanged count
    // need no new layout.
    if (texts.size() != rows[list].size()) needsLayout = true;
    rows[list] = std::move(texts);
}

// Runs script code inside the game's own step, so both global error settings are saved, changed
// for the run and put back; a failing watch then leaves no error state behind for the game.
void CDebugForm::EvaluateWatches() {
    const bool quiet = Code_QuietErrors, errorFlag = Code_ErrorFlag;
    Code_QuietErrors = true;
    for (DebugWatch& watch : watches) {
        if (watch.expression.empty()) continue;
        // Set before compiling, so each way of failing below leaves this text in place.
        watch.value = "Unable to evaluate";
        // Compiled as an expression, so that running it gives the watch's value.
        CCode code(watch.expression.c_str(), true);
        if (!code.Compile("watch")) continue;
        // Cleared per watch; an error left by one watch would otherwise make the following ones
        // look failed.
        Code_ErrorFlag = false;
        ScriptValue result{};
        const bool ok = Code_ExecuteOrErrorText(watchInstance, watchInstance, &code, &result);
        if (ok && !Code_ErrorFlag) watch.value = DebugForm_FormatValue(result);
        ScriptValue_Free(result);
    }
    Code_QuietErrors = quiet;
    Code_ErrorFlag = errorFlag;
}

void CDebugForm::RefreshGlobals() {
    std::vector<std::string> names, values;
    for (const char* name : kGlobalBuiltIns) {
        names.emplace_back(name);
        values.push_back(BuiltInText(name, watchInstance));
    }
    // Has to follow the built-ins, since their row numbers tell the two kinds apart.
    AddVariables(Variable_GlobalList, names, values);
    CDebugListPane& pane = panes[kDebugPaneGlobals];
    pane.SetRows(0, std::move(names));
    pane.SetRows(1, std::move(values));
}

void CDebugForm::RefreshInstances() {
    std::vector<std::string> ids, objects, sprites;
    if (Run_Room) {
        for (CInstance* instance = Run_Room->active.head; instance; instance = instance->i_next) {
            if (!Live(instance)) continue;
            ids.push_back(std::to_string(instance->i_id));
            const char* object = Object_GetName(instance->i_objindex);
            const char* sprite = Sprite_GetName(instance->i_spriteindex);
            // A missing name becomes an empty row rather than no row, keeping the three lists
            // aligned on the same instance.
            objects.emplace_back(object ? object : "");
            sprites.emplace_back(sprite ? sprite : "");
        }
    }
    CDebugListPane& pane = panes[kDebugPaneInstances];
    pane.SetRows(0, std::move(ids));
    pane.SetRows(1, std::move(objects));
    pane.SetRows(2, std::move(sprites));
}

// When the instance is gone the title reads "Unknown" with -1 and both lists empty. The pane keeps
// its instanceId, so it fills again if that instance becomes live once more.
void CDebugForm::RefreshLocals(CDebugListPane& pane) {
    CInstance* instance = pane.instanceId < 0 ? nullptr : FindLive(pane.instanceId, nullptr);
    const char* object = instance ? Object_GetName(instance->i_objindex) : nullptr;
    char title[512];
    std::snprintf(title, sizeof title, "Instance Var: %s (%d)", object ? object : "Unknown",
                  instance ? instance->i_id : -1);
    pane.title = title;
    std::vector<std::string> names, values;
    if (instance) {
        for (const char* name : kInstanceBuiltIns) {
            names.emplace_back(name);
            values.push_back(BuiltInText(name, instance));
        }
        AddVariables(instance->i_variables, names, values);
    }
    pane.SetRows(0, std::move(names));
    pane.SetRows(1, std::move(values));
}

void CDebugForm::AppendMessage(const char* text) {
    CDebugListPane& pane = panes[kDebugPaneMessages];
    // A row is one line: the line's own break is left out.
    std::string row = CutToChars(text ? text : "", kMessageMaxChars);
    // The order matters for "\r\n": the "\n" has to go before the "\r" is the last character.
    if (!row.empty() && row.back() == '\n') row.pop_back();
    if (!row.empty() && row.back() == '\r') row.pop_back();
    pane.rows[0].insert(pane.rows[0].begin(), std::move(row));
    // The new row at the front moves the others down by one, so the selected numbers move along
    // and still name the same messages.
    for (int32_t& row : pane.selection) ++row;
    // Set by hand because the rows are changed without going through SetRows.
    pane.needsLayout = true;
}

std::string CDebugForm::MessagesText() const {
    const CDebugListPane& pane = panes[kDebugPaneMessages];
    const std::vector<std::string>& rows = pane.rows[0];
    std::string text;
    if (pane.selection.empty()) {
        for (const std::string& row : rows) text += row + "\n";
        return text;
    }
    size_t taken = 0;
    for (int32_t row : pane.selection) {
        // At most 512 entries of the selection are taken; row numbers outside the list count
        // towards that but add no text.
        if (taken++ == 512) break;
        if (row >= 0 && size_t(row) < rows.size()) text += rows[size_t(row)] + "\n";
    }
    return text;
}

bool CDebugForm::ShowLocals(const char* text, CDebugListPane* pane) {
    if (!text) return false;
    const long number = std::strtol(text, nullptr, 10);
    // strtol gives 0 for text that does not begin with a number, so a leading '0' is what tells
    // the id 0 from a name: "0" is an id, "obj_ball" a name, and "12ab" the id 12.
    const bool byName = text[0] != '0' && number == 0;
    CInstance* instance = FindLive(byName ? -1 : int32_t(number), byName ? text : nullptr);
    if (!instance) return false;
    if (!pane) {
        // Each loop stops at its first hit through the test of pane. Looking for the instance
        // first avoids two panes showing the same one.
        for (int i = kDebugPaneLocalsFirst; i <= kDebugPaneLocalsLast && !pane; ++i)
            if (panes[i].visible && panes[i].instanceId == instance->i_id) pane = &panes[i];
        for (int i = kDebugPaneLocalsFirst; i <= kDebugPaneLocalsLast && !pane; ++i)
            if (!panes[i].visible) pane = &panes[i];
        if (!pane) pane = &panes[kDebugPaneLocalsLast];
    }
    pane->instanceId = instance->i_id;
    // Filled right away instead of at the next refresh, so the pane has rows and a title when it
    // is shown.
    RefreshLocals(*pane);
    ShowPane(*pane);
    return true;
}

void CDebugForm::PaneDoubleClick(int slot, int32_t row) {
    if (slot < 0 || slot >= kDebugPaneCount || row < 0) return;
    CDebugListPane& pane = panes[slot];
    if (size_t(row) >= pane.rows[0].size()) return;
    pane.selected = row;
    const std::string& text = pane.rows[0][size_t(row)];
    if (slot == kDebugPaneGlobals) {
        // A global of the game's own is read through "global.", as the watch runs for an
        // instance of its own.
        const bool builtIn = size_t(row) < sizeof kGlobalBuiltIns / sizeof kGlobalBuiltIns[0];
        AddWatch(builtIn ? text : "global." + text);
    } else if (slot == kDebugPaneInstances) {
        // The row is the instance id as text. ShowLocals refills a Locals pane, not this one, so
        // the reference stays valid during the call.
        ShowLocals(text.c_str(), nullptr);
    } else if (slot >= kDebugPaneLocalsFirst && slot <= kDebugPaneLocalsLast) {
        // The watch runs as the form's own instance, so the variable is reached through the shown
        // id, as in "(100005).hp".
        AddWatch("(" + std::to_string(pane.instanceId) + ")." + text);
    }
}
