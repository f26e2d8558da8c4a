#pragma once
// The in-runner debug form of debug mode: run controls, a list of watch expressions evaluated
// every step, status labels, and panes listing the global variables, the room's instances, the
// console messages and up to six instances' variables. Its layout and watches live in
// "Debug.ini". The windows are dialog windows of the host; the form fills them once a step and
// takes the player's clicks, keys and wheel turns from them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Files/Variable/ScriptValue.h"
#include "Host/Dialogs/DialogWindow.h"
#include "Host/Window/HostWindow.h"

class CInstance;
class IniFile;

// Menu and toolbar commands, and the "Display FPS" check box.
enum DebugFormCommand : int32_t {
    DEBUG_CMD_RUN = 32771,
    DEBUG_CMD_PAUSE = 32772,
    DEBUG_CMD_STEP = 32773,
    DEBUG_CMD_RESTART = 32774,
    DEBUG_CMD_STOP = 32775,
    DEBUG_CMD_ADD_WATCH = 32776,
    DEBUG_CMD_DELETE_WATCH = 32777,
    DEBUG_CMD_CLEAR_WATCHES = 32778,
    DEBUG_CMD_CHANGE_WATCH = 32779,
    DEBUG_CMD_SHOW_GLOBALS = 32786,
    DEBUG_CMD_SHOW_LOCALS = 32787,
    DEBUG_CMD_SHOW_INSTANCES = 32788,
    DEBUG_CMD_SHOW_MESSAGES = 32789,
    DEBUG_CMD_DISPLAY_FPS = 1081,
};

// Controls of the main form and the panes.
enum DebugFormControl : int32_t {
    DEBUG_PANE_OK = 1,
    DEBUG_PANE_CANCEL = 2,
    DEBUG_LIST_WATCH_EXPRESSIONS = 1059,
    DEBUG_LIST_WATCH_VALUES = 1060,
    DEBUG_LABEL_ROOM_SPEED = 1062,
    DEBUG_LABEL_INST = 1063,
    DEBUG_LABEL_MOUSE_ID = 1064,
    DEBUG_LABEL_FPS = 1080,
    DEBUG_LABEL_VERTEX_BATCHES = 1082,
    DEBUG_LABEL_TEX_SWAPS = 1083,
};

// The main form's layout in client pixels: the tool buttons in a row under the menu row, the
// watch lists below them, then the labels and the check box.
constexpr int kDebugFormWidth = 360, kDebugFormHeight = 330;
constexpr int kDebugToolLeft = 4, kDebugToolTop = 22, kDebugToolWidth = 24, kDebugToolHeight = 22, kDebugToolStep = 25;
constexpr int kDebugWatchListsTop = 50, kDebugWatchListsBottom = 110;
// A pane's size when it has no stored one, and its buttons (from the bottom right corner).
constexpr int32_t kDebugPaneWidth = 240, kDebugPaneHeight = 320;
constexpr int kDebugPaneButtonsBottom = 40;

struct DebugWatch {
    std::string expression;
    std::string value;
};

// One floating pane: one to three lists scrolled together.
struct CDebugListPane {
    int32_t left = 0, top = 0, right = 0, bottom = 0;  // screen pixels
    bool placed = false;  // the rectangle holds a position
    int32_t listCount = 0;
    int32_t listIds[3] = {};
    std::vector<std::string> rows[3];
    std::string section;  // its section of "Debug.ini"; empty for the spare slot
    std::string title;
    int32_t scroll = 0;  // pixels
    int32_t instanceId = -1;  // Locals panes: the instance shown
    int32_t selected = -1;
    std::vector<int32_t> selection;  // the Messages pane's selected rows
    bool visible = false;
    bool needsLayout = false;
    bool multiSelect = false;
    // The pane's window (none without a video system) and what hears from it.
    std::unique_ptr<HostDialogs::DialogWindow> window;
    std::unique_ptr<HostDialogs::DialogHandler> handler;

    // Takes the list's new rows; a changed row count marks the pane for layout.
    void SetRows(int list, std::vector<std::string> texts);
};

constexpr int kDebugPaneGlobals = 0;
constexpr int kDebugPaneInstances = 1;
constexpr int kDebugPaneMessages = 2;
constexpr int kDebugPaneLocalsFirst = 3;
constexpr int kDebugPaneLocalsLast = 8;
constexpr int kDebugPaneCount = 10;

