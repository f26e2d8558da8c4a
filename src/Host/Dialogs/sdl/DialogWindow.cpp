/*
 * Draws and runs a dialog of menus, controls and side-by-side lists, painted into the window's SDL
 * surface. Messages reach Proc, which finds the State by window handle in g_dialogs, lets Handle
 * change it or call the DialogHandler, and looks the handle up again before Draw, because the
 * handler may have destroyed the dialog. The setters only mark the state dirty; the picture
 * follows at the next message, Redraw or Show. The lists share one scroll offset in pixels, which
 * SetScroll keeps in range, and one selection of row numbers.
 */
#include "Host/Dialogs/DialogWindow.h"

#include <SDL.h>

#include <algorithm>
#include <map>
#include <utility>

#include "Host/Dialogs/sdl/Painter.h"
#include "Host/Dialogs/sdl/ToolIcons.h"

namespace HostDialogs {

namespace {

constexpr int kMenuItemHeight = 20, kMenuSeparatorHeight = 8, kCheckSize = 13;
constexpr uint8_t kFace = 236, kWhite = 255;

// One column of the list area. Columns may differ in length; RowCount goes by the longest.
struct List {
    int32_t id;
    std::string heading;
    std::vector<std::string> rows;
};

// A menu text as drawn: '&' marks the access key, "&&" stands for '&'.
std::string Drawn(const std::string& text) {
    std::string drawn;
    for (size_t i = 0; i < text.size(); ++i) {
        // Skips the '&' and takes the next character as it is: "&File" gives "File", "A&&B" gives
        // "A&B", and an '&' at the very end stays.
        if (text[i] == '&' && i + 1 < text.size()) ++i;
        drawn += text[i];
    }
    return drawn;
}

// Width and height stop at 0 when the two do not overlap, so the result never has a negative size.
SdlRect Intersect(const SdlRect& a, const SdlRect& b) {
    const int x = std::max(a.x, b.x), y = std::max(a.y, b.y);
    const int right = std::min(a.x + a.w, b.x + b.w), bottom = std::min(a.y + a.h, b.y + b.h);
    return {x, y, std::max(0, right - x), std::max(0, bottom - y)};
}

// The live dialogs by window handle, for Proc, which is given only a handle. The pointers are not
// owned: Create adds an entry once the window exists and ~State removes it.
std::map<HostWindow::Handle, DialogWindow::State*> g_dialogs;

}  // namespace

// The state lives on the heap and g_dialogs keeps its address, so it must not move; handing over
// the unique_ptr leaves the address as it is.
struct DialogWindow::State {
    DialogTemplate layout;
    // Not owned, and called without a null check, so it has to outlive the window.
    DialogHandler* handler = nullptr;
    Font font;
    HostWindow::Handle window = 0;
    std::map<int32_t, std::string> texts;  // by control id
    std::map<int32_t, bool> checked;
    std::vector<List> lists;
    // Row numbers highlighted in all the lists. A click does not change them: it reports the row
    // to the handler, and the owner answers with SetSelection.
    std::vector<int32_t> selection;
    // The id of the control or list clicked last, 0 before the first such click.
    int32_t focus = 0;
    int scroll = 0;
    // An index into layout.menus, or -1 while no menu is open.
    int openMenu = -1;
    bool dragging = false;
    // How far below the thumb's top it was grabbed, so that the thumb does not jump when a drag
    // begins.
    int dragOffset = 0;
    bool visible = false;
    bool dirty = true;

    ~State() {
        // Create may give up before there is a window, and then there is no entry to remove
        // either.
        if (!window) return;
        // The entry goes first: a message sent while the window is being destroyed then finds no
        // dialog in Proc instead of a dying State.
        g_dialogs.erase(window);
        HostWindow::DestroyWindow(window);
    }

