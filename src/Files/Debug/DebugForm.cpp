// The debug form's life: made at the game's start in debug mode, its settings read at the first
// refresh and written at the game's end, refreshed every step, and its commands.
#include "Files/Debug/DebugForm.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "Files/Base/IniFile.h"
#include "Files/Base/Common.h"
#include "Files/Base/VCL.h"
#include "Files/Debug/DebugOverlay.h"
#include "Files/Debug/Dialog.h"
#include "Files/Graphics_API/Graphics_API.h"
#include "Files/IO/IO_Input.h"
#include "Files/Object/Instance_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/Run_Command.h"
#include "Files/Run/Run_Frame.h"
#include "Files/Run/Run_Global.h"
#include "Files/Run/Run_Room.h"
#include "Files/Variable/ScriptArray.h"
#include "Files/Variable/Variable_BuiltIn.h"
#include "Win32/ZorvexM.h"
#include "Zorvex.h"

// Owns the single debug form and carries it through a run. Create resets the state and opens the
// settings document, the first Refresh turns that document into panes and watches, and
// SaveSettings writes it back and deletes it, so another Create is needed before settings can be
// read or saved again. settingsLoaded guards both ends: it makes the load happen once and keeps
// unread settings from being written. DebugForm_Update is the way in for refreshes; it fills the
// form's state first and then hands it to the windows. Command maps menu and toolbar ids onto the
// run state, the watches and the panes.
CDebugForm* DebugForm = nullptr;

namespace {

constexpr const char* kFormSection = "DebugForm";
constexpr const char* kPrompt = "Please type in the expression";
constexpr uint32_t kFpsFlag = 0x2;
constexpr int kControlKey = 17;

// Set while a refresh runs: an error reported by a watch refreshes nothing again.
bool g_refreshing = false;

// Passes a null instance to the getter, so use it for built-ins that belong to no instance, such
// as the mouse. An unknown name, a missing getter or a value that is not a real gives 0.
double BuiltInReal(const char* name) {
    ScriptValue value{};
    const SBuiltinVariable* builtin = Variable_GetBuiltIn(Variable_FindBuiltIn(name));
    if (builtin && builtin->getter) builtin->getter(nullptr, ARRAY_NO_INDEX, &value);
    const double real = value.Kind() == VALUE_REAL ? value.real : 0.0;
    ScriptValue_Free(value);
    return real;
}

// All four keys must exist; otherwise the pane's rectangle stays untouched. The result becomes
// pane.placed, so an incomplete rectangle makes ShowPane choose a position itself.
bool ReadRect(const IniFile& ini, const char* section, CDebugListPane& pane) {
    const char* keys[] = {"left", "top", "right", "bottom"};
    for (const char* key : keys)
        if (!ini.FindKey(section, key)) return false;
    pane.left = ini.ReadInt(section, "left", 0);
    pane.top = ini.ReadInt(section, "top", 0);
    pane.right = ini.ReadInt(section, "right", 0);
    pane.bottom = ini.ReadInt(section, "bottom", 0);
    return true;
}

void WriteInt(IniFile& ini, const char* section, const char* key, int32_t value) {
    ini.WriteString(section, key, std::to_string(value).c_str());
}

}  // namespace

CDebugForm::CDebugForm() = default;

// Drops an open settings document without writing it; SaveSettings has to run earlier if the
// layout is to be kept.
CDebugForm::~CDebugForm() {
    delete watchInstance;
    delete settings;
}

