// The debug form's windows: the main form and the panes built as host dialog windows, filled
// from the form's state, and the player's clicks, keys and wheel turns taken back into it.
#include <algorithm>

#include "Files/Debug/DebugForm.h"

namespace {

using HostDialogs::ControlKind;
using HostDialogs::ToolIcon;

// Describes the main form as data only; nothing is created here. Menu entries, tool buttons and
// the check box use the same DEBUG_CMD ids, so a command reaches CDebugForm::Command with the same
// id whichever of them was used.
HostDialogs::DialogTemplate MainFormLayout() {
    HostDialogs::DialogTemplate layout;
    layout.title = "Zorvex Debugger";
    layout.width = kDebugFormWidth;
    layout.height = kDebugFormHeight;
    layout.menus = {
        {"&Run",
         {{DEBUG_CMD_RUN, "&Run"},
          {DEBUG_CMD_PAUSE, "&Pause"},
          {DEBUG_CMD_STEP, "&Step"},
          {0, ""},
          {DEBUG_CMD_RESTART, "R&estart"},
          {DEBUG_CMD_STOP, "Stop"}}},
        {"&Watch",
         {{DEBUG_CMD_ADD_WATCH, "&Add"},
          {DEBUG_CMD_CHANGE_WATCH, "C&hange"},
          {DEBUG_CMD_DELETE_WATCH, "&Delete"},
          {DEBUG_CMD_CLEAR_WATCHES, "&Clear"}}},
        {"&Tools",
         {{DEBUG_CMD_SHOW_GLOBALS, "Show &Global Variables"},
          {DEBUG_CMD_SHOW_LOCALS, "Show Instance Variables"},
          {DEBUG_CMD_SHOW_INSTANCES, "Show &Instances"},
          {DEBUG_CMD_SHOW_MESSAGES, "Show &Messages"}}},
    };
    struct Tool {
        int32_t id;
        const char* text;
        ToolIcon icon;
    };
    static constexpr Tool kTools[] = {
        {DEBUG_CMD_RUN, "Run", ToolIcon::Play},
        {DEBUG_CMD_PAUSE, "Pause", ToolIcon::Pause},
        {DEBUG_CMD_STEP, "Step", ToolIcon::Step},
        {DEBUG_CMD_RESTART, "Restart", ToolIcon::Restart},
        {DEBUG_CMD_STOP, "Stop", ToolIcon::Stop},
        {DEBUG_CMD_ADD_WATCH, "Add Watch", ToolIcon::Add},
        {DEBUG_CMD_CHANGE_WATCH, "Change Watch", ToolIcon::Edit},
        {DEBUG_CMD_DELETE_WATCH, "Delete Watch", ToolIcon::Remove},
        {DEBUG_CMD_CLEAR_WATCHES, "Clear Watches", ToolIcon::Clear},
    };
    // Buttons are laid out left to right in table order, so moving a line in kTools moves the
    // button.
    int x = kDebugToolLeft;
    for (const Tool& tool : kTools) {
        layout.controls.push_back(
            {tool.id, ControlKind::ToolButton, x, kDebugToolTop, kDebugToolWidth, kDebugToolHeight, tool.text, tool.icon});
        x += kDebugToolStep;
    }
    layout.lists = {{DEBUG_LIST_WATCH_EXPRESSIONS, ""}, {DEBUG_LIST_WATCH_VALUES, ""}};
    layout.listsTop = kDebugWatchListsTop;
    layout.listsBottom = kDebugWatchListsBottom;
    // Two columns of labels under the lists, then the check box.
    const int top = kDebugFormHeight - kDebugWatchListsBottom + 6, half = kDebugFormWidth / 2;
    struct Label {
        int32_t id;
        int column, row;
    };
    static constexpr Label kLabels[] = {
        {DEBUG_LABEL_ROOM_SPEED, 0, 0}, {DEBUG_LABEL_FPS, 1, 0},
        {DEBUG_LABEL_TEX_SWAPS, 0, 1},  {DEBUG_LABEL_VERTEX_BATCHES, 1, 1},
        {DEBUG_LABEL_INST, 0, 2},       {DEBUG_LABEL_MOUSE_ID, 1, 2},
    };
    for (const Label& label : kLabels)
        layout.controls.push_back({label.id, ControlKind::Label, HostDialogs::kDialogMargin + label.column * half,
                                   top + label.row * 20, half - 2 * HostDialogs::kDialogMargin, 20, ""});
    layout.controls.push_back(
        {DEBUG_CMD_DISPLAY_FPS, ControlKind::CheckBox, HostDialogs::kDialogMargin, top + 66, 160, 20, "Display FPS"});
    return layout;
}

// A pane's lists side by side; the Instances pane's lists are headed.
HostDialogs::DialogTemplate PaneLayout(const CDebugListPane& pane, bool headed) {
    HostDialogs::DialogTemplate layout;
    layout.title = pane.title;
    layout.width = kDebugPaneWidth;
    layout.height = kDebugPaneHeight;
    layout.resizable = true;
    static const char* const kHeadings[] = {"ID", "Object Name", "Sprite Name"};
    // kHeadings has three texts, so a headed pane must not have more than three lists.
    for (int i = 0; i < pane.listCount; ++i) layout.lists.push_back({pane.listIds[i], headed ? kHeadings[i] : ""});
    layout.listsTop = HostDialogs::kDialogMargin;
    layout.listsBottom = kDebugPaneButtonsBottom;
    // OK spans -176 to -96 and Cancel -88 to -8, which leaves 8 between them and 8 after the last.
    layout.controls = {{DEBUG_PANE_OK, ControlKind::Button, -176, -32, 80, 24, "OK"},
                       {DEBUG_PANE_CANCEL, ControlKind::Button, -88, -32, 80, 24, "Cancel"}};
    return layout;
}

// Carries the main window's events into the form. It holds only a reference, and the form owns it,
// so it must not be used once the form is gone.
class MainFormHandler : public HostDialogs::DialogHandler {
public:
    explicit MainFormHandler(CDebugForm& form) : m_form(form) {}
    void Command(int32_t id) override {
        m_form.Command(id);
        m_form.UpdateWindows();
    }
    void RowClicked(int32_t, int32_t row, bool, bool) override {
        // The cast turns a negative row into a huge number, so one comparison refuses both -1 and
        // rows past the end. The refresh below then puts the old selection back on screen.
        if (size_t(row) < m_form.watches.size()) m_form.selectedWatch = row;
        m_form.UpdateWindows();
    }
    // The form saves its settings and goes; the game runs on without it.
    void Closed() override {
        // Saving has to come first. After DebugForm_Free the form no longer exists, so nothing
        // here may use m_form after that call.
        m_form.SaveSettings();
        DebugForm_Free();
    }
    void Placed() override {
        // Only the left and top edges are remembered; right and bottom are dropped because the
        // main form keeps its fixed size. The window member must already be set, which is why
        // CreateWindows calls this only after storing the window.
        int right, bottom;
        m_form.window->GetRect(&m_form.mainLeft, &m_form.mainTop, &right, &bottom);
    }

private:
    CDebugForm& m_form;
};

// Carries one pane's events into the form's state. It keeps the slot number and looks the pane up
// again on each event.
class PaneHandler : public HostDialogs::DialogHandler {
public:
    PaneHandler(CDebugForm& form, int slot) : m_form(form), m_slot(slot) {}
    // OK and Cancel hide the pane.
    void Command(int32_t) override { Hide(); }
    void RowClicked(int32_t, int32_t row, bool doubleClick, bool control) override {
        CDebugListPane& pane = m_form.panes[m_slot];
        // The clicked row becomes the current one even when a control click takes it out of the
        // selection.
        pane.selected = row;
        std::vector<int32_t>& rows = pane.selection;
        const auto at = std::find(rows.begin(), rows.end(), row);
        // From {2, 5}, a control click on 5 leaves {2}, one on 7 gives {2, 5, 7}, and a plain
        // click on 7 gives {7}. Panes without multiple selection always take the last form.
        if (!pane.multiSelect || !control)
            rows = {row};
        else if (at != rows.end())
            rows.erase(at);
        else
            rows.push_back(row);
        // Runs after the selection has been updated, so the form's reaction sees the row just
        // clicked, and the refresh after it shows whatever the double click changed.
        if (doubleClick) m_form.PaneDoubleClick(m_slot, row);
        m_form.UpdateWindows();
    }
    void Closed() override { Hide(); }
    void Placed() override {
        CDebugListPane& pane = m_form.panes[m_slot];
        // The place is stored only while the pane is shown both in the state and on screen. A
        // hidden window therefore cannot overwrite the remembered rectangle that UpdateWindows
        // uses to bring it back.
        if (pane.visible && pane.window->Visible()) pane.window->GetRect(&pane.left, &pane.top, &pane.right, &pane.bottom);
    }

private:
    // Only the flag changes here; UpdateWindows does the actual hiding. The window is kept, so
    // showing the pane again needs no new one.
    void Hide() {
        m_form.panes[m_slot].visible = false;
        m_form.UpdateWindows();
    }
    CDebugForm& m_form;
    int m_slot;
};

// Expressions and values are built in the same order from the same watches, so row n of one list
// belongs to row n of the other.
std::vector<std::string> WatchTexts(const std::vector<DebugWatch>& watches, bool values) {
    std::vector<std::string> texts;
    for (const DebugWatch& watch : watches) texts.push_back(values ? watch.value : watch.expression);
    return texts;
}

// Moves a selection one row, within the rows there are; -1 stays when there are none.
int32_t MoveSelection(int32_t selected, int step, size_t rows) {
    if (rows == 0) return -1;
    // With 5 rows, 4 stepped by 1 stays 4. With nothing selected, -1, a step in either direction
    // lands on row 0.
    return std::clamp(selected + step, 0, int32_t(rows) - 1);
}

}  // namespace

