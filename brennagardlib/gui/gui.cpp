// CGui: the frame's dispatch, hover, focus, selection and the lifetime of the live elements.
#include "brennagardlib/gui/gui.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <memory>
#include <unordered_set>
#include <utility>

#include "brennagardlib/core/guisettings.h"
#include "brennagardlib/core/mousedevice.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guielement.h"
#include "brennagardlib/gui/guieventqueue.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/session/inputevent.h"

namespace {

// Runs the GUI's frame: deletes closed elements, picks what lies under the cursor, offers queued
// input records to elements, then updates them and settles the keyboard focus. The GUI owns the
// elements through m_live, while m_focus, m_hovered and m_keyDispatch are plain pointers that must
// be cleared before or when an element dies. An element may add others or call DestroyAll in the
// middle of a frame; the dispatch and update loops therefore work on copies or indices and test
// m_dispatchStopped before they touch the next element. Both stop flags hold until the end of
// Update.
CGui* g_globalGui = nullptr;

// Room for the list to grow without moving its entries; DestroyAll swaps this storage away, so no
// code may count on the list staying in place.
constexpr size_t RESERVED_ELEMENTS = 64000;

}  // namespace

// The registry receives this while the live list and the members after it are not yet built, so
// its constructor may keep the pointer but not use them.
CGui::CGui(CGraphics* graphics, const CGuiSettings* textSettings)
    : m_graphics(graphics),
      m_types(new CGuiTypeRegistry(graphics, this)),
      m_textSettings(textSettings),
      m_privateQueue(new CGuiEventQueue) {
    m_live.reserve(RESERVED_ELEMENTS);
    if (m_graphics) m_graphics->GetResolution(m_screenWidth, m_screenHeight);
    // The type readers resolve localised texts in the language of the settings.
    if (m_textSettings) m_types->SetTextContext(m_textSettings->GetTextContext());
    g_globalGui = this;
}

CGui::~CGui() {
    for (const std::unique_ptr<CGuiElement>& element : m_live) element->Close();
    // The types go while the elements still exist, so an element's destructor must not read its
    // type.
    m_types.reset();
    std::vector<std::unique_ptr<CGuiElement>> elements;
    elements.swap(m_live);
    for (auto element = elements.rbegin(); element != elements.rend(); ++element) element->reset();
    m_focus = nullptr;
    m_hovered = nullptr;
    // A newer GUI may have taken the global place: with A made before B, deleting A leaves B
    // reachable.
    if (g_globalGui == this) g_globalGui = nullptr;
}

CGui* CGui::GetGlobal() { return g_globalGui; }

// ---- The frame ----

void CGui::FollowScreenSize() {
    if (!m_graphics) return;
    int32_t width = 0, height = 0;
    m_graphics->GetResolution(width, height);
    if (width == m_screenWidth && height == m_screenHeight) return;
    m_screenWidth = width;
    m_screenHeight = height;
    // The windows of their own are anchored in the screen; what they hold moves with them.
    for (const std::unique_ptr<CGuiElement>& element : m_live) {
        auto* window = dynamic_cast<CFixedWindow*>(element.get());
        if (window && window->IsScreenAnchored()) window->SetAnchorArea(width, height);
    }
}

void CGui::Update(CMouseDevice* mouse, CKeyboardDevice* keyboard, CGuiEventQueue& queue) {
    m_keyboard = keyboard;
    if (m_focus && m_focus->IsMarkedForDeletion()) m_focus = nullptr;

    // Closed elements leave the live list first and are deleted after, in the list's order: the one
    // place where an element ends outside DestroyAll and the GUI's own end.
    std::vector<std::unique_ptr<CGuiElement>> closed;
    // Stable, since the list's order is the update order and the one Tab walks backwards: A, B
    // closed, C, D closed becomes A, C, with B and D moved out.
    const auto kept = std::stable_partition(
        m_live.begin(), m_live.end(),
        [](const std::unique_ptr<CGuiElement>& element) { return !element->IsMarkedForDeletion(); });
    std::move(kept, m_live.end(), std::back_inserter(closed));
    m_live.erase(kept, m_live.end());
    for (std::unique_ptr<CGuiElement>& element : closed) element.reset();
    FollowScreenSize();

    const CPoint cursor = mouse ? mouse->GetPosition() : CPoint();
    m_hovered = nullptr;
    PickGui(static_cast<float>(cursor.m_x), static_cast<float>(cursor.m_y));
    m_keyDispatch.clear();

    DispatchRecords(mouse, queue);
    RunElementUpdates(mouse);

    // Reset only here, so a DestroyAll or CloseAll made between two frames still suppresses the
    // element updates of the next one.
    m_dispatchStopped = false;
    m_closing = false;
}