    // Geometry, in client pixels.
    void ClientSize(int* width, int* height) const { HostWindow::GetClientSize(window, width, height); }
    // A negative x or y counts from the right or bottom edge, so the control follows that edge
    // when the window is resized: x = -90 in a client area 400 wide gives 310.
    SdlRect ControlRect(const ControlTemplate& control) const {
        int width, height;
        ClientSize(&width, &height);
        return {control.x < 0 ? width + control.x : control.x, control.y < 0 ? height + control.y : control.y,
                control.width, control.height};
    }
    // The lists and their scroll bar take the height left between listsTop and listsBottom, so
    // they grow with the window.
    SdlRect ListsArea() const {
        int width, height;
        ClientSize(&width, &height);
        return {kDialogMargin, layout.listsTop, width - 2 * kDialogMargin,
                std::max(0, height - layout.listsTop - layout.listsBottom)};
    }
    // One list with a heading makes room above all of them, so that their rows stay level.
    int HeadingHeight() const {
        for (const List& list : lists)
            if (!list.heading.empty()) return kListRowHeight;
        return 0;
    }
    // The width without the scroll bar is shared equally and the last list takes what the division
    // leaves: 302 pixels for 3 lists give 100, 100 and 102. There must be at least one list, since
    // the share divides by their number.
    SdlRect ListRect(size_t index) const {
        const SdlRect area = ListsArea();
        const int share = (area.w - kScrollBarWidth) / int(lists.size());
        const int x = area.x + share * int(index);
        const int width = index + 1 == lists.size() ? area.x + area.w - kScrollBarWidth - x : share;
        return {x, area.y, width, area.h};
    }
    // The part of a list that shows rows.
    SdlRect Body(size_t index) const {
        const SdlRect list = ListRect(index);
        const int heading = HeadingHeight();
        // The frame takes one pixel on each side and the heading its row at the top. ViewHeight
        // subtracts the same amounts and has to change along with this.
        return {list.x + 1, list.y + 1 + heading, list.w - 2, std::max(0, list.h - 2 - heading)};
    }
    int ViewHeight() const { return std::max(0, ListsArea().h - 2 - HeadingHeight()); }
    int RowCount() const {
        size_t count = 0;
        for (const List& list : lists) count = std::max(count, list.rows.size());
        return int(count);
    }
    // The height of the rows that does not fit: 20 rows of 16 pixels in a view of 200 give 120.
    // Rows that all fit give 0.
    int MaxScroll() const { return std::max(0, RowCount() * kListRowHeight - ViewHeight()); }
    SdlRect ScrollBar() const {
        const SdlRect area = ListsArea();
        return {area.x + area.w - kScrollBarWidth, area.y, kScrollBarWidth, area.h};
    }
    // The bar without the two arrow squares, which are as high as the bar is wide.
    SdlRect Track() const {
        const SdlRect bar = ScrollBar();
        return {bar.x, bar.y + kScrollBarWidth, bar.w, std::max(0, bar.h - 2 * kScrollBarWidth)};
    }
    SdlRect Thumb() const {
        const SdlRect track = Track();
        const int content = RowCount() * kListRowHeight, maxScroll = MaxScroll();
        // With nothing to scroll the thumb has height 0, which is neither drawn nor hit, and the
        // divisions below are not reached.
        if (maxScroll == 0 || content == 0) return {track.x, track.y, track.w, 0};
        const int length = std::clamp(track.h * ViewHeight() / content, 8, track.h);
        // The thumb travels over the track less its own length. A track and view of 200 with 800
        // pixels of rows give a length of 50; at scroll 300 of 600 the thumb stands 150 * 300 /
        // 600 = 75 below the track's top.
        return {track.x, track.y + (track.h - length) * scroll / maxScroll, track.w, length};
    }
    // Titles stand side by side from x = 4, each 16 pixels wider than its text, so the place of
    // one depends on the widths of those before it. Drawing and hit tests both come here and so
    // agree.
    SdlRect MenuTitle(size_t index) const {
        Painter painter(font.Face());
        int x = 4;
        for (size_t i = 0; i < index; ++i) x += painter.Width(Drawn(layout.menus[i].text)) + 16;
        return {x, 0, painter.Width(Drawn(layout.menus[index].text)) + 16, kMenuRowHeight};
    }
    // An item with id 0 is a separator. MenuClick and DrawMenus walk the items with these same
    // heights, starting 2 pixels below the top; if one of the three changed alone, a click would
    // run another command than the one under the pointer.
    SdlRect Dropdown(size_t index) const {
        Painter painter(font.Face());
        int width = 0, height = 4;
        for (const MenuItemTemplate& item : layout.menus[index].items) {
            width = std::max(width, painter.Width(Drawn(item.text)));
            height += item.id == 0 ? kMenuSeparatorHeight : kMenuItemHeight;
        }
        return {MenuTitle(index).x, kMenuRowHeight, width + 32, height};
    }

