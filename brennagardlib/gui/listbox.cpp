// CListBox: building the box from its window type, placing and clipping its children, its bars, and
// moving and resizing it by its hold buttons; the GUI's operation that makes one.
#include "brennagardlib/gui/listbox.h"

#include <algorithm>
#include <memory>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guilistener.h"
#include "brennagardlib/gui/holdbutton.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/gui/scrollrange.h"
#include "brennagardlib/gui/textbox.h"
#include "brennagardlib/gui/textboxtype.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"

namespace {

// Builds a window whose children scroll inside it and which the user can move and resize. The box
// owns one node, under which its buttons, text boxes, borders and bars hang, while the GUI owns
// those elements. SetPosition places the parts from m_position, the scroll offsets and the
// background's size; Layout then works out clips, part sizes and which bars show, so a change to
// any of these needs both, in that order. Update stores the cursor from which the drag callbacks
// measure, and must run between two drag steps for the second to count.
const char* const SOURCE = "listbox";

// The borders' thickness, their overlap of the background's corners and the bars' room.
constexpr int32_t BORDER = 5;
constexpr int32_t BORDER_OFFSET = 6;
constexpr int32_t BAR_ROOM = 50;
constexpr int32_t BAR_SHORTER = 40;
constexpr int32_t SCREEN_MARGIN = 5;

// Sets just the two drag events and leaves the other handlers at their defaults; moving and
// resizing share this shape.
CMemberCallback<CListBox>::Handlers DragHandlers(void (CListBox::*onDragStep)(), void (CListBox::*onEnd)()) {
    CMemberCallback<CListBox>::Handlers handlers;
    handlers.onDragStep = onDragStep;
    handlers.onReleaseEnd = onEnd;
    return handlers;
}

std::string Lower(std::string name) {
    StringToLower(name);
    return name;
}

void Clip(CSceneObject2D* visual, const CListBox::SClip& clip) {
    if (!visual) return;
    visual->SetClipRightBottom(clip.m_right, clip.m_bottom);
    visual->SetClipLeftTop(clip.m_left, clip.m_top);
}

}  // namespace

// The order matters: the node comes first because the parts are hung under it, the background gets
// its size before the bars take their range from it, and placing and layout come last, when all
// the parts exist.
CListBox::CListBox(const CWindowType& type, CGraphics* graphics, CGui* gui)
    : CGuiWindow(const_cast<CWindowType*>(&type), gui),
      m_graphics(graphics),
      m_windowType(type),
      m_moveCallback(this, DragHandlers(&CListBox::OnMoveDrag, &CListBox::OnDragEnd)),
      m_resizeCallback(this, DragHandlers(&CListBox::OnResizeDrag, &CListBox::OnDragEnd)),
      m_scrollListener(this, &CListBox::OnHorizontalScroll),
      m_scroll2Listener(this, &CListBox::OnVerticalScroll),
      m_moveable(type.GetMoveable()) {
    m_depth = type.GetPriority();
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    m_node = new CSceneObject2D(PackGuiPoint(screenWidth, screenHeight));
    if (m_graphics) {
        m_graphics->AddSpriteObject(m_node);
        m_graphics->AttachToGuiRoot(m_node);
    }
    m_background = MakeHoldButton(type.GetBackground());
    // Index 0 is the right border, 1 the left, 2 the top and 3 the bottom, as SetPosition places
    // them; opposite sides share one button type.
    m_borders[2] = MakeHoldButton(type.GetHorizontalBorder());
    m_borders[0] = MakeHoldButton(type.GetVerticalBorder());
    m_borders[1] = MakeHoldButton(type.GetVerticalBorder());
    m_borders[3] = MakeHoldButton(type.GetHorizontalBorder());
    CreateChildren();
    if (m_background) {
        m_background->AddCallback(&m_moveCallback);
        m_background->SetOwner(true, this);
        m_background->SetSize(PackGuiPoint(type.GetWidth(), type.GetHeight()));
    }
    m_position = PackGuiPoint(type.GetX(), type.GetY());
    // Only the right and bottom borders resize: the top left corner stays fixed, so a drag there
    // changes the size alone.
    if (m_borders[0]) m_borders[0]->AddCallback(&m_resizeCallback);
    if (m_borders[3]) m_borders[3]->AddCallback(&m_resizeCallback);
    m_scroll = MakeScrollbar("Scroll", BackgroundWidth());
    if (m_scroll) m_scroll->AddListener(&m_scrollListener);
    if (m_scroll) m_scroll->SetValue(0.0f, true);
    m_scroll2 = MakeScrollbar("Scroll2", BackgroundHeight());
    if (m_scroll2) m_scroll2->AddListener(&m_scroll2Listener);
    if (m_scroll2) m_scroll2->SetValue(0.0f, true);
    SetDepth(BOX_DEPTH);
    SetPosition(m_position);
    Layout();
}