void CGui::DispatchRecords(CMouseDevice* mouse, CGuiEventQueue& queue) {
    std::vector<CGuiElement*> picks;
    for (auto node = queue.begin(); node != queue.end();) {
        if (node->removed) {
            ++node;
            continue;
        }
        const CInputEvent& record = node->event;
        bool consumed = false;
        if (record.IsKeyEvent()) {
            if (m_focus && m_focus->IsShown() && !record.IsConsumed()) {
                // The element works on a copy, so of its changes only the consumed mark counts and
                // the queued record stays as it was.
                CInputEvent copy = record;
                m_focus->HandleInput(copy, mouse);
                consumed = copy.IsConsumed();
            }
            if (!consumed) {
                if (m_keyDispatch.empty()) ListGuiElements();
                // A copy: an element may add elements while it handles the record.
                const std::vector<CGuiElement*> elements = m_keyDispatch;
                consumed = !record.IsConsumed() && OfferRecord(elements, record, mouse);
            }
        } else {
            // A press or release is offered to what lies at its own point, not at the cursor's later one.
            const CPoint cursor = record.HasPoint() ? CPoint(record.GetX(), record.GetY())
                                  : mouse           ? mouse->GetPosition()
                                                    : CPoint();
            PickGui(static_cast<float>(cursor.m_x), static_cast<float>(cursor.m_y));
            picks.clear();
            CollectPicks(picks);
            consumed = OfferRecord(picks, record, mouse);
        }
        node = consumed ? queue.Remove(node) : std::next(node);
    }

    // The defaults run only after the queue was offered to the elements, so a character queued
    // behind a Tab in the same frame still goes to the element focused before the Tab.
    for (auto node = queue.begin(); node != queue.end();) {
        if (node->removed) {
            ++node;
            continue;
        }
        HandleUnconsumedEvent(node->event);
        node = node->event.IsConsumed() ? queue.Remove(node) : std::next(node);
    }
}

bool CGui::OfferRecord(const std::vector<CGuiElement*>& elements, const CInputEvent& record,
                       CMouseDevice* mouse) {
    for (CGuiElement* element : elements) {
        // Tested before the element is touched: after DestroyAll in the previous HandleInput the
        // pointers in this list are dangling.
        if (m_dispatchStopped) return false;
        if (!element->IsShown() || !PassesSelection(element)) continue;
        CInputEvent copy = record;
        element->HandleInput(copy, mouse);
        if (copy.IsConsumed()) return true;
    }
    return false;
}

void CGui::RunElementUpdates(CMouseDevice* mouse) {
    if (m_dispatchStopped || m_closing || m_live.empty()) return;
    CGuiElement* candidate = nullptr;
    // By index: an element may add elements (and so move the list) during its update.
    for (size_t i = 0; i < m_live.size() && !m_dispatchStopped; ++i) {
        CGuiElement* element = m_live[i].get();
        if (!element->IsShown()) continue;
        element->Update(mouse);
        // DestroyAll inside Update has deleted this element, so neither call below may run.
        if (m_dispatchStopped) break;
        element->EndHoverFrame();
        // A later request replaces an earlier one, so the last asking element in list order wins.
        if (element->TakeFocusRequest()) candidate = element;
    }
    // DestroyAll during the updates deleted the candidate.
    if (m_dispatchStopped || !candidate || candidate->IsMarkedForDeletion()) return;
    if (!m_focus) {
        candidate->OnFocusGained();
        m_focus = candidate;
    } else if (!m_focus->HasFocusLock()) {
        m_focus->OnFocusLost();
        candidate->OnFocusGained();
        m_focus = candidate;
    }
}