    // The only place that writes scroll. Callers may pass an offset out of range, such as a page
    // above the top, and passing the current offset pulls it back in after the rows or the window
    // have changed.
    void SetScroll(int pixels) {
        const int clamped = std::clamp(pixels, 0, MaxScroll());
        if (clamped != scroll) dirty = true;
        scroll = clamped;
    }

    // The click of the open menu: an item runs its command; anywhere else closes the menu.
    void MenuClick(int x, int y) {
        const size_t index = size_t(openMenu);
        // The menu is closed before the command runs, because the command may destroy this State.
        openMenu = -1;
        dirty = true;
        const SdlRect drop = Dropdown(index);
        if (!drop.Contains(x, y)) {
            // A click on another title goes straight to that menu, while one on the open menu's
            // own title only closes it.
            for (size_t i = 0; i < layout.menus.size(); ++i)
                if (i != index && MenuTitle(i).Contains(x, y)) openMenu = int(i);
            return;
        }
        int top = drop.y + 2;
        for (const MenuItemTemplate& item : layout.menus[index].items) {
            const int height = item.id == 0 ? kMenuSeparatorHeight : kMenuItemHeight;
            // A separator matches no item, so a click on it just closes the menu.
            if (item.id != 0 && y >= top && y < top + height) {
                // The handler may let the dialog go, so this must stay the last use of the State
                // here and in the callers up to Proc.
                handler->Command(item.id);
                return;
            }
            top += height;
        }
    }

    // An arrow moves by one row, the track above or below the thumb by one view height, and the
    // thumb itself starts a drag.
    void ScrollBarClick(int y) {
        const SdlRect bar = ScrollBar(), thumb = Thumb();
        if (y < bar.y + kScrollBarWidth) {
            SetScroll(scroll - kListRowHeight);
        } else if (y >= bar.y + bar.h - kScrollBarWidth) {
            SetScroll(scroll + kListRowHeight);
        } else if (thumb.h > 0 && y >= thumb.y && y < thumb.y + thumb.h) {
            dragging = true;
            dragOffset = y - thumb.y;
        } else {
            SetScroll(scroll + (y < thumb.y ? -ViewHeight() : ViewHeight()));
        }
    }

    // The reverse of Thumb: with a track of 200, a thumb of 50 and a MaxScroll of 600, a thumb top
    // 75 below the track's top gives 75 * 600 / 150 = 300. A thumb that fills the track has no
    // room to move and would divide by zero.
    void Drag(int y) {
        const SdlRect track = Track(), thumb = Thumb();
        const int room = track.h - thumb.h;
        if (room > 0) SetScroll((y - dragOffset - track.y) * MaxScroll() / room);
    }