// May be called repeatedly: windows that exist are left alone, and those that are absent or could
// not be created are tried again.
void CDebugForm::CreateWindows() {
    if (!window) {
        // The handler must exist before its window, because Create is given a plain pointer to it.
        handler = std::make_unique<MainFormHandler>(*this);
        window = HostDialogs::DialogWindow::Create(MainFormLayout(), handler.get());
        // Fetches the starting position at once, so that the form has a position to save even if
        // the window is never moved.
        if (window) handler->Placed();
    }
    for (int slot = 0; slot <= kDebugPaneLocalsLast; ++slot) {
        CDebugListPane& pane = panes[slot];
        if (pane.window) continue;
        pane.handler = std::make_unique<PaneHandler>(*this, slot);
        pane.window = HostDialogs::DialogWindow::Create(PaneLayout(pane, slot == kDebugPaneInstances), pane.handler.get());
    }
    UpdateWindows();
}

// Each window goes before its handler, since the window was created with a pointer to that
// handler. The main window stays, and CreateWindows can build the panes again.
void CDebugForm::DestroyPaneWindows() {
    for (CDebugListPane& pane : panes) {
        pane.window.reset();
        pane.handler.reset();
    }
}

void CDebugForm::Show(bool show) {
    // Stored even when there is no window yet; UpdateWindows applies the flag on its next run.
    shown = show;
    if (window) window->Show(show);
}

