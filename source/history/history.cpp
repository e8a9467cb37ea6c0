#include "source/history/history.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/history/historynodepool.h"

namespace {
const char* const SOURCE = "history";
}

CHistory::CHistory() = default;

void* CHistory::operator new(size_t size) { return CHistoryNodePool::Allocate(size); }

void CHistory::operator delete(void* memory, size_t size) { CHistoryNodePool::Free(memory, size); }

CHistory::~CHistory() {
    // A world destroyed whole lets go of hundreds of thousands of nodes scattered over the pool: the next
    // child is fetched while the current one (and its subtree) is released, so that the misses on the
    // reference counts overlap instead of queueing one after another.
    const size_t count = m_children.size();
    CHistory* const* const children = m_children.begin();
    for (size_t i = 0; i < count; ++i) {
        if (i + 1 < count) __builtin_prefetch(children[i + 1], 1);
        Release(children[i]);
    }
}

void CHistory::Release(CHistory* child) {
    if (--child->m_references <= 0) delete child;
}

std::string CHistory::GetName() const { return GetTokenText(GetKeyword()); }

std::string CHistory::GetDescription() const { return std::string(); }

void CHistory::AddAtOwnDate(CHistory* entry) {
    entry->SetDate(m_date);
    AddEntry(entry);
}

void CHistory::AddEntry(CHistory* entry) {
    if (!entry) return;
    for (const CHistory* child : m_children) {
        if (child == entry) return;
    }
    if (IsContainer() && !entry->HasChildren() && !entry->IsDiplomaticHistory()) entry->SetDate(CDate());
    ++entry->m_references;
    // From the tail towards the head to the first child not later than the entry: equal dates keep
    // their insertion order.
    size_t position = m_children.size();
    while (position > 0 && entry->m_date < m_children[position - 1]->m_date) --position;
    m_children.Insert(position, entry);
}

void CHistory::RemoveEntry(CHistory* entry) {
    const auto found = std::find(m_children.begin(), m_children.end(), entry);
    if (found == m_children.end()) return;
    m_children.Erase(static_cast<size_t>(found - m_children.begin()));
    Release(entry);
}

void CHistory::Execute(bool forward) { OnExecuted(forward); }

void CHistory::OnExecuted(bool) {}

void CHistory::SetDate(const CDate& date) {
    if (!IsContainer()) {
        for (CHistory* child : m_children) child->SetDate(date);
    }
    m_date = date;
}

void CHistory::Run(bool forward, int pass) {
    if (forward) {
        for (size_t i = 0; i < m_children.size(); ++i) m_children[i]->Run(true, pass);
    } else {
        for (size_t i = m_children.size(); i > 0; --i) m_children[i - 1]->Run(false, pass);
    }
    if (GetPass() == pass) Execute(forward);
}

void CHistory::ExecuteBetween(const CDate& from, const CDate& to, int pass) {
    if (from < to) {
        for (size_t i = 0; i < m_children.size(); ++i) {
            CHistory* entry = m_children[i];
            if (from < entry->m_date && entry->m_date <= to) entry->Run(true, pass);
        }
        OnExecuted(true);
        return;
    }
    // Going back undoes every entry of the range, the commands of dated blocks included, latest first.
    for (size_t i = m_children.size(); i > 0; --i) {
        CHistory* entry = m_children[i - 1];
        if (to < entry->m_date && entry->m_date <= from) entry->Run(false, pass);
    }
    OnExecuted(false);
}

void CHistory::Clear() {
    CHistoryChildren children;
    children.Swap(m_children);
    for (CHistory* child : children) Release(child);
    m_date = CDate();
}

bool CHistory::IsDateKeyText(const char* text) { return text && std::atoi(text) != 0; }

void CHistory::ReportUnknownCommand(CParser& parser, const std::string& suffix, const char* sourceFile) {
    Log(sourceFile, __LINE__, LOGCAT_ERROR)
        << "Unknown History Command ==>'" << parser.GetKeyToken().GetText() << suffix;
    parser.SkipValue();
}

bool CHistory::ReadDatedBlock(CParser& parser, CHistory* block) {
    // A date key that does not parse is no date: its block would run at 1.1.1, before everything else.
    CDate date;
    const char* const text = parser.GetKeyToken().GetText();
    const CDate::EParseResult result = date.ParseText(text, std::strlen(text));
    if (result != CDate::PARSED) {
        Log("history", __LINE__, LOGCAT_ERROR)
            << "History date '" << text << "' "
            << (result == CDate::OUT_OF_RANGE ? "lies past the calendar's range" : "is no date")
            << ", its block skipped, in file " << parser.GetFileName() << " : " << parser.GetLineNumber()
            << std::endl;
        parser.SkipValue();
        delete block;
        return false;
    }
    SetDate(date);
    if (parser.ExpectBlockValue()) block->Read(parser);
    AddAtOwnDate(block);
    return true;
}

void CHistory::WriteEntries(CWriter& writer) const {
    for (const CHistory* child : m_children) {
        if (child->HasChildren()) {
            writer.WriteObject(child->m_date.ToString(), *child);
        } else if (child->GetKeyword() != GetKeyword()) {
            child->Write(writer);
        }
    }
}
