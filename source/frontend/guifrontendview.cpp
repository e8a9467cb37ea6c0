// CGuiFrontEndView: the front end's windows on the GUI framework.
#include "source/frontend/guifrontendview.h"

#include <algorithm>
#include <cmath>
#include <ostream>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/gfxtypes/textwrap.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/button.h"
#include "brennagardlib/gui/clickableelement.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guiiconelement.h"
#include "brennagardlib/gui/guitooltipbox.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/spritebutton.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/session/inputevent.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"
#include "source/ingame/dialogtype.h"
#include "source/ingame/dialogwindow.h"
#include "source/ingame/maininterface.h"
#include "source/mapgraphics/flagtexturemap.h"
#include "source/mapgraphics/maskedshieldobject.h"
#include "source/titles/coatofarms.h"
#include "source/titles/dynasty.h"

namespace {

// Gives the menus access to GUI elements through slash-separated paths such as "lobby/chatlog", so
// they never hold element pointers. Find resolves a path anew on each call, starting from the
// windows kept by type, and the setters and getters build on it. Binding runs the other way: it
// records a path and a value for an element, and OnClick looks both up and hands them to the one
// click handler. These records are keyed by raw element pointers, so Forget or ForgetRow has to
// run whenever a window or row goes. Update feeds input to the GUI and returns what it did not
// consume.
const char* const SOURCE = "guifrontendview";

// The texts of list rows that a chosen row shows in the highlight colour.
const char* const ROW_TEXTS[] = {"title", "date", "name"};
// The margin a wrapped line keeps from its box's right edge.
constexpr int32_t WRAP_MARGIN = 10;

// The index a path part names when it is a row number ("3"), or -1.
int32_t RowIndex(const std::string& part) {
    // At most six digits are accepted, so std::stoi can neither throw nor overflow: "12" gives 12,
    // while "", "-1" and "1234567" all give -1.
    if (part.empty() || part.size() > 6) return -1;
    for (char c : part)
        if (c < '0' || c > '9') return -1;
    return std::stoi(part);
}

// Ids of zero or less are refused before the cast to unsigned, where -1 would turn into
// 4294967295. An object that is missing, of another class or not valid gives null, so callers need
// only one test.
const CCharacter* FindLivingCharacter(int32_t id) {
    if (id <= 0) return nullptr;
    const auto* character =
        dynamic_cast<const CCharacter*>(FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(id))));
    return IsValidCharacter(character) ? character : nullptr;
}

CMemberCallback<CGuiFrontEndView>::Handlers ClickHandlers(void (CGuiFrontEndView::*handler)(CGuiElement*)) {
    CMemberCallback<CGuiFrontEndView>::Handlers handlers;
    handlers.onClick = handler;
    return handlers;
}

// Always gives at least one part, so callers may use front() unchecked: "lobby/list/3" gives three
// parts, "" gives one empty part, and "lobby/" gives "lobby" and an empty part.
std::vector<std::string> Split(const std::string& path) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t end = path.find('/', start);
        parts.push_back(path.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return parts;
}

}  // namespace

// The child names a list row may offer for clicking. Their order matters: AddListEntry lets the
// row's background stand for the first name it finds, so a row with both "portrait" and "shield"
// reports a press on its background as "portrait".
const char* const CGuiFrontEndView::ROW_BUTTONS[] = {"bookmark", "save_game", "portrait", "frame", "shield",
                                                     "game", "player_shield", "button_kick", "button_ban",
                                                     "box",
                                                     // The lobby's channels, games and members.
                                                     "ChannelSelectionButton", "ChannelUserSelectionButton"};
// A two-byte prefix put before a text to highlight it. SelectListEntry also recognises highlighted
// texts by it, so GetText on a chosen row returns the text with the prefix still in front.
const char* const CGuiFrontEndView::CHOSEN_ROW_COLOUR = "\xA7Y";

