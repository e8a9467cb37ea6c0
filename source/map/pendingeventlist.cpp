#include "source/map/pendingeventlist.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

CPendingEventList::RecordMaker g_maker = nullptr;

}  // namespace

CPendingEventList::~CPendingEventList() { s_recordCount -= m_records.size(); }

void CPendingEventList::SetRecordMaker(RecordMaker maker) { g_maker = maker; }

void CPendingEventList::Add(std::unique_ptr<CPendingEventRecord> record) {
    if (record) Append(std::move(record));
}

void CPendingEventList::Clear() { EraseFrom(0); }

void CPendingEventList::Write(CWriter& writer) const { Write(writer, TOKEN_DELAYED_EVENT); }

void CPendingEventList::Write(CWriter& writer, int key) const {
    for (const auto& record : m_records) writer.WriteObject(key, *record);
}

void CPendingEventList::ReadEntry(CParser& parser) {
    if (!parser.IsBlockStatement() || !g_maker) {
        Log("pendingeventlist", __LINE__, LOGCAT_ERROR)
            << "Skipped delayed_event in " << parser.GetFileName() << ", line " << parser.GetLineNumber()
            << (g_maker ? ": not a block" : ": no events are loaded") << std::endl;
        parser.SkipValue();
        return;
    }
    std::unique_ptr<CPendingEventRecord> record = g_maker();
    parser.ReadObject(*record);
    Append(std::move(record));
}

void CPendingEventList::ResolveAfterLoad() {
    std::vector<std::unique_ptr<CPendingEventRecord>> kept;
    for (auto& record : m_records) {
        if (record->ResolveAfterLoad()) kept.push_back(std::move(record));
    }
    s_recordCount -= m_records.size() - kept.size();
    m_records.swap(kept);
}

void CPendingEventList::DailyPass() {
    // Every living character's daily tick asks this of his list, which is nearly always empty.
    if (m_records.empty()) return;
    // Firing may append to this list: only the records present at the start take part today, and each
    // is taken out before it fires, so that nothing the event does can reach a deleted record.
    const size_t count = m_records.size();
    std::vector<std::unique_ptr<CPendingEventRecord>> due;
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (m_records[i]->CountDown()) {
            due.push_back(std::move(m_records[i]));
        } else {
            m_records[kept++] = std::move(m_records[i]);
        }
    }
    // Nothing is written outside the list on a day without due records (see the class): then nothing is
    // taken out either.
    if (due.empty()) return;
    EraseFrom(kept);
    for (auto& record : due) record->Fire();
}

size_t CPendingEventList::s_recordCount = 0;

void CPendingEventList::Append(std::unique_ptr<CPendingEventRecord> record) {
    m_records.push_back(std::move(record));
    ++s_recordCount;
}

void CPendingEventList::EraseFrom(size_t first) {
    s_recordCount -= m_records.size() - first;
    m_records.erase(m_records.begin() + static_cast<std::ptrdiff_t>(first), m_records.end());
}

bool CPendingEventList::HasRecordDueAtNextPass() const {
    for (const auto& record : m_records) {
        if (record->IsDueAtNextCountDown()) return true;
    }
    return false;
}