// Pushes the form's state one way into the windows. Code that changes watches, panes or labels
// calls this afterwards instead of touching the controls itself, so the screen cannot drift from
// the state.
void CDebugForm::UpdateWindows() {
    if (window) {
        const std::pair<int32_t, const std::string*> labels[] = {
            {DEBUG_LABEL_ROOM_SPEED, &roomSpeedLabel}, {DEBUG_LABEL_FPS, &fpsLabel},
            {DEBUG_LABEL_TEX_SWAPS, &texSwapsLabel},   {DEBUG_LABEL_VERTEX_BATCHES, &batchesLabel},
            {DEBUG_LABEL_INST, &instLabel},            {DEBUG_LABEL_MOUSE_ID, &mouseIdLabel},
        };
        for (const auto& [id, text] : labels) window->SetText(id, *text);
        window->SetChecked(DEBUG_CMD_DISPLAY_FPS, fpsChecked);
        window->SetRows(DEBUG_LIST_WATCH_EXPRESSIONS, WatchTexts(watches, false));
        window->SetRows(DEBUG_LIST_WATCH_VALUES, WatchTexts(watches, true));
        // No selected watch is -1 in the state but an empty list for the window.
        window->SetSelection(selectedWatch >= 0 ? std::vector<int32_t>{selectedWatch} : std::vector<int32_t>{});
        window->Show(shown);
        window->Redraw();
    }
    for (CDebugListPane& pane : panes) {
        if (!pane.window) continue;
        HostDialogs::DialogWindow& paneWindow = *pane.window;
        if (!pane.visible) {
            paneWindow.Show(false);
            continue;
        }
        paneWindow.SetTitle(pane.title);
        for (int i = 0; i < pane.listCount; ++i) paneWindow.SetRows(pane.listIds[i], pane.rows[i]);
        paneWindow.SetSelection(pane.multiSelect ? pane.selection
                                : pane.selected >= 0 ? std::vector<int32_t>{pane.selected}
                                                     : std::vector<int32_t>{});
        // The remembered rectangle is applied only on the change from hidden to shown, and before
        // showing. Doing it on each refresh would pull a pane back to its stored place while it is
        // in use.
        if (!paneWindow.Visible()) {
            paneWindow.Place(pane.left, pane.top, pane.right, pane.bottom);
            paneWindow.Show(true);
        }
        // Read back last, as new rows or a new selection may have moved the list.
        pane.scroll = paneWindow.Scroll();
        pane.needsLayout = false;
        paneWindow.Redraw();
    }
}