// The press on a row's background: the row's click.
class CGuiFrontEndView::CRowPress : public CGuiCallback {
public:
    CRowPress(CGuiFrontEndView& view, CFixedWindow& row, CGuiElement& background)
        : m_view(view), m_row(row), m_background(background) {}
    // Goes through OnClick with the background as the element, so the path and value BindRow
    // stored for it are reported just like those of a real button.
    void OnPress() override { m_view.OnClick(&m_background); }
    // Whether the shown row's rectangle (the size its window declares) holds the point.
    bool Holds(const CPoint& point) const {
        // The liveness test comes first because m_row is a plain reference to a window the GUI may
        // already have deleted. The rectangle is half open: a row at x 100 with width 50 holds 100
        // to 149, so adjoining rows never both claim a point.
        if (!m_view.m_gui.IsLive(&m_row) || !m_row.IsShown()) return false;
        const uint32_t at = m_row.GetScreenPosition(), size = m_row.GetSize();
        return point.m_x >= GuiPointX(at) && point.m_x < GuiPointX(at) + GuiPointX(size) &&
               point.m_y >= GuiPointY(at) && point.m_y < GuiPointY(at) + GuiPointY(size);
    }
    CGuiElement& GetBackground() const { return m_background; }
    void OnRelease() override {}
    void OnDragStep() override {}
    void OnReleaseEnd() override {}
    void OnChange() override {}

private:
    CGuiFrontEndView& m_view;
    CFixedWindow& m_row;
    CGuiElement& m_background;
};

// Enter typed in a bound edit box: a click of the box's path.
class CGuiFrontEndView::CEnterRelay : public CTextEditListener {
public:
    CEnterRelay(CGuiFrontEndView& view, CEditBox& box, std::string path)
        : m_view(view), m_box(box), m_path(std::move(path)) {}
    void OnEnter() override {
        // The handler is looked up when Enter is pressed, not when the box is bound, so it may be
        // set or replaced later. The value is always 0; the handler reads the typed text through
        // GetText.
        if (m_view.m_click) m_view.m_click(m_path, 0);
    }
    CEditBox& GetBox() const { return m_box; }

private:
    CGuiFrontEndView& m_view;
    CEditBox& m_box;
    std::string m_path;
};

// One callback object serves every bound element; OnClick tells them apart by the element pointer
// it receives.
CGuiFrontEndView::CGuiFrontEndView(CGui& gui)
    : m_gui(gui), m_callback(this, ClickHandlers(&CGuiFrontEndView::OnClick)) {}

// The GUI may have deleted some windows already, hence the liveness test before each Close. The
// empty prefix then matches every path, which takes the Enter relays and row presses off elements
// that are still live before this object frees them.
CGuiFrontEndView::~CGuiFrontEndView() {
    for (auto& window : m_windows) {
        if (window.second && m_gui.IsLive(window.second)) window.second->Close();
    }
    Forget(std::string());
}

// Only one window per type is kept: an existing one is destroyed first, along with its bindings.
// When creation fails the old window is gone all the same, and later paths into the type find
// nothing.
bool CGuiFrontEndView::CreateWindow(const std::string& type) {
    DestroyWindow(type);
    CFixedWindow* window = m_gui.CreateTopWindow(type);
    if (!window) return false;
    m_windows[type] = window;
    return true;
}

