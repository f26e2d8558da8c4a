#pragma once
// Windows built from a template of controls, the way dialog resources describe them: a menu
// row, tool buttons with drawn icons, labels, a check box, push buttons, and lists of text rows
// that lie side by side and scroll together under one vertical scroll bar. The owner fills the
// controls and hears through its handler what the player did; the window's messages come
// through the window layer's queue like every other window's. Texts are UTF-8.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Host/Window/HostWindow.h"

namespace HostDialogs {

enum class ControlKind : uint8_t { Label, CheckBox, Button, ToolButton };
// The icons tool buttons can show, each drawn in 16 x 15 pixels.
enum class ToolIcon : uint8_t { Play, Pause, Step, Restart, Stop, Add, Edit, Remove, Clear };

struct ControlTemplate {
    int32_t id;
    ControlKind kind;
    int x, y, width, height;  // client pixels; a negative x or y counts from the right or bottom edge
    std::string text;  // a tool button's text is not drawn
    ToolIcon icon = ToolIcon::Play;
};

struct MenuItemTemplate {
    int32_t id;  // 0 for a separator
    std::string text;  // '&' marks the access key and is not drawn
};

struct MenuTemplate {
    std::string text;
    std::vector<MenuItemTemplate> items;
};

struct ListTemplate {
    int32_t id;
    std::string heading;  // the lists have a heading row when any of them has a heading
};

struct DialogTemplate {
    std::string title;
    int width = 0, height = 0;  // client size
    bool resizable = false;
    std::vector<MenuTemplate> menus;  // the menu row along the top, none when empty
    std::vector<ControlTemplate> controls;
    // The lists share the width between the side margins, less the scroll bar, from listsTop
    // down to listsBottom pixels above the bottom edge.
    std::vector<ListTemplate> lists;
    int listsTop = 0, listsBottom = 0;
};

// Layout figures the owner and its tests place things by.
constexpr int kDialogMargin = 8;
constexpr int kMenuRowHeight = 20;
constexpr int kListRowHeight = 18;
constexpr int kScrollBarWidth = 16;
constexpr int kToolIconWidth = 16, kToolIconHeight = 15;

// What the player did in a dialog window.
class DialogHandler {
public:
    virtual ~DialogHandler() = default;
    // A menu item, a tool button, a push button or the check box was clicked.
    virtual void Command(int32_t id) = 0;
    // A row of a list was clicked (control: with Ctrl held).
    virtual void RowClicked(int32_t list, int32_t row, bool doubleClick, bool control) = 0;
    // The close box; the window stays until its owner destroys or hides it.
    virtual void Closed() = 0;
    // The window was moved or resized.
    virtual void Placed() = 0;
};

class DialogWindow {
public:
    // The window, hidden; null when there is no video system or no font to draw with.
    static std::unique_ptr<DialogWindow> Create(const DialogTemplate& layout, DialogHandler* handler);
    ~DialogWindow();
    DialogWindow(const DialogWindow&) = delete;
    DialogWindow& operator=(const DialogWindow&) = delete;

    HostWindow::Handle Window() const;
    void Show(bool show);
    bool Visible() const;
    // The outer rectangle on the screen.
    void Place(int left, int top, int right, int bottom);
    void GetRect(int* left, int* top, int* right, int* bottom) const;

    void SetTitle(const std::string& title);
    void SetText(int32_t id, const std::string& text);
    void SetChecked(int32_t id, bool checked);
    void SetRows(int32_t list, const std::vector<std::string>& rows);
    // The rows highlighted, the same in every list.
    void SetSelection(const std::vector<int32_t>& rows);
    // The list (or other control) clicked last; 0 before any click.
    int32_t FocusedControl() const;
    // The lists' scroll offset in pixels, kept between 0 and the rows' height less the view's.
    int Scroll() const;
    void SetScroll(int pixels);
    // Scrolls the least that shows the whole row.
    void ScrollToRow(int32_t row);
    // Draws the window when anything changed since it was last drawn.
    void Redraw();

    struct State;

private:
    explicit DialogWindow(std::unique_ptr<State> state);
    std::unique_ptr<State> m_state;
};

}  // namespace HostDialogs
