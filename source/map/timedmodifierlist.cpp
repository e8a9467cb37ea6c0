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
#include "source/world/worldcontext.h"

// Keeps a holder's entries, the cached earliest expiry and the change count in step. Both ways in,
// attaching by script or game code and reading a save block, end in Append, which lowers the
// cached date. Removals scan the entries again, since the cached date may have belonged to one
// that left. The cached date lets the expiry check return without touching the entries, and
// summing expires old entries before it adds up the rest. No entry without a modifier gets in,
// which summing and saving rely on.
CTimedModifierList::CTimedModifierList() = default;

// Defined here and not in the header, because deleting the owned entries needs the complete
// CTimedModifier type, which the header only declares.
CTimedModifierList::~CTimedModifierList() = default;

bool CTimedModifierList::Add(const CNamedModifier* modifier, CDate today, int32_t days, bool hidden,
                             bool inherit) {
    if (!modifier) return false;
    return AddUntil(modifier, CTimedModifier::ComputeExpiry(today, days), hidden, inherit);
}

bool CTimedModifierList::AddUntil(const CNamedModifier* modifier, CDate date, bool hidden, bool inherit) {
    if (!modifier) return false;
    // The constructor takes inherit before hidden, the reverse of this method's parameters; both
    // are bool, so a swap would compile unnoticed.
    Append(std::make_unique<CTimedModifier>(modifier, date, inherit, hidden));
    return true;
}

void CTimedModifierList::Append(std::unique_ptr<CTimedModifier> entry) {
    // Entries that never expire must not lower the cached date: their year 1 dates lie before any
    // date of play and would make HasExpired true every day.
    if (entry->CanExpire() && entry->GetDate() < m_firstExpiry) m_firstExpiry = entry->GetDate();
    m_entries.push_back(std::move(entry));
    ++m_changes;
}

void CTimedModifierList::NoteFirstExpiry() {
    // Starts from the latest possible date, so an empty list or one of permanent entries ends at
    // NEVER_EXPIRES.
    m_firstExpiry = NEVER_EXPIRES;
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) {
        if (entry->CanExpire() && entry->GetDate() < m_firstExpiry) m_firstExpiry = entry->GetDate();
    }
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
    if (m_entries.size() != before) {
        NoteFirstExpiry();
        ++m_changes;
    }
    return static_cast<int32_t>(before - m_entries.size());
}

void CTimedModifierList::Clear() {
    m_entries.clear();
    m_firstExpiry = NEVER_EXPIRES;
    ++m_changes;
}

bool CTimedModifierList::Contains(const CNamedModifier* modifier) const {
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) {
        if (entry->GetModifier() == modifier) return true;
    }
    return false;
}

int32_t CTimedModifierList::RemoveExpired(CDate today) {
    // The cheap exit for ordinary days. The comparison is strict: an entry dated 1100.5.1 stays
    // while today equals that date and goes once today is later.
    if (!HasExpired(today)) return 0;
    const size_t before = m_entries.size();
    m_entries.erase(std::remove_if(m_entries.begin(), m_entries.end(),
                                   [today](const std::unique_ptr<CTimedModifier>& entry) {
                                       return entry->IsExpired(today);
                                   }),
                    m_entries.end());
    NoteFirstExpiry();
    if (m_entries.size() != before) ++m_changes;
    return static_cast<int32_t>(before - m_entries.size());
}

void CTimedModifierList::AddTo(CModifier& sum, CDate today) {
    RemoveExpired(today);
    // The dereference needs no null test, because AddUntil and ReadEntry both refuse an entry
    // without a modifier.
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) sum.Add(*entry->GetModifier());
}

void CTimedModifierList::Write(CWriter& writer) const { Write(writer, TOKEN_MODIFIER); }

void CTimedModifierList::Write(CWriter& writer, int key) const {
    // Entries expired by the world's date are left out: a load drops them as the game starts, while the
    // running game keeps them until their holder is next recalculated (never, for the dead).
    const CDate today = GetWorldDate();
    for (const std::unique_ptr<CTimedModifier>& entry : m_entries) {
        if (!entry->IsExpired(today)) writer.WriteObject(key, *entry);
    }
}

bool CTimedModifierList::ReadEntry(CParser& parser) {
    // Taken before the block is read, so the log points at the start of the entry and not at its
    // end.
    const int line = parser.GetLineNumber();
    auto entry = std::make_unique<CTimedModifier>();
    entry->Read(parser);
    // An entry without a modifier could neither apply nor be written back; one whose date is unreadable
    // would never expire. Both are dropped with a line in the log instead of being kept half-read.
    const char* fault = nullptr;
    // The order matters for the message: an empty tag also leaves the modifier null and would
    // otherwise be reported as an unknown one.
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
    Append(std::move(entry));
    return true;
}