// Drops the bindings of every path starting with the prefix. Stale records must not stay behind,
// because a new element could be given a deleted one's address and would then inherit its path and
// value. Callers end the prefix with "/" so that "lobby/" leaves a window named "lobby_chat"
// alone.
void CGuiFrontEndView::Forget(const std::string& prefix) {
    for (auto it = m_enters.begin(); it != m_enters.end();) {
        if (it->first.compare(0, prefix.size(), prefix) == 0) {
            // The text edit holds a bare pointer to the relay, so the relay is taken off before
            // erase deletes it. A box that is no longer live is not touched.
            if (m_gui.IsLive(&it->second->GetBox()))
                it->second->GetBox().GetTextEdit().RemoveListener(it->second.get());
            it = m_enters.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = m_paths.begin(); it != m_paths.end();) {
        if (it->second.compare(0, prefix.size(), prefix) == 0) {
            m_values.erase(it->first);
            auto press = m_rowPresses.find(it->first);
            if (press != m_rowPresses.end()) {
                // The row may outlive this forgetting until the GUI deletes it: it must not call back.
                auto* background = const_cast<CGuiElement*>(it->first);
                // The liveness test has to precede the dynamic_cast, which reads the object and
                // would be undefined on a deleted element.
                if (m_gui.IsLive(background))
                    if (auto* icon = dynamic_cast<CGuiIconElement*>(background))
                        icon->RemoveCallback(press->second.get());
                m_rowPresses.erase(press);
            }
            it = m_paths.erase(it);
        } else {
            ++it;
        }
    }
}

// The window is hidden as well as closed, and its record is erased before the bindings are
// forgotten. An unknown type is ignored, which lets CreateWindow and ShowNotice call this
// unconditionally.
void CGuiFrontEndView::DestroyWindow(const std::string& type) {
    auto it = m_windows.find(type);
    if (it == m_windows.end()) return;
    if (it->second && m_gui.IsLive(it->second)) {
        it->second->Hide();
        it->second->Close();
    }
    m_windows.erase(it);
    Forget(type + "/");
}

// Walks the path one part at a time. For "lobby/saves/2/title" it goes from the window to the
// list, then to the window of the third row, then to that row's title. Row numbers are positions
// at the moment of the call, so they shift when an earlier row is removed. Null comes back for a
// closed window, a row out of range or a part below something that is neither a list nor a window.
CGuiElement* CGuiFrontEndView::Find(const std::string& path) const {
    const std::vector<std::string> parts = Split(path);
    auto top = m_windows.find(parts.front());
    if (top == m_windows.end() || !m_gui.IsLive(top->second)) return nullptr;
    CGuiElement* element = top->second;
    for (size_t i = 1; i < parts.size() && element; ++i) {
        // A number after a list names its row: the row's window.
        if (auto* list = dynamic_cast<CListBoxElement*>(element)) {
            const int32_t row = RowIndex(parts[i]);
            const std::vector<CGuiEntry*>& items = list->GetItems();
            // After a list only a row number is valid; any other part ends the search with null.
            // The list's own scrollbar therefore has no path, and the scroll methods ask the list
            // for it.
            element = row >= 0 && row < static_cast<int32_t>(items.size())
                          ? items[static_cast<size_t>(row)]->GetWindow()
                          : nullptr;
            continue;
        }
        auto* window = dynamic_cast<CFixedWindow*>(element);
        if (!window) return nullptr;
        // A name may be a sub-window, a list or another child: the sub-windows are tried without the
        // message a missing one gives.
        CGuiElement* next = window->GetSubWindow(parts[i]);
        if (!next) next = window->GetListBox(parts[i]);
        if (!next) next = window->FindChild(parts[i]);
        element = next;
    }
    // The menus ask for their elements every frame: a missing one is said once.
    if (!element && m_gui.FirstReport("menus", path))
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_DEBUG)
            << "The menus have no element " << path << "." << std::endl;
    return element;
}

void CGuiFrontEndView::SetShown(const std::string& path, bool shown) {
    if (CGuiElement* element = Find(path)) {
        if (shown)
            element->Show();
        else
            element->Hide();
    }
}

bool CGuiFrontEndView::IsShown(const std::string& path) const {
    const CGuiElement* element = Find(path);
    return element && element->IsShown();
}

void CGuiFrontEndView::SetClosed(const std::string& path, bool closed) {
    // A closed element stays hidden when its window is shown again; opening it leaves the showing to
    // the window.
    CGuiElement* element = Find(path);
    // Only clickable elements have the lasting hidden state. Any other element is simply hidden on
    // closing, and opening it changes nothing here.
    if (dynamic_cast<CClickableElement*>(element)) {
        closed ? element->HideForever() : element->ClearHideForever();
    } else if (element && closed) {
        element->Hide();
    }
}