    // Tests from the top layer down, and the first hit ends the search: an open menu takes the
    // click wherever it falls, then come the menu titles, the controls in layout order, the scroll
    // bar and the lists.
    void Click(int x, int y, bool twice, bool control) {
        if (openMenu >= 0) {
            MenuClick(x, y);
            return;
        }
        for (size_t i = 0; i < layout.menus.size(); ++i) {
            if (MenuTitle(i).Contains(x, y)) {
                openMenu = int(i);
                dirty = true;
                return;
            }
        }
        for (const ControlTemplate& control : layout.controls) {
            if (!ControlRect(control).Contains(x, y)) continue;
            focus = control.id;
            // A label takes the focus but sends no command. The command may destroy the dialog,
            // and layout.controls with it, so the loop is left right after it.
            if (control.kind != ControlKind::Label) handler->Command(control.id);
            return;
        }
        if (!lists.empty() && ScrollBar().Contains(x, y)) {
            ScrollBarClick(y);
            return;
        }
        for (size_t i = 0; i < lists.size(); ++i) {
            if (!ListRect(i).Contains(x, y)) continue;
            focus = lists[i].id;
            dirty = true;
            const SdlRect body = Body(i);
            // A click on the heading or the frame only moves the focus to the list.
            if (!body.Contains(x, y)) return;
            // The scrolled part is added back before dividing: with rows 16 high and scroll 40, a
            // click 10 pixels into the body is in row 50 / 16 = 3. The row is checked against the
            // longest list, so a shorter one reports clicks below its own last row too.
            const int row = (y - body.y + scroll) / kListRowHeight;
            if (row < RowCount()) handler->RowClicked(lists[i].id, row, twice, control);
            return;
        }
    }

    // Handles a message; false when the state may be gone (the owner closed the window).
    bool Handle(uint32_t message, uintptr_t wParam, intptr_t lParam) {
        // Taken apart for each message but used only by the mouse ones. The halves are signed,
        // since a position left of or above the client area is negative.
        const int x = HostWindow::SignedLowWord(lParam), y = HostWindow::SignedHighWord(lParam);
        switch (message) {
            case HostWindow::WM_LBUTTONDOWN:
            case HostWindow::WM_LBUTTONDBLCLK:
                Click(x, y, message == HostWindow::WM_LBUTTONDBLCLK, (wParam & HostWindow::MK_CONTROL) != 0);
                break;
            case HostWindow::WM_MOUSEMOVE:
                if (dragging && (wParam & HostWindow::MK_LBUTTON)) Drag(y);
                // Ends a drag whose button release never arrived here, for example because it
                // happened outside the window.
                dragging = dragging && (wParam & HostWindow::MK_LBUTTON);
                break;
            case HostWindow::WM_LBUTTONUP: dragging = false; break;
            case HostWindow::WM_KEYDOWN:
                switch (wParam) {
                    case HostWindow::VK_HOME: SetScroll(0); break;
                    case HostWindow::VK_END: SetScroll(MaxScroll()); break;
                    case HostWindow::VK_PRIOR: SetScroll(scroll - ViewHeight()); break;
                    case HostWindow::VK_NEXT: SetScroll(scroll + ViewHeight()); break;
                    // Escape closes an open menu, not the dialog.
                    case HostWindow::VK_ESCAPE:
                        openMenu = -1;
                        dirty = true;
                        break;
                    default: break;
                }
                break;
            case HostWindow::WM_SIZE:
                dirty = true;
                // A taller window lowers MaxScroll, so the old offset may now lie beyond the end.
                SetScroll(scroll);
                handler->Placed();
                break;
            case HostWindow::WM_MOVE: handler->Placed(); break;
            // The owner may destroy the dialog in Closed; returning false keeps Proc from going
            // on.
            case HostWindow::WM_CLOSE: handler->Closed(); return false;
            default: break;
        }
        return true;
    }

    static intptr_t Proc(HostWindow::Handle window, uint32_t message, uintptr_t wParam, intptr_t lParam) {
        // There is no entry for messages sent before Create has registered the window or after
        // ~State has removed it; they get 0.
        auto it = g_dialogs.find(window);
        if (it == g_dialogs.end() || !it->second->Handle(message, wParam, lParam)) return 0;
        // The owner may have let the window go while it handled the message.
        it = g_dialogs.find(window);
        if (it != g_dialogs.end()) it->second->Draw();
        return 0;
    }

