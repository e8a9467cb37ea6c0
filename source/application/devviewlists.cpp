// CDevViewState: the sample lists the developer view shows on F11: a single- and a multiple-choice list
// of twenty rows, and the list window with both bars.
#include <string>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "source/application/devviewstate.h"

namespace {

// Builds two windows with sample lists and shows or hides them as a pair. CreateSampleLists runs
// from the view's Init, after the settings window exists, fills the two list boxes of the first
// window row by row and leaves both windows hidden. F11 then reaches ToggleSampleLists, which
// works on the same two pointers and copes with either being null.
const char* const SOURCE = "devviewlists";

// The rows each sample list gets.
constexpr int32_t SAMPLE_ROWS = 20;

void FillList(CGui& gui, CListBoxElement* list, const std::string& prefix) {
    if (!list) return;
    // Counting from 1 makes the labels run from "Single 1" to "Single 20"; a row without its
    // window or label is still added, just without text.
    for (int32_t row = 1; row <= SAMPLE_ROWS; ++row) {
        auto* entry = new CGuiEntry(&gui, "sample_list_row");
        if (CFixedWindow* window = entry->GetWindow()) {
            if (CInstantTextBox* label = window->GetInstantTextBox("Row_Label"))
                label->SetText(prefix + " " + std::to_string(row));
        }
        list->AddItem(entry, false);
    }
    list->Relayout();
}

}  // namespace

void CDevViewState::CreateSampleLists() {
    if (!m_gui || m_lists) return;
    m_lists = m_gui->CreateTopWindow("sample_lists");
    m_listWindow = m_gui->CreateListBox("sample_list_window");
    if (!m_lists || !m_listWindow) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "The sample lists are missing: F11 shows what there is." << std::endl;
    }
    if (m_lists) {
        FillList(*m_gui, m_lists->GetListBox("Single_List"), "Single");
        FillList(*m_gui, m_lists->GetListBox("Multiple_List"), "Multiple");
        if (CListBoxElement* single = m_lists->GetListBox("Single_List")) single->SetSingleChoice(true);
    }
    if (m_lists) m_lists->Hide();
    if (m_listWindow) m_listWindow->Hide();
}

bool CDevViewState::ToggleSampleLists() {
    if (!m_lists && !m_listWindow) return false;
    // The first window decides for both, so they end in the same state even if they differed
    // before.
    const bool show = m_lists ? !m_lists->IsShown() : !m_listWindow->IsShown();
    for (CGuiWindow* window : {static_cast<CGuiWindow*>(m_lists), static_cast<CGuiWindow*>(m_listWindow)}) {
        if (window) show ? window->Show() : window->Hide();
    }
    return true;
}