// Works on text boxes, window buttons and edit boxes; anything else, including a missing element,
// is ignored. Writing to a row that is chosen replaces the highlight prefix too, and the next
// SelectListEntry puts it back.
void CGuiFrontEndView::SetText(const std::string& path, const std::string& text) {
    CGuiElement* element = Find(path);
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        box->SetText(text);
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        button->SetText(text);
    } else if (auto* edit = dynamic_cast<CEditBox*>(element)) {
        edit->SetText(text);
        edit->UpdateDisplayText();
    }
}

std::string CGuiFrontEndView::GetText(const std::string& path) const {
    const CGuiElement* element = Find(path);
    if (const auto* edit = dynamic_cast<const CEditBox*>(element)) return edit->GetText();
    if (const auto* box = dynamic_cast<const CInstantTextBox*>(element)) return box->GetText();
    if (const auto* button = dynamic_cast<const CWindowButton*>(element)) return button->GetButtonText();
    return std::string();
}

void CGuiFrontEndView::RequestFocus(const std::string& path) {
    if (CGuiElement* element = Find(path)) element->RequestFocus();
}

void CGuiFrontEndView::SetEditMask(const std::string& path, const std::string& mask) {
    if (auto* edit = dynamic_cast<CEditBox*>(Find(path))) edit->SetMask(mask);
}

// State 0 enables the element and any other value disables it. Enable and Disable are called only
// when the button's state really changes, so a menu may repeat the call every frame.
void CGuiFrontEndView::SetButtonState(const std::string& path, int32_t state) {
    CGuiElement* element = Find(path);
    if (!element) return;
    element->SetEnabled(state == 0);
    // A button shows it too: the disabled frame while it takes no clicks.
    if (auto* button = dynamic_cast<CClickableElement*>(element)) {
        if (state == 0 && button->IsDisabled()) button->Enable();
        if (state != 0 && !button->IsDisabled()) button->Disable();
    }
}

void CGuiFrontEndView::SetFrame(const std::string& path, int32_t frame) {
    if (auto* button = dynamic_cast<CWindowButton*>(Find(path))) button->SetSpriteValue(frame);
}

// Rounds to the nearest whole number, so 2.6 gives 3, whereas GetListScroll cuts the fraction off.
// A result of -1 means there is no such scrollbar.
int32_t CGuiFrontEndView::GetSliderValue(const std::string& path) const {
    auto* bar = dynamic_cast<CScrollbar*>(Find(path));
    return bar ? static_cast<int32_t>(std::lround(bar->GetValue())) : -1;
}

void CGuiFrontEndView::SetSliderValue(const std::string& path, int32_t value) {
    if (auto* bar = dynamic_cast<CScrollbar*>(Find(path))) bar->SetValue(static_cast<float>(value), false);
}

void CGuiFrontEndView::SetSliderEnabled(const std::string& path, bool enabled) {
    auto* bar = dynamic_cast<CScrollbar*>(Find(path));
    if (!bar) return;
    bar->SetEnabled(enabled);
    // The parts take the clicks: they follow the bar.
    CClickableElement* const parts[] = {dynamic_cast<CClickableElement*>(bar->GetSlider()),
                                        dynamic_cast<CClickableElement*>(bar->GetTrack()),
                                        dynamic_cast<CClickableElement*>(bar->GetLeftButton()),
                                        dynamic_cast<CClickableElement*>(bar->GetRightButton())};
    for (CClickableElement* button : parts) {
        // A bar may lack some of these parts, and the cast gives null for a part that is not
        // clickable; both are skipped.
        if (button) {
            if (enabled && button->IsDisabled()) button->Enable();
            if (!enabled && !button->IsDisabled()) button->Disable();
        }
    }
}

bool CGuiFrontEndView::IsChecked(const std::string& path) const {
    auto* button = dynamic_cast<CButton*>(Find(path));
    return button && button->IsChecked();
}