void CGui::DispatchKey(CMouseDevice* mouse, CKeyboardDevice* keyboard, const CKeyInput& key) {
    // Update leaves unconsumed records in the queue, so one from the last call would otherwise be
    // dispatched again.
    m_privateQueue->Clear();
    m_privateQueue->Push(CInputEvent(key));
    Update(mouse, keyboard, *m_privateQueue);
}

void CGui::HandleUnconsumedEvent(CInputEvent& event) {
    if (!event.IsKeyEvent()) {
        // A click that no element takes drops the keyboard focus.
        CMouseDevice* device = event.GetDevice();
        if (m_focus && device && device->IsLeftDown()) {
            m_focus->OnFocusLost();
            m_focus = nullptr;
        }
        return;
    }
    // Tab arrives twice, as a key-down and as a character record; only the key-down moves the focus,
    // so one press of Tab moves it by one element.
    const CKeyInput& key = event.GetKeyInput();
    if (key.IsTab() && !key.IsCharacter() && FocusNext()) event.MarkConsumed();
}

void CGui::PickGui(float x, float y) {
    if (!m_graphics) return;
    const CGraphics::HitList& hits = m_graphics->BuildHitList(x, y);
    // Back-most first, so that the front-most hoverable pick is the hovered element at the end.
    int32_t level = static_cast<int32_t>(hits.size());
    for (auto hit = hits.rbegin(); hit != hits.rend(); ++hit) {
        // The level counts each hit, also those of other receivers: for hits A, foreign, B the
        // calls are B with 2 and A with 0, so the front-most hit has 0.
        --level;
        auto* element = dynamic_cast<CGuiElement*>(hit->receiver);
        if (element && element->GetGui() == this) element->MouseOver(level);
    }
}

void CGui::CollectPicks(std::vector<CGuiElement*>& out) const {
    if (!m_graphics) return;
    for (const SPickEntry& hit : m_graphics->GetHitList()) {
        auto* element = dynamic_cast<CGuiElement*>(hit.receiver);
        if (element && element->GetGui() == this) out.push_back(element);
    }
}

void CGui::ListGuiElements() {
    m_keyDispatch.clear();
    if (!m_graphics) {
        for (const std::unique_ptr<CGuiElement>& element : m_live) {
            if (element->IsShown()) m_keyDispatch.push_back(element.get());
        }
        return;
    }
    std::unordered_set<const CGuiElement*> listed;
    for (const SPickEntry& target : m_graphics->GetPickTargets()) {
        auto* element = dynamic_cast<CGuiElement*>(target.receiver);
        if (!element || element->GetGui() != this || !element->IsShown()) continue;
        // The set keeps an element at its first place when it has several pick targets: A, B, A
        // gives A, B.
        if (listed.insert(element).second) m_keyDispatch.push_back(element);
    }
}

bool CGui::PassesSelection(const CGuiElement* element) const {
    return !m_selectionMode || element->IsSelected();
}

// ---- Types ----

void CGui::AddType(std::unique_ptr<CGuiTypeBase> type) { m_types->Add(std::move(type)); }

CGuiTypeBase* CGui::GetType(const std::string& name) const {
    if (CGuiTypeBase* exact = m_types->Find(name)) return exact;
    const auto sameIgnoringCase = [&name](const std::string& other) {
        // The size test comes first because std::equal reads as many characters of name as other
        // has; a shorter name would be overrun.
        return other.size() == name.size() &&
               std::equal(other.begin(), other.end(), name.begin(), [](char a, char b) {
                   return std::tolower(static_cast<unsigned char>(a)) ==
                          std::tolower(static_cast<unsigned char>(b));
               });
    };
    for (CGuiTypeBase* type : m_types->GetTypes()) {
        if (sameIgnoringCase(type->GetName())) return type;
    }
    return nullptr;
}