CListBox::~CListBox() {
    if (m_graphics) {
        // A node that was added to the graphics is destroyed through it; without graphics it was
        // never registered and is deleted directly. The elements under it belong to the GUI.
        m_graphics->DestroySpriteObject(m_node, false);
    } else {
        delete m_node;
    }
}

void CListBox::GetScreenSize(int32_t& width, int32_t& height) const {
    width = 0;
    height = 0;
    if (m_graphics) m_graphics->GetResolution(width, height);
}

CHoldButton* CListBox::MakeHoldButton(const std::string& name) {
    // An empty name, a missing GUI or an unknown button type all give null, so background and
    // borders are optional and each use of them is tested.
    if (name.empty() || !m_gui) return nullptr;
    CButtonType* type = m_windowType.FindChildButton(name);
    if (!type) return nullptr;
    return m_gui->AddElement(std::make_unique<CHoldButton>(
        type, m_graphics, m_gui, type->GetSprite(), PackGuiPoint(type->GetX(), type->GetY()),
        type->GetTooltipBox(), type->LocalizeTooltip(type->GetTooltipText()),
        type->LocalizeTooltip(type->GetDelayedTooltipText()), m_node));
}

void CListBox::CreateChildren() {
    if (!m_gui) return;
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    const std::string& background = m_windowType.GetBackground();
    // Buttons go into m_children before text boxes, so FindChild meets a button first when both
    // bear the same name.
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_BUTTON)) {
        // The background and the borders are the box's own.
        if (name == background || name == m_windowType.GetHorizontalBorder() ||
            name == m_windowType.GetVerticalBorder())
            continue;
        CButtonType* type = m_windowType.FindChildButton(name);
        if (!type) continue;
        CWindowButton* button = m_gui->AddElement(
            std::make_unique<CWindowButton>(type, m_graphics, m_gui, m_node, screenWidth, screenHeight));
        CSceneObject2D* visual = button->GetVisual();
        // A size of 0 in the type means the sprite's default size, or 0 when there is no sprite
        // either; scrolling and clipping count on this size.
        const int32_t width = type->GetWidth() ? type->GetWidth() : (visual ? visual->GetDefaultWidth() : 0);
        const int32_t height =
            type->GetHeight() ? type->GetHeight() : (visual ? visual->GetDefaultHeight() : 0);
        // The position stored here is the child's place inside the box. It stays as it is while
        // the element itself is moved about, and ChildX and ChildY start from it.
        m_children.push_back(SChild{Lower(name), button, button->GetPosition(), width, height, SClip()});
    }
    for (const std::string& name : m_windowType.GetChildNames(GUI_CHILD_TEXT_BOX)) {
        auto* type = static_cast<CTextBoxType*>(m_windowType.FindChildType(name, TOKEN_TEXT_BOX_TYPE));
        if (!type) continue;
        CTextBox* box = m_gui->AddElement(
            std::make_unique<CTextBox>(type, m_graphics, m_gui, m_node, screenWidth, screenHeight));
        m_children.push_back(SChild{Lower(name), box, box->GetCreatedPosition(), type->GetMaxWidth(),
                                    type->GetMaxHeight(), SClip()});
    }
}