void CGuiFrontEndView::SetChecked(const std::string& path, bool checked) {
    auto* button = dynamic_cast<CButton*>(Find(path));
    if (!button || button->IsChecked() == checked) return;
    // Silently: the dialog sets what the settings hold, which is no player's click.
    if (checked)
        button->SetCheckedSilently();
    else
        button->ResetState();
}

void CGuiFrontEndView::BringToFront(const std::string& type) {
    auto window = m_windows.find(type);
    if (window != m_windows.end() && m_gui.IsLive(window->second)) window->second->BringToFront();
}

// Text boxes take the coordinates separately and windows take them packed into one value. Elements
// of other kinds stay where they are.
void CGuiFrontEndView::SetPosition(const std::string& path, int32_t x, int32_t y) {
    CGuiElement* element = Find(path);
    if (auto* box = dynamic_cast<CInstantTextBox*>(element)) {
        box->SetPosition(x, y);
    } else if (auto* window = dynamic_cast<CGuiWindow*>(element)) {
        window->SetPosition(PackGuiPoint(x, y));
    }
}

// Sets the number reported with the element's clicks and shown to the tooltip code. It does not
// make the element clickable; that takes BindClick.
void CGuiFrontEndView::SetUserValue(const std::string& path, int32_t value) {
    if (CGuiElement* element = Find(path)) m_values[element] = value;
}

void CGuiFrontEndView::ClearList(const std::string& path) {
    if (auto* list = dynamic_cast<CListBoxElement*>(Find(path))) {
        // Must come before Clear: forgetting takes the row presses off backgrounds that are still
        // there, and afterwards no record points at a deleted row.
        Forget(path + "/");
        list->Clear();
    }
}

// Builds a row, fills its texts and makes its buttons clickable. Row paths carry no index: with
// user value 42, a click on the portrait reports "list/portrait" and 42, and so does one in the
// row below with its own value. The user value is therefore what identifies the row to the
// handler.
void CGuiFrontEndView::AddListEntry(const std::string& path, const SFrontEndListEntry& entry) {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    if (!list) return;
    auto* row = new CGuiEntry(&m_gui, entry.type);
    CFixedWindow* window = row->GetWindow();
    if (window) {
        for (const auto& text : entry.texts) {
            if (CInstantTextBox* box = window->GetInstantTextBox(text.first)) {
                box->SetText(text.second);
            } else if (auto* button = dynamic_cast<CWindowButton*>(window->FindChild(text.first))) {
                button->SetText(text.second);
            }
        }
        std::string first;
        for (const char* name : ROW_BUTTONS) {
            CGuiElement* button = window->FindChild(name);
            if (!button) continue;
            Bind(button, path + "/" + name);
            m_values[button] = entry.userValue;
            if (first.empty()) first = path + "/" + name;
        }
        // A row with none of the named buttons stays without a click, background included.
        if (!first.empty()) BindRow(*window, first, entry.userValue);
        // A negative frame and a character id of zero or less mean "not given" and leave the row
        // type's own look.
        if (entry.frame >= 0) {
            if (auto* frame = dynamic_cast<CWindowButton*>(window->FindChild("frame")))
                frame->SetSpriteValue(entry.frame);
        }
        if (entry.characterId > 0) {
            ShowPortrait(window->FindChild("portrait"), entry.characterId);
            ShowShield(window->FindChild("shield"), entry.characterId);
        }
    }
    // The row is added even when it has no window, so list positions keep matching the order in
    // which the caller added its entries.
    list->AddItem(row, true);
}

// Makes the whole row clickable through its background. The map owns the press object while the
// background keeps only a pointer to it, so the two must be separated before the map entry is
// erased, as Forget and ForgetRow do.
void CGuiFrontEndView::BindRow(CFixedWindow& row, const std::string& path, int32_t userValue) {
    CGuiElement* background = row.GetBackground();
    auto* icon = dynamic_cast<CGuiIconElement*>(background);
    if (!icon) return;
    auto press = std::make_unique<CRowPress>(*this, row, *background);
    icon->AddCallback(press.get());
    m_rowPresses[background] = std::move(press);
    m_paths[background] = path;
    m_values[background] = userValue;
}

