// CConsoleWindow: the console's edit line and its rows of replies.
#include "source/application/consolewindow.h"

#include "brennagardlib/gui/editbox.h"
#include "brennagardlib/gui/fixedwindow.h"
#include "brennagardlib/gui/guientry.h"
#include "brennagardlib/gui/instanttextbox.h"
#include "brennagardlib/gui/listboxelement.h"
#include "source/application/console.h"

namespace {

// The characters that open and close the console.
constexpr char TOGGLE_SECTION = static_cast<char>(0xA7);
constexpr char TOGGLE_GRAVE = '`';

}  // namespace

CConsoleWindow::CConsoleWindow(CGui* gui, CConsole& console)
    : CWindowBinding(gui, WINDOW_TYPE), m_console(console) {
    if (CEditBox* edit = Edit(EDIT)) {
        edit->GetTextEdit().AddListener(this);
        edit->AddRefusedCharacter(TOGGLE_SECTION);
        edit->AddRefusedCharacter(TOGGLE_GRAVE);
    }
    // The lines printed before the window existed come first.
    for (const std::string& line : m_console.GetOutput()) AddRow(line);
    m_console.SetPrintHook([this](const std::string& line) { AddRow(line); });
    m_console.Hide();
}

CConsoleWindow::~CConsoleWindow() {
    m_console.SetPrintHook(nullptr);
    if (CEditBox* edit = GetWindow() ? dynamic_cast<CEditBox*>(GetWindow()->FindChild(EDIT)) : nullptr)
        edit->GetTextEdit().RemoveListener(this);
}

void CConsoleWindow::Show() {
    CWindowBinding::Show();
    m_console.Show();
    if (CEditBox* edit = Edit(EDIT)) {
        edit->SetText(m_console.GetEditText());
        edit->RequestFocus();
    }
    m_rowsChanged = true;
    Update();
}

void CConsoleWindow::Hide() {
    CWindowBinding::Hide();
    m_console.Hide();
}

void CConsoleWindow::BrowseHistory(bool back) {
    back ? m_console.HistoryOlder() : m_console.HistoryNewer();
    if (CEditBox* edit = Edit(EDIT)) edit->SetText(m_console.GetEditText());
}

void CConsoleWindow::Update() {
    if (!IsShown() || !m_rowsChanged) return;
    m_rowsChanged = false;
    if (CListBoxElement* list = List(LIST)) {
        list->Relayout();
        list->ScrollToEnd();
    }
}

int32_t CConsoleWindow::GetRowCount() const {
    const CListBoxElement* list = GetWindow() ? GetWindow()->GetListBox(LIST) : nullptr;
    return list ? static_cast<int32_t>(list->GetItemCount()) : 0;
}

void CConsoleWindow::OnEnter() {
    CEditBox* edit = Edit(EDIT);
    if (!edit) return;
    // The edit line is emptied first: a command may print, and a reply must not find the line still there.
    const std::string line = edit->GetText();
    edit->SetText(std::string());
    m_console.Execute(line);
}

void CConsoleWindow::AddRow(const std::string& text) {
    CListBoxElement* list = List(LIST);
    if (!list) return;
    auto* row = new CGuiEntry(GetGui(), ROW_TYPE);
    SetText(row->GetWindow(), ROW_TEXT, text);
    list->AddItem(row, false);
    // As many rows as the console keeps lines: the oldest goes.
    while (list->GetItemCount() > static_cast<size_t>(CConsole::MAX_LINES))
        list->RemoveItem(list->GetItems().front(), false);
    m_rowsChanged = true;
    if (IsShown()) Update();
}