CScrollbar* CListBox::MakeScrollbar(const char* name, int32_t length) {
    // The cast is null both for a missing child and for one that is no scrollbar; the box is then
    // built without that bar.
    auto* type = dynamic_cast<CScrollbarType*>(m_windowType.GetChildType(name));
    if (!type || !m_gui) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Window type \"" << m_windowType.GetName() << "\" has no scrollbar \"" << name
            << "\" for its list box in file: \"" << m_windowType.GetSourceFile()
            << "\" near line: " << m_windowType.GetSourceLine() << std::endl;
        return nullptr;
    }
    CScrollbar* bar = type->CreateScrollbar(m_graphics, m_gui, m_node);
    if (bar) SetScrollRange(bar, length);
    return bar;
}

void CListBox::SetScrollRange(CScrollbar* bar, int32_t length) {
    bar->SetRange(CScrollRange(CFixedPoint(0), CFixedPoint(length), CFixedPoint(1)));
}

// Without a background the box counts as 0 wide and 0 high.
int32_t CListBox::BackgroundWidth() const { return m_background ? GuiPointX(m_background->GetSize()) : 0; }
int32_t CListBox::BackgroundHeight() const { return m_background ? GuiPointY(m_background->GetSize()) : 0; }

uint32_t CListBox::GetSize() const { return m_background ? m_background->GetSize() : 0; }

// A child at 20 in a box at 100, scrolled by 5, stands at 115 on the screen.
int32_t CListBox::ChildX(const SChild& child) const {
    return GuiPointX(child.m_position) + GuiPointX(m_position) - m_scrollX;
}
int32_t CListBox::ChildY(const SChild& child) const {
    return GuiPointY(child.m_position) + GuiPointY(m_position) - m_scrollY;
}

CGuiElement* CListBox::FindChild(const std::string& name) const {
    // Names were lowered when stored, so lowering the wanted one makes the search ignore case; the
    // first match wins.
    const std::string lower = Lower(name);
    for (const SChild& child : m_children) {
        if (child.m_name == lower) return child.m_element;
    }
    return nullptr;
}

CWindowButton* CListBox::GetButton(const std::string& name) const {
    return dynamic_cast<CWindowButton*>(FindChild(name));
}

CTextBox* CListBox::GetTextBox(const std::string& name) const {
    return dynamic_cast<CTextBox*>(FindChild(name));
}

CListBox::SClip CListBox::GetClip(const CGuiElement* element) const {
    for (const SChild& child : m_children) {
        if (child.m_element == element) return child.m_clip;
    }
    // An element that is not a child gets a default clip.
    return SClip();
}

void CListBox::Update(CMouseDevice* input) {
    m_input = input;
    if (input) {
        const CPoint cursor = input->GetPosition();
        // A later drag step counts from this cursor, so it moves the box only by what the mouse
        // has travelled since this update.
        m_referenceX = cursor.m_x;
        m_referenceY = cursor.m_y;
    }
    // Allows the next drag step; until then a second callback in the same frame changes nothing.
    m_movedThisFrame = false;
}

void CListBox::SetDepth(float depth) {
    m_depth = depth;
    // The parts are layered by small offsets: at depth 10 the background is at 10, the borders at
    // 10.01, the children at 10.1 and the bars at 10.2.
    for (SChild& child : m_children) child.m_element->SetDepth(depth + 0.1f);
    if (m_scroll) m_scroll->SetDepth(depth + 0.2f);
    if (m_scroll2) m_scroll2->SetDepth(depth + 0.2f);
    if (m_background) m_background->SetDepth(depth);
    for (CHoldButton* border : m_borders) {
        if (border) border->SetDepth(depth + 0.01f);
    }
}