// Works by element rather than by path, because all rows of a list share the same paths and Forget
// would unbind every one of them. The row must still exist, since its elements are used without a
// liveness test; RemoveListEntry therefore calls this before the list deletes the row.
void CGuiFrontEndView::ForgetRow(CFixedWindow& row) {
    std::vector<const CGuiElement*> elements;
    for (const char* name : ROW_BUTTONS)
        if (CGuiElement* button = row.FindChild(name)) elements.push_back(button);
    if (CGuiElement* background = row.GetBackground()) elements.push_back(background);
    for (const CGuiElement* element : elements) {
        m_paths.erase(element);
        m_values.erase(element);
        auto press = m_rowPresses.find(element);
        if (press == m_rowPresses.end()) continue;
        if (auto* icon = dynamic_cast<CGuiIconElement*>(const_cast<CGuiElement*>(element)))
            icon->RemoveCallback(press->second.get());
        m_rowPresses.erase(press);
    }
}

void CGuiFrontEndView::RemoveListEntry(const std::string& path, int32_t index) {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    if (!list || index < 0 || index >= static_cast<int32_t>(list->GetItemCount())) return;
    CGuiEntry* row = list->GetItems()[static_cast<size_t>(index)];
    if (CFixedWindow* window = row->GetWindow()) ForgetRow(*window);
    // The list deletes the row it lets go of.
    list->RemoveItem(row, true);
}

int32_t CGuiFrontEndView::GetListScroll(const std::string& path) const {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    CScrollbar* bar = list ? list->GetScrollbar() : nullptr;
    // -1 stands for no list or no scrollbar, which keeps it apart from 0, a list standing at its
    // first row.
    return bar ? static_cast<int32_t>(bar->GetValue()) : -1;
}

int32_t CGuiFrontEndView::GetListVisibleRows(const std::string& path) const {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    return list ? list->GetFittingCount() : 0;
}

void CGuiFrontEndView::SetListScroll(const std::string& path, int32_t first) {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    if (CScrollbar* bar = list ? list->GetScrollbar() : nullptr)
        bar->SetValue(static_cast<float>(first), true);
}

void CGuiFrontEndView::ScrollListToEnd(const std::string& path) {
    if (auto* list = dynamic_cast<CListBoxElement*>(Find(path))) list->ScrollToEnd();
}

// Splits a text into the lines that fit one box of a row type, for callers that add a list row per
// line. Without the box or the graphics the text comes back whole as a single line.
std::vector<std::string> CGuiFrontEndView::WrapText(const std::string& rowType, const std::string& box,
                                                    const std::string& text) const {
    // A row made only to read its box: the box's font and width.
    CGuiEntry row(&m_gui, rowType);
    CFixedWindow* window = row.GetWindow();
    CInstantTextBox* textBox = window ? window->GetInstantTextBox(box) : nullptr;
    CGraphics* graphics = m_gui.GetGraphics();
    if (!textBox || !graphics) return {text};
    CFontTypeBase* font = graphics->GetFont(textBox->GetFontName());
    // A box 300 wide wraps at 290; one narrower than the margin gives 0 rather than a negative
    // width.
    const int32_t width = std::max(0, textBox->GetMaxWidth() - WRAP_MARGIN);
    std::vector<std::string> lines;
    for (const CTextLine& line : textwrap::WrapLines(text, width, font)) {
        std::string part = line.m_text;
        if (!part.empty() && part.back() == '\n') part.pop_back();
        lines.push_back(part);
    }
    // An empty text still gives one empty line, so the caller adds a blank row instead of none.
    if (lines.empty()) lines.push_back(std::string());
    return lines;
}