class CDebugForm {
public:
    CDebugForm();
    ~CDebugForm();
    CDebugForm(const CDebugForm&) = delete;
    CDebugForm& operator=(const CDebugForm&) = delete;

    // Opens "Debug.ini" and sets up the panes and the windows; nothing is shown.
    void Create();
    void Show(bool show);
    // At the first refresh: the watch instance, the flag, the panes and the watches of "Debug.ini".
    void LoadSettings();
    // Hides the form, lets a paused game go on, writes "Debug.ini" and closes the panes.
    void SaveSettings();
    // Writes the watches and the panes into "Debug.ini" and closes the document.
    void WriteSettings();

    // One refresh: labels, mouse id, watches, then the visible panes.
    void Refresh();
    void EvaluateWatches();
    void RefreshGlobals();
    void RefreshInstances();
    void RefreshLocals(CDebugListPane& pane);
    void AppendMessage(const char* text);

    // Opens the instance named by the text (an id, or an object's name) in a Locals pane: the
    // given one, else the one showing it, else the first hidden one, else the last. False when
    // no such instance exists.
    bool ShowLocals(const char* text, CDebugListPane* pane);
    void ShowPane(CDebugListPane& pane);

    // A double click on a pane's row: in Globals the variable becomes a watch ("global.name" for
    // the game's own globals), in Locals the
    // instance's variable ("(id).name"), in Instances the instance opens in a Locals pane.
    void PaneDoubleClick(int slot, int32_t row);

    void AddWatch(const std::string& expression);
    void ChangeWatch(int32_t index, const std::string& expression);
    void DeleteWatch(int32_t index);
    void ClearWatches();

    // Runs a menu or toolbar command (the questions go through the modal input dialog).
    void Command(int32_t id);
    // The Messages pane's text for the clipboard: the selected rows, or all of them, newest
    // first, each followed by "\n".
    std::string MessagesText() const;

    // The windows: made by Create (the main form's kept across restarts), filled from the form's
    // state, the panes' destroyed when the settings are saved.
    void CreateWindows();
    void UpdateWindows();
    void DestroyPaneWindows();
    // Sees every message of the pump before its window does; true when the form used it up:
    // Ctrl+C in the Messages pane copies its text, Delete and the wheel on the watch lists
    // delete and move the selected watch, the wheel in a pane moves its selection.
    bool PreTranslateMessage(const HostWindow::Message& message);

    std::vector<DebugWatch> watches;
    int32_t selectedWatch = -1;
    CDebugListPane panes[kDebugPaneCount];
    bool settingsLoaded = false;
    bool active = false;
    bool shown = false;
    bool fpsChecked = false;  // "Display FPS"
    CInstance* watchInstance = nullptr;
    IniFile* settings = nullptr;
    std::unique_ptr<HostDialogs::DialogWindow> window;  // the main form
    std::unique_ptr<HostDialogs::DialogHandler> handler;
    int32_t mainLeft = 0, mainTop = 0;  // the main form's position
    int32_t mouseInstance = -1;  // the instance under the mouse, -1 none
    // The status labels as shown.
    std::string roomSpeedLabel = "Room Speed: ", fpsLabel = "FPS: ", texSwapsLabel = "Num Tex Swaps: ",
                batchesLabel = "Num Vertex Batches: ", instLabel = "inst: ", mouseIdLabel = "mouse id: ";
};

// The form of this run, made by StartGame in debug mode; null otherwise.
extern CDebugForm* DebugForm;

// StartGame in debug mode: makes the form ("Create Debug Form") and shows it.
void DebugForm_Create();
// EndGame: saves the settings of the form.
void DebugForm_SaveSettings();
// Shutdown: the form is deleted.
void DebugForm_Free();
// The per-step refresh, also run after each error report.
void DebugForm_Update();
// The console hook: the text becomes the Messages pane's first row.
void DebugForm_AppendMessage(const char* text);
// A value as the form shows it: reals with as few decimals as show them exactly (up to 8, else
// ten), strings as they are; other kinds have no text.
std::string DebugForm_FormatValue(const ScriptValue& value);