void CDebugForm::Create() {
    if (!Switches.debugMode) return;
    // A restarted game reads its settings again at its first refresh.
    settingsLoaded = false;
    // LoadSettings appends to this list, so without the clear a restart would show the stored
    // watches after the old ones.
    watches.clear();
    delete settings;
    settings = IniFile::Open("Debug.ini", false);
    fpsChecked = (DebugOverlay_GetFlags() & kFpsFlag) != 0;
    struct PaneSetUp {
        const char* section;
        int32_t count;
        int32_t ids[3];
    };
    // Indexed by pane slot, so the order must match kDebugPaneGlobals, kDebugPaneInstances and
    // kDebugPaneMessages (0, 1, 2). Ids past the count are fillers.
    static constexpr PaneSetUp kSetUp[] = {
        {"GlobalsWindow", 2, {1059, 1008, 0}},
        {"InstancesWindow", 3, {1075, 1076, 1074}},
        {"MessagesWindow", 1, {1077, 0, 0}},
    };
    for (int i = 0; i < kDebugPaneCount; ++i) {
        CDebugListPane& pane = panes[i];
        if (i < 3) {
            pane.section = kSetUp[i].section;
            pane.listCount = kSetUp[i].count;
            std::memcpy(pane.listIds, kSetUp[i].ids, sizeof pane.listIds);
        } else if (i <= kDebugPaneLocalsLast) {
            // The slot number is part of the stored name: slots 3 to 8 give "LocalsWindow3" to
            // "LocalsWindow8". Slot 9 gets no section, and loading and saving skip it for that
            // reason.
            pane.section = "LocalsWindow" + std::to_string(i);
            pane.listCount = 2;
            pane.listIds[0] = 1078;
            pane.listIds[1] = 1079;
        }
    }
    panes[kDebugPaneGlobals].title = "Globals";
    panes[kDebugPaneInstances].title = "Instances";
    panes[kDebugPaneMessages].title = "Messages";
    panes[kDebugPaneMessages].multiSelect = true;
    for (int i = kDebugPaneLocalsFirst; i <= kDebugPaneLocalsLast; ++i) panes[i].title = "Locals";
    CreateWindows();
}

void CDebugForm::LoadSettings() {
    // Set before anything can return, so a run without a settings document does not try again at
    // each refresh.
    settingsLoaded = true;
    active = true;
    // Kept when the game restarts. Watches run as this instance, and it must exist before Refresh
    // evaluates them.
    if (!watchInstance) watchInstance = new CInstance(0, 0, 0, 0, false);
    if (!settings) return;
    const IniFile& ini = *settings;
    const char* fps = ini.ReadString(kFormSection, "FPSVisible", nullptr);
    // Just the exact text "false" turns the display off; a missing key or other text leaves the
    // overlay's flag as it is.
    if (fps && std::strcmp(fps, "false") == 0) {
        DebugOverlay_SetFlags(DebugOverlay_GetFlags() & ~kFpsFlag);
        fpsChecked = false;
    }
    for (CDebugListPane& pane : panes) {
        if (pane.section.empty()) continue;
        const char* visible = ini.ReadString(pane.section.c_str(), "Visible", nullptr);
        const bool shownBefore = visible && std::strcmp(visible, "true") == 0;
        // Read for hidden panes too, so that one opened later in the run appears at its stored
        // place.
        pane.placed = ReadRect(ini, pane.section.c_str(), pane);
        if (!shownBefore) continue;
        // The pointer difference is the slot number. A Locals pane also needs its instance: if the
        // stored id matches no live one, ShowLocals returns false and the pane stays hidden.
        if (&pane - panes < kDebugPaneLocalsFirst) {
            ShowPane(pane);
        } else {
            const char* id = ini.ReadString(pane.section.c_str(), "InstanceID", nullptr);
            if (id) ShowLocals(id, &pane);
        }
    }
    const int count = ini.ReadInt(kFormSection, "NumWatches", 0);
    for (int i = 0; i < count; ++i) {
        char key[32];
        std::snprintf(key, sizeof key, "Watch%d", i);
        const char* expression = ini.ReadString(kFormSection, key, nullptr);
        // A missing key is skipped without ending the loop, so later watches are still read.
        if (expression) watches.push_back({expression, ""});
    }
}

void CDebugForm::SaveSettings() {
    Show(false);
    active = false;
    // The game goes on when it was paused; a game that has stopped stays stopped.
    Run_Paused = 0;
    // Settings never read are not written over: the file keeps what it had.
    if (settings && settingsLoaded) WriteSettings();
    // Comes after WriteSettings, which stores these flags; cleared earlier, every pane would be
    // saved as hidden.
    for (CDebugListPane& pane : panes) pane.visible = false;
    DestroyPaneWindows();
}