// Marks the row of the index and unmarks all others; an index outside the list, such as -1, leaves
// none chosen.
void CGuiFrontEndView::SelectListEntry(const std::string& path, int32_t index) {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    if (!list) return;
    const std::string colour = CHOSEN_ROW_COLOUR;
    const std::vector<CGuiEntry*>& items = list->GetItems();
    for (size_t i = 0; i < items.size(); ++i) {
        const bool chosen = static_cast<int32_t>(i) == index;
        items[i]->SetSelected(chosen);
        CFixedWindow* window = items[i]->GetWindow();
        if (!window) continue;
        // The chosen row's texts are written in the highlight colour, the others in the font's own.
        for (const char* name : ROW_TEXTS) {
            auto* box = dynamic_cast<CInstantTextBox*>(window->FindChild(name));
            if (!box) continue;
            const std::string text = box->GetText();
            const bool coloured = text.compare(0, colour.size(), colour) == 0;
            // Text already in the wanted state is left alone. Without this a repeated selection
            // would stack prefixes, and an unchosen row would lose its first two characters.
            if (coloured == chosen) continue;
            box->SetText(chosen ? colour + text : text.substr(colour.size()));
        }
    }
}

void CGuiFrontEndView::SetPortrait(const std::string& path, int32_t characterId) {
    ShowPortrait(Find(path), characterId);
}

void CGuiFrontEndView::SetShield(const std::string& path, int32_t characterId) {
    ShowShield(Find(path), characterId);
}

void CGuiFrontEndView::ShowPortrait(CGuiElement* element, int32_t characterId) const {
    if (!element) return;
    // An id without a valid character still reaches UpdatePortrait, with null as the character.
    UpdatePortrait(m_gui.GetGraphics(), element, FindLivingCharacter(characterId), true);
}

void CGuiFrontEndView::ShowShield(CGuiElement* element, int32_t characterId) const {
    CSceneObject2D* sprite = nullptr;
    if (auto* icon = dynamic_cast<CIcon*>(element)) {
        sprite = icon->GetSprite();
    } else if (auto* button = dynamic_cast<CWindowButton*>(element)) {
        sprite = button->GetVisual();
    }
    // The cast also covers a null sprite, so a missing element, one of another kind or a picture
    // that is no masked shield all end here.
    auto* shield = dynamic_cast<CMaskedShieldObject*>(sprite);
    if (!shield) return;
    // The cell of the arms of the character's own dynasty; the first cell while it has none drawn.
    const CCharacter* character = FindLivingCharacter(characterId);
    const CDynasty* dynasty = character ? character->GetDynasty() : nullptr;
    const CFlagTextureMap* atlas = shield->GetAtlas();
    int32_t slot = 0;
    if (dynasty && dynasty->HasCoatOfArms() && atlas && atlas->HasTexture()) {
        const int32_t wanted = dynasty->GetCoatOfArms().m_atlasSlot;
        // A slot without a key in the atlas is not used; the shield then keeps to cell 0.
        if (atlas->GetSlotKey(wanted) >= 0) slot = wanted;
    }
    shield->SetSlot(slot);
}

int32_t CGuiFrontEndView::GetListSize(const std::string& path) const {
    auto* list = dynamic_cast<CListBoxElement*>(Find(path));
    return list ? static_cast<int32_t>(list->GetItemCount()) : 0;
}

void CGuiFrontEndView::Bind(CGuiElement* element, const std::string& path) {
    auto* icon = dynamic_cast<CGuiIconElement*>(element);
    if (!icon) return;
    // Removing first keeps the callback registered once however often the element is bound; a
    // second registration would report each click twice. Binding again also replaces the stored
    // path.
    icon->RemoveCallback(&m_callback);
    icon->AddCallback(&m_callback);
    m_paths[element] = path;
}

void CGuiFrontEndView::BindClick(const std::string& path) {
    if (CGuiElement* element = Find(path)) Bind(element, path);
}

