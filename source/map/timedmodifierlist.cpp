// CTimedModifierList: attaching, expiring, summing, saving and reading a holder's timed modifiers.
#include "source/map/timedmodifierlist.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/map/namedmodifier.h"
#include "source/map/staticmodifiermanager.h"
#include "source/map/timedmodifier.h"

CTimedModifierList::CTimedModifierList() = default;

CTimedModifierList::~CTimedModifierList() = default;

bool CTimedModifierList::Add(const CNamedModifier* modifier, CDate today, int32_t days, bool hidden,
                             bool inherit) {
    if (!modifier) return false;
    m_entries.push_back(std::make_unique<CTimedModifier>(modifier, CTimedModifier::ComputeExpiry(today, days),
                                                         inherit, hidden));
    return true;
}

bool CTimedModifierList::Add(const std::string& tag, CDate today, int32_t days, bool hidden, bool inherit) {
    return Add(CStaticModifierManager::GetInstance()->FindModifier(tag), today, days, hidden, inherit);
}

int32_t CTimedModifierList::Remove(const CNamedModifier* modifier) {
    const size_t before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [modifier](const std::unique_ptr<CTimedModifier>& entry) {
                                       return entry->GetModifier() == modifier;
                                   }),
                    m_entries.end());
    return static_cast<int32_t>(before - m_entries.size());
}

void CTimedModifierList::Clear() { m_entries.clear(); }

bool CTimedModifierList::Contains(const CNamedModifier* modifier) const {
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) {
        if (entry->GetModifier() == modifier) return true;
    }
    return false;
}

bool CTimedModifierList::HasExpired(CDate today) const {
    return std::any_of(
        m_entries.begin(), m_entries.end(),
        [today](const std::unique_ptr<CTimedModifier>& entry) { return entry->IsExpired(today); });
}

int32_t CTimedModifierList::RemoveExpired(CDate today) {
    const size_t before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [today](const std::unique_ptr<CTimedModifier>& entry) {
                                       return entry->IsExpired(today);
                                   }),
                    m_entries.end());
    return static_cast<int32_t>(before - m_entries.size());
}

void CTimedModifierList::AddTo(CModifier& sum, CDate today) {
    RemoveExpired(today);
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) sum.Add(*entry->GetModifier());
}

void CTimedModifierList::Write(CWriter& writer) const {
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) writer.WriteObject(TOKEN_MODIFIER, *entry);
}

bool CTimedModifierList::ReadEntry(CParser& parser) {
    const int line = parser.GetLineNumber();
    auto entry = std::make_unique<CTimedModifier>();
    entry->Read(parser);
    // An entry without a modifier could neither apply nor be written back; one whose date is unreadable
    // would never expire. Both are dropped with a line in the log instead of being kept half-read.
    const char* fault = nullptr;
    if (entry->GetReadTag().empty()) {
        fault = "without modifier";
    } else if (!entry->GetModifier()) {
        fault = "of unknown modifier";
    } else if (entry->HasBadDate()) {
        fault = "with a bad date";
    }
    if (fault) {
        Log("timedmodifierlist", __LINE__, LOGCAT_ERROR)
            << "Timed modifier " << fault << " '" << entry->GetReadTag() << "' dropped in file "
            << parser.GetFileName() << " : " << line << std::endl;
        return false;
    }
    m_entries.push_back(std::move(entry));
    return true;
}