// Sees keys and wheel turns before the controls do. True means the message has been used up here;
// false leaves it to normal handling.
bool CDebugForm::PreTranslateMessage(const HostWindow::Message& message) {
    using namespace HostWindow;
    const bool key = message.message == WM_KEYDOWN, wheel = message.message == WM_MOUSEWHEEL;
    if (!key && !wheel) return false;
    // The wheel distance is the signed high word of wParam: positive when rolled away from the
    // user, negative when rolled towards them.
    const int turn = wheel ? SignedHighWord(intptr_t(message.wParam)) : 0;
    CDebugListPane& messages = panes[kDebugPaneMessages];
    // The high bit of GetKeyState tells that Control is held down. Only the Messages pane's own
    // window offers this copy.
    if (key && message.wParam == 'C' && (GetKeyState(VK_CONTROL) & 0x8000) && messages.window &&
        message.window == messages.window->Window()) {
        SetClipboardText(MessagesText());
        return true;
    }
    if (window && message.window == window->Window()) {
        const int32_t focus = window->FocusedControl();
        // With the focus elsewhere, Delete and the wheel must keep their normal meaning for that
        // control.
        if (focus != DEBUG_LIST_WATCH_EXPRESSIONS && focus != DEBUG_LIST_WATCH_VALUES) return false;
        // Windows repeats the message while a key is held; the test of the previous key state lets
        // one press delete one watch, not the whole list.
        if (key && message.wParam == VK_DELETE && !(message.lParam & kKeyWasDown)) {
            DeleteWatch(selectedWatch);
        } else if (wheel && turn != 0) {
            // Against the wheel: rolling down moves up the list.
            selectedWatch = MoveSelection(selectedWatch, turn < 0 ? -1 : 1, watches.size());
        } else {
            return false;
        }
        UpdateWindows();
        return true;
    }
    for (CDebugListPane& pane : panes) {
        if (!wheel || turn == 0 || !pane.visible || !pane.window || message.window != pane.window->Window()) continue;
        size_t rows = 0;
        // The lists of a pane can differ in length, so the longest one sets the range: lengths 3
        // and 5 allow rows 0 to 4.
        for (int i = 0; i < pane.listCount; ++i) rows = std::max(rows, pane.rows[i].size());
        // Panes follow the usual direction, rolling towards the user moves down, which is the
        // reverse of the watch lists above.
        pane.selected = MoveSelection(pane.selected, turn < 0 ? 1 : -1, rows);
        // A wheel turn reduces a multiple selection to the one current row.
        pane.selection.clear();
        if (pane.selected >= 0) pane.selection.push_back(pane.selected);
        // Scrolling comes before the refresh, so that UpdateWindows reads the new scroll position
        // into the pane.
        if (pane.selected >= 0) pane.window->ScrollToRow(pane.selected);
        UpdateWindows();
        return true;
    }
    return false;
}