    void DrawControl(SDL_Surface* surface, Painter& painter, const ControlTemplate& control) {
        const SdlRect rect = ControlRect(control);
        const auto text = texts.find(control.id);
        // A text given through SetText replaces the template's, even when it is empty.
        const std::string& label = text == texts.end() ? control.text : text->second;
        switch (control.kind) {
            case ControlKind::Label: painter.Text(surface, rect.x, rect.y + 2, label, &rect); break;
            case ControlKind::CheckBox: {
                const SdlRect box{rect.x, rect.y + (rect.h - kCheckSize) / 2, kCheckSize, kCheckSize};
                Painter::Fill(surface, box, kWhite);
                Painter::Frame(surface, box, 90);
                // The mark is centred in the box, 3 + 7 + 3 = 13 pixels, and so depends on
                // kCheckSize. The lookup adds a box that was never set as unchecked.
                if (checked[control.id]) Painter::Fill(surface, {box.x + 3, box.y + 3, 7, 7}, 0);
                painter.Text(surface, rect.x + kCheckSize + 5, rect.y + 2, label, &rect);
                break;
            }
            case ControlKind::Button:
                Painter::Fill(surface, rect, 225);
                Painter::Frame(surface, rect, 120);
                painter.Text(surface, rect.x + (rect.w - painter.Width(label)) / 2, rect.y + (rect.h - kFontPixels) / 2 - 2,
                             label, &rect);
                break;
            case ControlKind::ToolButton:
                Painter::Fill(surface, rect, 228);
                Painter::Frame(surface, rect, 160);
                DrawToolIcon(surface, rect.x + (rect.w - kToolIconWidth) / 2, rect.y + (rect.h - kToolIconHeight) / 2,
                             control.icon);
                break;
        }
    }

    void DrawLists(SDL_Surface* surface, Painter& painter) {
        const int heading = HeadingHeight();
        for (size_t i = 0; i < lists.size(); ++i) {
            const SdlRect rect = ListRect(i), body = Body(i);
            Painter::Fill(surface, rect, kWhite);
            Painter::Frame(surface, rect, focus == lists[i].id ? 60 : 160);
            if (heading > 0) {
                const SdlRect head{rect.x + 1, rect.y + 1, rect.w - 2, heading};
                Painter::Fill(surface, head, 225);
                painter.Text(surface, head.x + 3, head.y + 1, lists[i].heading, &head);
            }
            // Only rows that touch the body are drawn: with rows 16 high, scroll 40 and a body of
            // 100, first is 2 and last is 140 / 16 + 1 = 9, so rows 2 to 8.
            const int first = scroll / kListRowHeight;
            const int last = std::min(RowCount(), (scroll + body.h) / kListRowHeight + 1);
            for (int row = first; row < last; ++row) {
                // The first and last rows may be cut off; this is the part inside the body, so
                // that the highlight stays off the heading and the frame.
                const SdlRect line = Intersect({body.x, body.y + row * kListRowHeight - scroll, body.w, kListRowHeight}, body);
                // The highlight runs across all the lists, also where a shorter one has no text in
                // this row.
                if (std::find(selection.begin(), selection.end(), row) != selection.end())
                    Painter::Fill(surface, line, 51, 153, 255);
                if (size_t(row) < lists[i].rows.size())
                    painter.Text(surface, body.x + 3, body.y + row * kListRowHeight - scroll + 1,
                                 lists[i].rows[size_t(row)], &line);
            }
        }
        const SdlRect bar = ScrollBar(), thumb = Thumb();
        Painter::Fill(surface, bar, 215);
        for (const bool upper : {true, false}) {  // the arrows, pointing up and down
            const SdlRect arrow{bar.x, upper ? bar.y : bar.y + bar.h - kScrollBarWidth, bar.w, kScrollBarWidth};
            Painter::Fill(surface, arrow, 200);
            Painter::Frame(surface, arrow, 160);
            for (int r = 0; r < 4; ++r)
                Painter::Fill(surface, {arrow.x + 7 - r, upper ? arrow.y + 6 + r : arrow.y + 9 - r, 2 * r + 1, 1}, 40);
        }
        if (thumb.h > 0) Painter::Fill(surface, thumb, 150);
    }