void CGuiFrontEndView::BindEnter(const std::string& path) {
    auto* edit = dynamic_cast<CEditBox*>(Find(path));
    if (!edit) return;
    auto found = m_enters.find(path);
    if (found != m_enters.end()) {
        // The same box is already listened to, and a second relay would report each Enter twice. A
        // different box under this path gets a relay of its own.
        if (&found->second->GetBox() == edit) return;
        m_enters.erase(found);
    }
    auto relay = std::make_unique<CEnterRelay>(*this, *edit, path);
    edit->GetTextEdit().AddListener(relay.get());
    m_enters[path] = std::move(relay);
}

bool CGuiFrontEndView::ShowNotice(const std::string& type, const std::string& title,
                                  const std::string& description, const std::string& agreePath) {
    DestroyWindow(type);
    CDialogWindow* window = CreateDialogWindow(m_gui, type);
    if (!window) return false;
    // Registered before the texts are set, because SetText and Find reach the dialog only through
    // this map.
    m_windows[type] = window;
    window->Show();
    SetText(type + "/Title", title);
    SetText(type + "/Description", description);
    // The button reports the path the caller chose instead of its own, so the handler can treat
    // agreeing like any other click.
    if (CGuiElement* agree = Find(type + "/AgreeButton")) Bind(agree, agreePath);
    return true;
}

// Clicks of elements without a recorded path are dropped, as are all clicks while no handler is
// set. An element bound without a value reports 0.
void CGuiFrontEndView::OnClick(CGuiElement* element) {
    auto path = m_paths.find(element);
    if (path == m_paths.end() || !m_click) return;
    auto value = m_values.find(element);
    // Copies: the handler may rebuild the windows.
    const std::string clicked = path->second;
    m_click(clicked, value == m_values.end() ? 0 : value->second);
}

void CGuiFrontEndView::Update(std::vector<CInputEvent>& input, CMouseDevice* mouse,
                              CKeyboardDevice* keyboard) {
    // Without both devices the GUI is not updated and the input stays untouched for the caller.
    if (!mouse || !keyboard) return;
    CGuiEventQueue queue;
    for (const CInputEvent& record : input) queue.Push(record);
    m_gui.Update(mouse, keyboard, queue);
    input.clear();
    // Consumed marks are read from the queue's records, and the list is rebuilt from the rest in
    // their original order. The caller thus sees only input that neither the GUI nor a row took.
    for (const CInputEvent& record : queue.GetRecords()) {
        if (record.IsConsumed()) continue;
        // A press on a row where no element of it is drawn (a background drawn smaller than its row)
        // is the row's all the same.
        if (!record.IsKeyEvent() && record.GetKind() == CInputEvent::KIND_BUTTON_DOWN &&
            record.GetButton() == CInputEvent::BUTTON_LEFT) {
            const CPoint cursor = mouse->GetPosition();
            CGuiElement* row = nullptr;
            for (const auto& press : m_rowPresses)
                if (press.second->Holds(cursor)) row = &press.second->GetBackground();
            // The click waits until the search through the presses is over, since the handler may
            // add or remove rows and so change the map being walked.
            if (row) {
                OnClick(row);
                continue;
            }
        }
        input.push_back(record);
    }
}

// Describes an element for the tooltip code. Path and value keep their defaults when nothing was
// recorded; a row's background carries the path of the row's first button, so both are described
// alike.
SFrontEndElement CGuiFrontEndView::DescribeElement(const CGuiElement* element) const {
    SFrontEndElement described;
    if (!element) return described;
    described.name = element->GetName();
    const auto path = m_paths.find(element);
    if (path != m_paths.end()) described.path = path->second;
    const auto value = m_values.find(element);
    if (value != m_values.end()) described.userValue = value->second;
    return described;
}

std::unique_ptr<CTooltipBox> CGuiFrontEndView::CreateTooltipBox(const CIdler& state) {
    return std::make_unique<CGuiTooltipBox>(&m_gui, state);
}