void CListBox::Show() {
    if (m_hiddenForever) return;
    // Must be set before the Layout call below, which shows a bar only while m_shown is true.
    m_shown = true;
    if (m_background) m_background->Show();
    for (SChild& child : m_children) child.m_element->Show();
    // The borders follow the box; the bars are shown by the layout when they are needed.
    for (CHoldButton* border : m_borders) {
        if (border) border->Show();
    }
    Layout();
}

void CListBox::Hide() {
    m_shown = false;
    // The listeners are called when m_shown is already false but the parts are not yet hidden.
    for (CGuiListener* listener : m_listeners) listener->OnWindowHidden();
    if (m_background) m_background->Hide();
    for (SChild& child : m_children) child.m_element->Hide();
    for (CHoldButton* border : m_borders) {
        if (border) border->Hide();
    }
    if (m_scroll) m_scroll->Hide();
    if (m_scroll2) m_scroll2->Hide();
}

void CListBox::CloseAll() {
    m_markedForDeletion = true;
    for (SChild& child : m_children) child.m_element->Close();
    if (m_background) m_background->Close();
    // Unlike the parts above, borders and bars would otherwise outlive the box.
    for (CHoldButton* border : m_borders) {
        if (border) border->Close();
    }
    if (m_scroll) m_scroll->Close();
    if (m_scroll2) m_scroll2->Close();
}

void CListBox::SetPosition(uint32_t position) {
    m_position = position;
    const int32_t x = GuiPointX(position), y = GuiPointY(position);
    for (SChild& child : m_children) {
        // The elements take screen positions, so the box's position and the scroll offsets are
        // worked in anew each time. Clips are not touched here, which is why callers run Layout
        // afterwards.
        const uint32_t place = PackGuiPoint(ChildX(child), ChildY(child));
        if (auto* button = dynamic_cast<CWindowButton*>(child.m_element)) button->SetPosition(place);
        if (auto* box = dynamic_cast<CTextBox*>(child.m_element)) box->SetPosition(place);
    }
    const int32_t width = BackgroundWidth(), height = BackgroundHeight();
    // With the box at (100, 50) and 300 by 200 in size, the horizontal bar goes to (100, 200) and
    // the vertical one to (350, 50).
    if (m_scroll) m_scroll->SetPosition(PackGuiPoint(x, y + height - BAR_ROOM));
    if (m_scroll2) m_scroll2->SetPosition(PackGuiPoint(x + width - BAR_ROOM, y));
    if (m_background) m_background->SetPosition(position);
    if (m_borders[2]) m_borders[2]->SetPosition(PackGuiPoint(x - BORDER_OFFSET, y - BORDER_OFFSET));
    if (m_borders[3]) m_borders[3]->SetPosition(PackGuiPoint(x - BORDER_OFFSET, y + height));
    if (m_borders[0]) m_borders[0]->SetPosition(PackGuiPoint(x + width, y - BORDER_OFFSET));
    if (m_borders[1]) m_borders[1]->SetPosition(PackGuiPoint(x - BORDER_OFFSET, y - BORDER_OFFSET));
}

bool CListBox::NeedsHorizontalScroll() const {
    const int32_t left = GuiPointX(m_position), right = left + BackgroundWidth();
    // The scroll offset counts too: a child at 0 scrolled by 30 lies 30 left of the box, so the
    // bar stays available for scrolling back.
    return std::any_of(m_children.begin(), m_children.end(), [&](const SChild& child) {
        return ChildX(child) < left || ChildX(child) + child.m_width > right;
    });
}

bool CListBox::NeedsVerticalScroll() const {
    const int32_t top = GuiPointY(m_position), bottom = top + BackgroundHeight();
    return std::any_of(m_children.begin(), m_children.end(), [&](const SChild& child) {
        return ChildY(child) < top || ChildY(child) + child.m_height > bottom;
    });
}