    void DrawMenus(SDL_Surface* surface, Painter& painter) {
        int width, height;
        ClientSize(&width, &height);
        Painter::Fill(surface, {0, 0, width, kMenuRowHeight}, 246);
        for (size_t i = 0; i < layout.menus.size(); ++i) {
            const SdlRect title = MenuTitle(i);
            if (int(i) == openMenu) Painter::Fill(surface, title, 205);
            painter.Text(surface, title.x + 8, title.y + 1, Drawn(layout.menus[i].text));
        }
        if (openMenu < 0) return;
        const SdlRect drop = Dropdown(size_t(openMenu));
        Painter::Fill(surface, drop, 246);
        Painter::Frame(surface, drop, 120);
        int top = drop.y + 2;
        for (const MenuItemTemplate& item : layout.menus[size_t(openMenu)].items) {
            if (item.id == 0) {
                Painter::Fill(surface, {drop.x + 4, top + kMenuSeparatorHeight / 2, drop.w - 8, 1}, 160);
                top += kMenuSeparatorHeight;
                continue;
            }
            painter.Text(surface, drop.x + 16, top + 1, Drawn(item.text));
            top += kMenuItemHeight;
        }
    }

    void Draw() {
        if (!visible || !dirty) return;
        SDL_Window* sdl = static_cast<SDL_Window*>(HostWindow::NativeWindow(window));
        SDL_Surface* surface = sdl ? SDL_GetWindowSurface(sdl) : nullptr;
        // The dirty mark stays set when there is no surface to draw on, so the next call tries
        // again.
        if (!surface || SDL_LockSurface(surface) != 0) return;
        Painter painter(font.Face());
        Painter::Fill(surface, {0, 0, surface->w, surface->h}, kFace);
        // Painted from back to front: an open menu comes last and covers the controls and lists,
        // just as Click tests it first.
        for (const ControlTemplate& control : layout.controls) DrawControl(surface, painter, control);
        if (!lists.empty()) DrawLists(surface, painter);
        if (!layout.menus.empty()) DrawMenus(surface, painter);
        SDL_UnlockSurface(surface);
        SDL_UpdateWindowSurface(sdl);
        dirty = false;
    }
};

DialogWindow::DialogWindow(std::unique_ptr<State> state) : m_state(std::move(state)) {}

DialogWindow::~DialogWindow() = default;

// Returns null when video, the font or the window cannot be had; the unfinished State then cleans
// up after itself. The lists start without rows until SetRows fills them.
std::unique_ptr<DialogWindow> DialogWindow::Create(const DialogTemplate& layout, DialogHandler* handler) {
    if (!HostWindow::StartVideo()) return nullptr;
    // The windows are drawn in memory and copied to the screen: no rendering context of their
    // own, which would take the game's place as the current one.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto state = std::make_unique<State>();
    if (!state->font.Face()) return nullptr;
    state->layout = layout;
    state->handler = handler;
    for (const ListTemplate& list : layout.lists) state->lists.push_back({list.id, list.heading, {}});
    HostWindow::CreateParams params{layout.title.c_str(),
                                    HostWindow::CS_DBLCLKS | (layout.resizable ? HostWindow::WS_THICKFRAME : 0u),
                                    HostWindow::kCentred,
                                    HostWindow::kCentred,
                                    layout.width,
                                    layout.height,
                                    State::Proc};
    state->window = HostWindow::CreateWindow(params);
    if (!state->window) return nullptr;
    // Possible only now that the handle is known. From here on Proc passes messages to the State.
    g_dialogs[state->window] = state.get();
    return std::unique_ptr<DialogWindow>(new DialogWindow(std::move(state)));
}

HostWindow::Handle DialogWindow::Window() const { return m_state->window; }

void DialogWindow::Show(bool show) {
    if (show == m_state->visible) return;
    m_state->visible = show;
    if (show) {
        HostWindow::ShowWindow(m_state->window);
        // Repaints in full even if nothing changed while the window was hidden. Draw does nothing
        // unless visible is already set, so that comes first.
        m_state->dirty = true;
        m_state->Draw();
    } else {
        HostWindow::HideWindow(m_state->window);
    }
}

bool DialogWindow::Visible() const { return m_state->visible; }

// Takes the outer rectangle, frame included. If the window is 420 x 330 around a client area of
// 400 x 300, the frame takes 20 x 30, and a rectangle of 500 x 400 gives a client area of 480 x
// 370.
void DialogWindow::Place(int left, int top, int right, int bottom) {
    int x, y, width, height, clientWidth, clientHeight;
    HostWindow::GetWindowRect(m_state->window, &x, &y, &width, &height);
    HostWindow::GetClientSize(m_state->window, &clientWidth, &clientHeight);
    // The frame keeps its size; the client area takes the rest.
    HostWindow::SetClientSize(m_state->window, std::max(1, right - left - (width - clientWidth)),
                              std::max(1, bottom - top - (height - clientHeight)));
    HostWindow::SetWindowPosition(m_state->window, left, top);
    m_state->dirty = true;
}

void DialogWindow::GetRect(int* left, int* top, int* right, int* bottom) const {
    int width, height;
    HostWindow::GetWindowRect(m_state->window, left, top, &width, &height);
    *right = *left + width;
    *bottom = *top + height;
}

void DialogWindow::SetTitle(const std::string& title) { HostWindow::SetWindowText(m_state->window, title.c_str()); }

void DialogWindow::SetText(int32_t id, const std::string& text) {
    std::string& shown = m_state->texts[id];
    // Setting the same text again costs no repaint, so an owner may do it as often as it likes.
    if (shown != text) m_state->dirty = true;
    shown = text;
}

void DialogWindow::SetChecked(int32_t id, bool checked) {
    bool& shown = m_state->checked[id];
    if (shown != checked) m_state->dirty = true;
    shown = checked;
}

void DialogWindow::SetRows(int32_t list, const std::vector<std::string>& rows) {
    for (List& shown : m_state->lists) {
        if (shown.id != list || shown.rows == rows) continue;
        shown.rows = rows;
        m_state->dirty = true;
        // Fewer rows may lower MaxScroll, so the offset is clamped again.
        m_state->SetScroll(m_state->scroll);
    }
}

void DialogWindow::SetSelection(const std::vector<int32_t>& rows) {
    if (m_state->selection != rows) m_state->dirty = true;
    m_state->selection = rows;
}

int32_t DialogWindow::FocusedControl() const { return m_state->focus; }

int DialogWindow::Scroll() const { return m_state->scroll; }

void DialogWindow::SetScroll(int pixels) { m_state->SetScroll(pixels); }

// Moves no further than needed: a row above the view goes to its top, one below it to its bottom,
// and a visible one stays. With rows 16 high, a view of 100 and scroll 0, row 9 ends at 160 and
// the scroll becomes 60.
void DialogWindow::ScrollToRow(int32_t row) {
    const int top = row * kListRowHeight, view = m_state->ViewHeight();
    if (top < m_state->scroll)
        m_state->SetScroll(top);
    else if (top + kListRowHeight > m_state->scroll + view)
        m_state->SetScroll(top + kListRowHeight - view);
}

// Paints only when something has changed and the dialog is visible, so it is cheap to call often.
void DialogWindow::Redraw() { m_state->Draw(); }

}  // namespace HostDialogs