// Needs an open document and uses it up: settings is null afterwards.
void CDebugForm::WriteSettings() {
    IniFile& ini = *settings;
    ini.WriteString(kFormSection, "FPSVisible", (DebugOverlay_GetFlags() & kFpsFlag) ? "true" : "false");
    // Counts just the watches written, so the keys have no gaps: "a", "", "b" become Watch0 = a,
    // Watch1 = b and NumWatches = 2. Higher keys left from a longer list do no harm, as loading
    // stops at NumWatches.
    int32_t n = 0;
    for (const DebugWatch& watch : watches) {
        if (watch.expression.empty()) continue;
        char key[32];
        std::snprintf(key, sizeof key, "Watch%d", n++);
        ini.WriteString(kFormSection, key, watch.expression.c_str());
    }
    WriteInt(ini, kFormSection, "NumWatches", n);
    for (CDebugListPane& pane : panes) {
        if (pane.section.empty()) continue;
        const char* section = pane.section.c_str();
        ini.WriteString(section, "Visible", pane.visible ? "true" : "false");
        // A hidden pane's rectangle keys are not rewritten here, so its earlier place is left in
        // the document.
        if (!pane.visible) continue;
        WriteInt(ini, section, "bottom", pane.bottom);
        WriteInt(ini, section, "top", pane.top);
        WriteInt(ini, section, "left", pane.left);
        WriteInt(ini, section, "right", pane.right);
        WriteInt(ini, section, "InstanceID", &pane - panes >= kDebugPaneLocalsFirst ? pane.instanceId : -1);
    }
    // The returned text is not needed here, but it has to be freed by the caller.
    MemoryManager::Free(ini.Serialise());
    delete settings;
    settings = nullptr;
}

void CDebugForm::ShowPane(CDebugListPane& pane) {
    if (pane.visible) return;
    if (!pane.placed) {
        // Cascades new panes from the main form. With two panes visible k is 3, so the pane opens
        // 24 pixels right of and 96 below the form's corner. The pane itself is still hidden and
        // does not count.
        int32_t k = 1;
        for (const CDebugListPane& other : panes) k += other.visible ? 1 : 0;
        pane.left = mainLeft + 8 * k;
        pane.top = mainTop + 32 * k;
        pane.right = pane.left + kDebugPaneWidth;
        pane.bottom = pane.top + kDebugPaneHeight;
        pane.placed = true;
    }
    pane.visible = true;
    pane.needsLayout = true;
}

// Needs a current room, which DebugForm_Update checks. After SaveSettings active is false, so
// labels and watches rest until Create and a new load. The Messages pane is absent here because
// AppendMessage fills it directly.
void CDebugForm::Refresh() {
    if (!settingsLoaded) LoadSettings();
    if (active) {
        roomSpeedLabel = "Room Speed: " + std::to_string(Run_Room->speed);
        fpsLabel = "FPS: " + std::to_string(static_cast<int32_t>(DebugOverlay_GetFPSReal()));
        texSwapsLabel = "Num Tex Swaps: " + std::to_string(GraphicsAPI_TextureSwapCount);
        batchesLabel = "Num Vertex Batches: " + std::to_string(GraphicsAPI_DrawCallCount);
        instLabel = "inst: " + std::to_string(Run_Room->active.count);
        mouseInstance = -1;
        // While paused no instance is looked up, so the mouse id stays empty and the Ctrl+click
        // below opens nothing.
        if (!Run_Paused) {
            const float mx = float(BuiltInReal("mouse_x")), my = float(BuiltInReal("mouse_y"));
            for (CInstance* instance = Run_Room->active.head; instance; instance = instance->i_next) {
                if (instance->i_marked || instance->i_deactivated) continue;
                if (instance->CollisionPoint(mx, my, true)) {
                    mouseInstance = instance->i_id;
                    break;
                }
            }
        }
        mouseIdLabel = mouseInstance < 0 ? "mouse id: " : "mouse id: " + std::to_string(mouseInstance);
        // The null pane lets ShowLocals choose. If the condition holds over several steps, it
        // finds the pane already showing this instance instead of opening more.
        if (mouseInstance >= 0 && BuiltInReal("mouse_button") > 0 && IO_CheckKey(kControlKey))
            ShowLocals(std::to_string(mouseInstance).c_str(), nullptr);
        EvaluateWatches();
    }
    if (panes[kDebugPaneGlobals].visible) RefreshGlobals();
    if (panes[kDebugPaneInstances].visible) RefreshInstances();
    for (int i = kDebugPaneLocalsFirst; i <= kDebugPaneLocalsLast; ++i)
        if (panes[i].visible) RefreshLocals(panes[i]);
}

void CDebugForm::AddWatch(const std::string& expression) { watches.push_back({expression, ""}); }

void CDebugForm::ChangeWatch(int32_t index, const std::string& expression) {
    if (index >= 0 && size_t(index) < watches.size()) watches[size_t(index)].expression = expression;
}

void CDebugForm::DeleteWatch(int32_t index) {
    if (index < 0 || size_t(index) >= watches.size()) return;
    watches.erase(watches.begin() + index);
    // Keeps the selection inside the shorter list: deleting index 2 of three while it is selected
    // moves the selection to 1, and deleting the last remaining watch gives -1.
    if (selectedWatch >= int32_t(watches.size())) selectedWatch = int32_t(watches.size()) - 1;
}