int32_t CListBox::GetContentWidth() const {
    // The extreme start values give way to the first child. With no children the result is -64000,
    // which OnResizeDrag treats as content that fits. Box position and scroll offset are in both
    // edges and cancel out in the difference.
    int32_t right = -32000, left = 32000;
    for (const SChild& child : m_children) {
        right = std::max(right, ChildX(child) + child.m_width);
        left = std::min(left, ChildX(child));
    }
    return right - left;
}

int32_t CListBox::GetContentHeight() const {
    int32_t bottom = -32000, top = 32000;
    for (const SChild& child : m_children) {
        bottom = std::max(bottom, ChildY(child) + child.m_height);
        top = std::min(top, ChildY(child));
    }
    return bottom - top;
}

void CListBox::Layout() {
    // The condition groups as (needed and shown) ? Show : Hide, so a hidden box never brings up
    // its bars.
    if (m_scroll) NeedsHorizontalScroll() && m_shown ? m_scroll->Show() : m_scroll->Hide();
    if (m_scroll2) NeedsVerticalScroll() && m_shown ? m_scroll2->Show() : m_scroll2->Hide();
    const int32_t boxX = GuiPointX(m_position), boxY = GuiPointY(m_position);
    const int32_t right = boxX + BackgroundWidth(), bottom = boxY + BackgroundHeight();
    for (SChild& child : m_children) {
        const int32_t x = ChildX(child), y = ChildY(child);
        SClip clip;
        // One side sticking out is enough to set both values; the maximum with 0 keeps the side
        // that fits uncut. A child at 380 and 40 wide against a right edge of 400 loses 20 on the
        // right.
        if (y + child.m_height > bottom || x + child.m_width > right) {
            clip.m_right = std::max(0, x + child.m_width - right);
            clip.m_bottom = std::max(0, y + child.m_height - bottom);
        }
        if (x < boxX || y < boxY) {
            clip.m_left = std::max(0, boxX - x);
            clip.m_top = std::max(0, boxY - y);
        }
        child.m_clip = clip;
        // The clip is applied even when nothing sticks out, so a child that has come back into
        // view loses its earlier cut.
        if (auto* button = dynamic_cast<CWindowButton*>(child.m_element)) Clip(button->GetVisual(), clip);
        if (auto* box = dynamic_cast<CTextBox*>(child.m_element)) Clip(box->GetSprite(), clip);
    }
    const int32_t width = BackgroundWidth(), height = BackgroundHeight();
    if (m_scroll) m_scroll->SetSize(PackGuiPoint(width - BAR_SHORTER, -1));
    if (m_scroll2) m_scroll2->SetSize(PackGuiPoint(-1, height - BAR_SHORTER));
    for (int32_t side : {2, 3}) {
        // For a box at 100 that is 300 wide, the top border runs from 94 to 404 and so meets the
        // right border, which covers 400 to 405.
        if (m_borders[side]) m_borders[side]->SetSize(PackGuiPoint(width + 10, BORDER));
    }
    for (int32_t side : {0, 1}) {
        if (m_borders[side]) m_borders[side]->SetSize(PackGuiPoint(BORDER, height + 10));
    }
}

void CListBox::OnHorizontalScroll() {
    if (!m_scroll) return;
    // The fraction is dropped, so children move by whole pixels. Placing the box at its unchanged
    // position is what applies the new offset to them.
    m_scrollX = static_cast<int32_t>(m_scroll->GetValue());
    SetPosition(m_position);
    Layout();
}

void CListBox::OnVerticalScroll() {
    if (!m_scroll2) return;
    m_scrollY = static_cast<int32_t>(m_scroll2->GetValue());
    SetPosition(m_position);
    Layout();
}