void CGui::ResolveTypes() { m_types->ResolveAll(); }

// ---- Live elements, focus, selection ----

float CGui::GetMaxDepth() const {
    float depth = -1.0f;
    for (const std::unique_ptr<CGuiElement>& element : m_live) depth = std::max(depth, element->GetDepth());
    return depth;
}

void CGui::DestroyAll() {
    // The graphics object must forget the pick targets before their elements are deleted, or a
    // later hit list would name dead receivers.
    if (m_graphics) m_graphics->ClearPickTargets();
    m_dispatchStopped = true;
    m_focus = nullptr;
    m_keyDispatch.clear();
    std::vector<std::unique_ptr<CGuiElement>> elements;
    // With the list emptied first, element destructors that call back into the GUI find no
    // half-deleted neighbours in it.
    elements.swap(m_live);
    for (std::unique_ptr<CGuiElement>& element : elements) element.reset();
    m_hovered = nullptr;
}

void CGui::SetFocus(CGuiElement* element) {
    if (m_focus) m_focus->OnFocusLost();
    // Set between the two calls, so OnFocusGained already sees its element through GetFocus;
    // RunElementUpdates sets it after that call.
    m_focus = element;
    if (m_focus) m_focus->OnFocusGained();
}

void CGui::SelectByName(const std::string& name) {
    for (const std::unique_ptr<CGuiElement>& element : m_live) {
        if (element->GetName() == name) {
            element->SetSelected(true);
            m_selectionMode = true;
            return;
        }
        // An element's children are searched before the next element's own name, so a match inside
        // an earlier window wins over a later element; without a match the mode stays as it was.
        if (element->SelectByName(name)) {
            m_selectionMode = true;
            return;
        }
    }
}

void CGui::CloseAll() {
    m_closing = true;
    // The elements are only marked here, so pointers to them hold until the next Update deletes
    // them.
    for (const std::unique_ptr<CGuiElement>& element : m_live) element->Close();
}

bool CGui::IsLive(const CGuiElement* element) const { return FindLive(element) != m_live.end(); }

std::vector<std::unique_ptr<CGuiElement>>::const_iterator CGui::FindLive(const CGuiElement* element) const {
    // Compares addresses and does not read the element, so a pointer to a deleted one may be asked
    // about.
    return std::find_if(m_live.begin(), m_live.end(), [element](const std::unique_ptr<CGuiElement>& live) {
        return live.get() == element;
    });
}

bool CGui::FocusNext() {
    if (m_dispatchStopped) return false;
    const auto canTake = [this](const CGuiElement* element) {
        // The focus element itself is refused, so when it is the only candidate FocusNext gives
        // false and the Tab stays unconsumed.
        return element != m_focus && element->IsShown() && element->CanTakeFocus();
    };
    if (m_focus) {
        const auto at = FindLive(m_focus);
        if (at != m_live.end()) {
            // A reverse iterator refers to the entry before its base, so the walk starts just
            // ahead of the focus: in A, B, C, D with C focused it tries B, then A, and the loop
            // below goes on with D.
            for (auto element = std::make_reverse_iterator(at); element != m_live.rend(); ++element) {
                if (canTake(element->get())) {
                    SetFocus(element->get());
                    return true;
                }
            }
        }
    }
    for (auto element = m_live.rbegin(); element != m_live.rend(); ++element) {
        if (canTake(element->get())) {
            SetFocus(element->get());
            return true;
        }
    }
    return false;
}

void CGui::OnElementDestroyed(CGuiElement* element) {
    // The comparisons use the address alone, as the element is already being destroyed.
    if (m_hovered == element) m_hovered = nullptr;
    // Only the GUI deletes its elements, each after it left the live list; an element it does not own
    // (a test's, on the stack) may still be the focus or in the frame's key list.
    if (m_focus == element) m_focus = nullptr;
    m_keyDispatch.erase(std::remove(m_keyDispatch.begin(), m_keyDispatch.end(), element),
                        m_keyDispatch.end());
}