void CDebugForm::ClearWatches() {
    watches.clear();
    selectedWatch = 0;
}

void CDebugForm::Command(int32_t id) {
    std::string text;
    switch (id) {
    case DEBUG_CMD_RUN:
        if (RunFlag && Run_Paused) {
            MainLoop_Begin();
            // The run flag can have dropped during MainLoop_Begin, so it is read again and the
            // game is then stopped properly.
            if (!RunFlag) Debug_StopGame();
        }
        break;
    case DEBUG_CMD_PAUSE:
        if (RunFlag && !Run_Paused) Game_Pause();
        break;
    case DEBUG_CMD_STEP:
        Debug_StepIfPaused();
        break;
    case DEBUG_CMD_RESTART:
        if (!RunFlag) break;
        Show(false);
        Command_GameRestart();
        // For a paused game the restart is carried through here, with one frame run by hand, and
        // the game is ended if that frame cleared the run flag.
        if (Run_Paused) {
            MainLoop_Begin();
            DoAFrame();
            if (!RunFlag) EndGame();
        }
        break;
    case DEBUG_CMD_STOP:
        if (RunFlag) Debug_StopGame();
        break;
    case DEBUG_CMD_ADD_WATCH:
        if (InputQuery_Modal("Provide an expression", kPrompt, "", &text)) AddWatch(text);
        // Refreshes at once so a new watch gets its value without waiting for the next step, which
        // matters while the game is paused.
        DebugForm_Update();
        break;
    case DEBUG_CMD_CHANGE_WATCH:
        // The selection may be -1 or point into an emptied list, and the prompt below reads that
        // watch's text.
        if (selectedWatch < 0 || size_t(selectedWatch) >= watches.size()) break;
        if (InputQuery_Modal("Provide an expression.", kPrompt, watches[size_t(selectedWatch)].expression.c_str(),
                             &text))
            ChangeWatch(selectedWatch, text);
        DebugForm_Update();
        break;
    case DEBUG_CMD_DELETE_WATCH:
        DeleteWatch(selectedWatch);
        break;
    case DEBUG_CMD_CLEAR_WATCHES:
        ClearWatches();
        break;
    case DEBUG_CMD_SHOW_GLOBALS:
        ShowPane(panes[kDebugPaneGlobals]);
        break;
    case DEBUG_CMD_SHOW_LOCALS:
        if (InputQuery_Modal("Showing Local Variables.", "Please provide the instance id or object name.", "", &text))
            ShowLocals(text.c_str(), nullptr);
        break;
    case DEBUG_CMD_SHOW_INSTANCES:
        ShowPane(panes[kDebugPaneInstances]);
        break;
    case DEBUG_CMD_SHOW_MESSAGES:
        ShowPane(panes[kDebugPaneMessages]);
        break;
    case DEBUG_CMD_DISPLAY_FPS:
        fpsChecked = !fpsChecked;
        // Changes bit 0x2 alone: flags 0x5 become 0x7 when checked and 0x5 again when unchecked.
        DebugOverlay_SetFlags(fpsChecked ? DebugOverlay_GetFlags() | kFpsFlag : DebugOverlay_GetFlags() & ~kFpsFlag);
        break;
    default:
        break;
    }
}

void DebugForm_Create() {
    if (!Switches.debugMode) return;
    DebugConsole->Output("Create Debug Form\n");
    // A restart reuses the form, and Create resets its state.
    if (!DebugForm) DebugForm = new CDebugForm();
    DebugForm->Create();
    DebugForm->Show(true);
}

void DebugForm_SaveSettings() {
    if (DebugForm) DebugForm->SaveSettings();
}

void DebugForm_Free() {
    delete DebugForm;
    DebugForm = nullptr;
}

void DebugForm_Update() {
    // Refresh reads Run_Room without a check of its own, so the room test must stay. The last test
    // turns away the nested call made when a watch reports an error.
    if (!RunFlag || !Run_Room || !DebugForm || !Switches.debugMode || g_refreshing) return;
    g_refreshing = true;
    DebugForm->Refresh();
    DebugForm->UpdateWindows();
    g_refreshing = false;
}

void DebugForm_AppendMessage(const char* text) {
    if (DebugForm && Switches.debugMode) DebugForm->AppendMessage(text);
}