void CListBox::OnMoveDrag() {
    // A resize in progress shuts out moving, and one step per update is enough: a second one would
    // add the same mouse travel again.
    if (m_movedThisFrame || m_resizing) return;
    m_movedThisFrame = true;
    if (m_moveable == 0 || !m_input) return;
    const CPoint cursor = m_input->GetPosition();
    // A reference of (0, 0) is taken as not yet set. Using the present cursor makes this step 0;
    // otherwise a cursor at 250 would throw the box 250 to the right.
    if (m_referenceX == 0 && m_referenceY == 0) {
        m_referenceX = cursor.m_x;
        m_referenceY = cursor.m_y;
    }
    // A box at 100 with the cursor gone from 250 to 260 moves to 110.
    int32_t x = GuiPointX(m_position) + cursor.m_x - m_referenceX;
    int32_t y = GuiPointY(m_position) + cursor.m_y - m_referenceY;
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    // On a screen 1024 wide x stops at 1019, leaving 5 pixels of the box in view. The lower limit
    // comes second, so it wins when the screen size is unknown and 0: the box then goes to 0.
    if (x > screenWidth - SCREEN_MARGIN) x = screenWidth - SCREEN_MARGIN;
    if (y > screenHeight - SCREEN_MARGIN) y = screenHeight - SCREEN_MARGIN;
    if (x < 1) x = 0;
    if (y < 1) y = 0;
    SetPosition(PackGuiPoint(x, y));
    Layout();
}

void CListBox::OnResizeDrag() {
    // Set before the frame test, so that even when a move step has already used up this frame,
    // later move steps give way to the resize.
    m_resizing = true;
    if (m_movedThisFrame || !m_input) return;
    m_movedThisFrame = true;
    const CPoint cursor = m_input->GetPosition();
    if (m_referenceX == 0 && m_referenceY == 0) {
        m_referenceX = cursor.m_x;
        m_referenceY = cursor.m_y;
    }
    const int32_t dx = cursor.m_x - m_referenceX, dy = cursor.m_y - m_referenceY;
    int32_t screenWidth = 0, screenHeight = 0;
    GetScreenSize(screenWidth, screenHeight);
    const int32_t width = BackgroundWidth() + dx, height = BackgroundHeight() + dy;
    // Both dimensions must pass or the whole step is dropped, also for the axis that would fit. On
    // a screen 1024 wide, a box at 700 may become 318 wide but not 319, since 1019 is not below
    // 1019.
    if (m_background && width > MIN_SIZE && height > MIN_SIZE &&
        GuiPointX(m_position) + width < screenWidth - SCREEN_MARGIN &&
        GuiPointY(m_position) + height < screenHeight - SCREEN_MARGIN) {
        m_background->SetSize(PackGuiPoint(width, height));
        // Each bar's range reaches as far as the content sticks out, else the background's length.
        if (m_scroll2) {
            SetScrollRange(m_scroll2, height);
            const int32_t content = GetContentHeight();
            // Content 500 high in a box of 300 gives a range of 200; content of 250 fits and gives
            // 300.
            SetScrollRange(m_scroll2, content > height ? content - height : height);
        }
        if (m_scroll) {
            SetScrollRange(m_scroll, width);
            const int32_t content = GetContentWidth();
            SetScrollRange(m_scroll, content > width ? content - width : width);
        }
    }
    // Runs after a refused step as well; after an accepted one it moves the right and bottom
    // borders and the bars to the new edges.
    SetPosition(m_position);
    Layout();
}

CListBox* CGui::CreateListBox(const std::string& typeName) {
    // Null for an unknown name and for a type that is no window type; both are logged and no box
    // is made.
    const auto* type = dynamic_cast<const CWindowType*>(GetType(typeName));
    if (!type) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No window type of that name: " << typeName << std::endl;
        return nullptr;
    }
    return AddElement(std::make_unique<CListBox>(*type, m_graphics, this));
}
