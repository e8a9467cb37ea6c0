// CMessageLogWindow: the message log's lines as list rows.
#include "source/ingame/messagelogwindow.h"

#include <algorithm>
#include <cmath>
#include <deque>

#include "brennagardlib/gfxtypes/textwrap.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/listboxelement.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/ingame/ingamemessages.h"

// Shows the message log as list rows and keeps the two in step. The constructor lends the log a
// wrap function that measures text in the rows' font, and the destructor takes it back, so the
// CIngameMessages object must outlive this window. Update, meant to run every frame, follows the
// log's shown flag, rebuilds the rows when the entries have changed and then matches the scroll
// positions, in that order. Clicks find their log entry through FindRow, which relies on m_rows
// having one slot per entry in log order.
CMessageLogWindow::CMessageLogWindow(CGui* gui, CIngameMessages& messages)
    : CWindowBinding(gui, WINDOW_TYPE), m_messages(messages), m_rowCallback(this, [] {
          CMemberCallback<CMessageLogWindow>::Handlers handlers;
          handlers.onClick = &CMessageLogWindow::OnRowClick;
          handlers.onRightClick = &CMessageLogWindow::OnRowRightClick;
          return handlers;
      }()) {
    InstallLineWrap(gui);
}

// With an empty function the log's Add falls back to CMessageLog::Wrap, which counts characters.
CMessageLogWindow::~CMessageLogWindow() { m_messages.GetLog().SetLineWrap(nullptr); }

void CMessageLogWindow::InstallLineWrap(CGui* gui) {
    const auto* row = gui ? dynamic_cast<const CWindowType*>(gui->GetType(ROW_TYPE)) : nullptr;
    const CButtonType* button = row ? row->FindChildButton(ROW_BUTTON) : nullptr;
    CFontTypeBase* font =
        button && gui->GetGraphics() ? gui->GetGraphics()->GetFont(button->GetFont()) : nullptr;
    // Without the row type, its button, the graphics or the font, the log keeps the wrap it has.
    // Entries already in the log are not wrapped again; only messages added later use the new
    // function.
    if (!font) return;
    // As a text editor of the row button's font wraps it, 10 pixels narrower than the button: every line
    // then fits its row, where a count of characters made lines that the row cut or that overlapped.
    const int32_t width = std::max(1, button->GetWidth() - 10);
    // The font is captured as a pointer, so it must stay valid for as long as the log holds this
    // function.
    m_messages.GetLog().SetLineWrap([font, width](const std::string& text) {
        std::deque<std::string> lines;
        for (CTextLine& line : textwrap::WrapLines(text, width, font)) {
            if (!line.m_text.empty() && line.m_text.back() == '\n') line.m_text.pop_back();
            lines.push_back(std::move(line.m_text));
        }
        // The log makes one entry per returned line, so an empty text still needs one line or its
        // message would not appear at all.
        if (lines.empty()) lines.emplace_back();
        return lines;
    });
}

int32_t CMessageLogWindow::FindRow(const CGuiElement* button) const {
    for (size_t i = 0; i < m_rows.size(); ++i) {
        // Slots can be null when a row's button was not found; the first test keeps a null
        // argument from matching one. The log ignores the resulting -1.
        if (m_rows[i] && m_rows[i] == button) return static_cast<int32_t>(i);
    }
    return -1;
}

void CMessageLogWindow::Update() {
    if (!GetWindow()) return;
    const CMessageLog& log = m_messages.GetLog();
    if (log.IsShown() != IsShown()) log.IsShown() ? Show() : Hide();
    const int32_t count = log.GetCount();
    // The count alone misses changes once the log is full: at 100 entries, adding one line and
    // trimming one leaves 100 again, but the messages at both ends differ. The addresses serve
    // only for comparison and are not read through.
    const void* first = count > 0 ? log.GetEntry(0).message.get() : nullptr;
    const void* last = count > 0 ? log.GetEntry(count - 1).message.get() : nullptr;
    if (count != m_builtCount || first != m_builtFirst || last != m_builtLast) {
        m_builtCount = count;
        m_builtFirst = first;
        m_builtLast = last;
        Rebuild();
    }
    SyncScroll();
}

void CMessageLogWindow::Rebuild() {
    CListBoxElement* list = List(LIST);
    m_rows.clear();
    if (!list) return;
    list->Clear();
    const CMessageLog& log = m_messages.GetLog();
    for (int32_t i = 0; i < log.GetCount(); ++i) {
        auto* entry = new CGuiEntry(GetGui(), ROW_TYPE);
        CWindowButton* button = Bind(entry->GetWindow(), ROW_BUTTON, &m_rowCallback);
        if (button) button->SetText(log.GetEntry(i).text);
        // A missing button is pushed as null too, so that the row index stays equal to the log
        // index.
        m_rows.push_back(button);
        list->AddItem(entry, false);
    }
    list->Relayout();
    // The rows are new: the log's position is put on the bar below.
    m_lastBar = -1;
    m_lastLogScroll = -1;
}

void CMessageLogWindow::SyncScroll() {
    CListBoxElement* list = GetWindow() ? GetWindow()->GetListBox(LIST) : nullptr;
    CScrollbar* bar = list ? list->GetScrollbar() : nullptr;
    if (!bar) return;
    CMessageLog& log = m_messages.GetLog();
    // The bar holds a float while the log counts whole rows; rounding keeps small fractions from
    // looking like a move by the player.
    const int32_t barValue = static_cast<int32_t>(std::lround(bar->GetValue()));
    if (m_lastBar >= 0 && barValue != m_lastBar) {
        // The player moved the bar (or turned the wheel): the log keeps his place.
        log.SetScrollPosition(barValue);
    } else if (log.GetScrollPosition() != m_lastLogScroll) {
        bar->SetValue(static_cast<float>(log.GetScrollPosition()), true);
    }
    // Both positions are read back after the change. Otherwise the value just set on the bar would
    // look like a player's move in the next frame, and a position the log clamped would not be
    // remembered as it stands.
    m_lastBar = static_cast<int32_t>(std::lround(bar->GetValue()));
    m_lastLogScroll = log.GetScrollPosition();
}

void CMessageLogWindow::OnRowClick(CGuiElement* button) { m_messages.GetLog().Click(FindRow(button)); }

void CMessageLogWindow::OnRowRightClick(CGuiElement* button) {
    if (const CMessageValue* message = m_messages.GetLog().GetMessage(FindRow(button)))
        m_messages.OpenTypeWindow(*message->GetType());
}
