// CTitleDatabase: the owner of the titles, their files and the landed titles' save block.
#include "source/titles/titledatabase.h"

#include <algorithm>
#include <atomic>
#include <ostream>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/charactermanager.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titlerelations.h"

namespace {

std::atomic<CTitleDatabase*> g_titleDatabase{nullptr};

// The title entered last under the key in the table, else null.
template <class T>
T* FindInTable(const CHashTable<T>& table, const std::string& key) {
    for (const typename CHashTable<T>::SEntry* entry = table.GetChain(HashRegistryName(key)); entry;
         entry = entry->m_next) {
        if (entry->m_object->GetTag() == key) return entry->m_object;
    }
    return nullptr;
}

template <class T>
void EnterTitle(CHashTable<T>& table, std::vector<T*>& list, T* title) {
    table.PushFront(HashRegistryName(title->GetTag()), title);
    list.push_back(title);
}

// Reads the statements of a title file, each a new title of the kind with the next index that reads
// its block. Bad statements are logged with file and line and skipped.
template <class T>
void ReadTitleFile(CParser& parser, CHashTable<T>& table, std::vector<T*>& list, T** flagged,
                   bool (T::*flag)() const) {
    while (parser.NextTopLevelStatement()) {
        if (!parser.IsBlockStatement()) {
            // The key names the statement in the log: it is the title that is missing its block.
            parser.AddError("Malformed", parser.GetKeyToken().GetText());
            parser.SkipValue();
        } else {
            T* title = new T(parser.GetKeyToken().GetText(), static_cast<int32_t>(list.size()));
            EnterTitle(table, list, title);
            parser.ReadObject(*title);
            if ((title->*flag)()) *flagged = title;
        }
        if (!parser.IsOk()) parser.LogErrors("titledatabase", __LINE__);
    }
}

}  // namespace

CTitleDatabase::CTitleDatabase()
    : m_jobNames(BUCKET_COUNT),
      m_minorNames(BUCKET_COUNT),
      m_nullMinor(new CNullMinorTitle()),
      m_regent(m_nullMinor),
      m_viceroy(GetNullJobTitle()) {
    EnterLandedTitle(GetNullLandedTitle());
    EnterTitle(m_jobNames, m_job, GetNullJobTitle());
    EnterTitle(m_minorNames, m_minor, m_nullMinor);
}

CTitleDatabase::~CTitleDatabase() {
    Clear();
    for (size_t i = 1; i < m_job.size(); ++i) delete m_job[i];
    for (CMinorTitle* title : m_minor) delete title;
}

void CTitleDatabase::Clear() {
    for (std::vector<CLandedTitle*>& members : m_factionMembers) members.clear();
    for (size_t i = 1; i < m_landed.size(); ++i) delete m_landed[i];
    m_landed.clear();
    ClearLandedNames();
    m_nextLandedIndex = 1;
    EnterLandedTitle(GetNullLandedTitle());
}

namespace {

// The first slot of a hash in a table of `mask` + 1 slots: the high bits of a multiplication, so that hashes
// differing in any bits spread.
size_t FirstLandedSlot(uint32_t hash, size_t mask) {
    return static_cast<size_t>((uint64_t{hash} * 0x9E3779B97F4A7C15ull) >> 32) & mask;
}

}  // namespace

void CTitleDatabase::EnterLandedTitle(CLandedTitle* title) {
    m_landed.push_back(title);
    if ((m_landedNamesUsed + 1) * 2 <= m_landedNames.size()) {
        PlaceLandedName(title);
        return;
    }
    // Twice the slots, filled again in the order the titles were entered (the list holds every one), so
    // that a tag's slot keeps the title entered last.
    m_landedNames.assign(std::max<size_t>(1024, m_landedNames.size() * 2), SLandedName{0, nullptr});
    m_landedNamesUsed = 0;
    for (CLandedTitle* entered : m_landed) PlaceLandedName(entered);
}

void CTitleDatabase::PlaceLandedName(CLandedTitle* title) {
    const std::string& tag = title->GetTag();
    const uint32_t hash = HashRegistryName(tag);
    const size_t mask = m_landedNames.size() - 1;
    for (size_t i = FirstLandedSlot(hash, mask);; i = (i + 1) & mask) {
        SLandedName& slot = m_landedNames[i];
        if (!slot.m_title) {
            slot = SLandedName{hash, title};
            ++m_landedNamesUsed;
            return;
        }
        if (slot.m_hash == hash && slot.m_title->GetTag() == tag) {
            slot.m_title = title;
            return;
        }
    }
}

void CTitleDatabase::ClearLandedNames() {
    m_landedNames.clear();
    m_landedNamesUsed = 0;
}

template <class T>
void CTitleDatabase::LogTitles(const char* prefix, const std::vector<T*>& titles) {
    for (const T* title : titles) {
        Log("titledatabase", __LINE__, LOGCAT_SETUP)
            << prefix << title->GetIndex() << " tag = " << title->GetTag()
            << " name = " << title->GetLocalizedName() << std::endl;
    }
}

// ---------------------------------------------------------------------------------------------------------
// Files

void CTitleDatabase::ReadLandedTitles(CParser& parser) {
    // The shared default diplomatic relation is made here once the diplomatic relations exist.
    Clear();
    while (parser.NextTopLevelStatement()) {
        const std::string key = parser.GetKeyToken().GetText();
        if (!parser.IsBlockStatement()) {
            // The key names the statement in the log: it is the title that is missing its block.
            parser.AddError("Malformed", parser.GetKeyToken().GetText());
            parser.SkipValue();
        } else {
            CLandedTitle* title = CreateLandedTitle(key, CLandedTitle::GetTierOfKey(key));
            parser.ReadObject(*title);
        }
        if (!parser.IsOk()) parser.LogErrors("titledatabase", __LINE__);
    }
    LogTitles("Landed Title #", m_landed);
}

void CTitleDatabase::ReadJobTitles(CParser& parser) {
    for (size_t i = 1; i < m_job.size(); ++i) delete m_job[i];
    m_job.clear();
    m_jobNames.ClearBuckets();
    EnterTitle(m_jobNames, m_job, GetNullJobTitle());
    m_viceroy = GetNullJobTitle();
    ReadTitleFile(parser, m_jobNames, m_job, &m_viceroy, &CJobTitle::IsViceroy);
    LogTitles("Job Title #", m_job);
}

void CTitleDatabase::ReadMinorTitles(CParser& parser) {
    for (CMinorTitle* title : m_minor) delete title;
    m_minor.clear();
    m_autoMinor.clear();
    m_minorNames.ClearBuckets();
    m_nullMinor = new CNullMinorTitle();
    EnterTitle(m_minorNames, m_minor, m_nullMinor);
    m_regent = m_nullMinor;
    ReadTitleFile(parser, m_minorNames, m_minor, &m_regent, &CMinorTitle::IsRegent);
    for (CMinorTitle* title : m_minor) {
        if (title && title->IsValid() && title->IsAuto()) m_autoMinor.push_back(title);
    }
    LogTitles("Minor Title #", m_minor);
}

// ---------------------------------------------------------------------------------------------------------
// Landed titles

CLandedTitle* CTitleDatabase::CreateLandedTitle(const std::string& key, int32_t tier,
                                                const CLandedTitle* source) {
    CheckNotInParallelPass("the landed titles");
    CLandedTitle* title = new CLandedTitle(key, m_nextLandedIndex++, tier);
    if (source) title->CopyFrom(*source);
    EnterLandedTitle(title);
    return title;
}

CLandedTitle* CTitleDatabase::CreateLandedTitleFrom(const CLandedTitle& source, const std::string& suffix) {
    CheckNotInParallelPass("the landed titles");
    CLandedTitle* title = new CLandedTitle(source.GetTag() + suffix, m_nextLandedIndex++, source.GetTier());
    title->CopyFrom(source);
    title->SetGenerated(true);
    EnterLandedTitle(title);
    return title;
}

void CTitleDatabase::DropGeneratedTitles() {
    CheckNotInParallelPass("the landed titles");
    std::vector<CLandedTitle*> kept;
    for (CLandedTitle* title : m_landed) {
        if (title->IsGenerated()) {
            delete title;
            --m_nextLandedIndex;
        } else {
            kept.push_back(title);
        }
    }
    m_landed.clear();
    ClearLandedNames();
    for (CLandedTitle* title : kept) EnterLandedTitle(title);
}

CLandedTitle* CTitleDatabase::GetLandedTitle(const std::string& key) const {
    if (!m_landedNames.empty()) {
        const uint32_t hash = HashRegistryName(key);
        const size_t mask = m_landedNames.size() - 1;
        for (size_t i = FirstLandedSlot(hash, mask);; i = (i + 1) & mask) {
            const SLandedName& slot = m_landedNames[i];
            if (!slot.m_title) break;
            if (slot.m_hash == hash && slot.m_title->GetTag() == key) return slot.m_title;
        }
    }
    return GetNullLandedTitle();
}

CLandedTitle* CTitleDatabase::GetLandedTitleByIndex(int32_t index) const {
    if (index < 0 || static_cast<size_t>(index) >= m_landed.size()) return GetNullLandedTitle();
    return m_landed[static_cast<size_t>(index)];
}

void CTitleDatabase::ResetLandedTitles() {
    for (std::vector<CLandedTitle*>& members : m_factionMembers) members.clear();
    for (CLandedTitle* title : m_landed) {
        if (title->IsValid()) title->Reset();
    }
}

void CTitleDatabase::RecomputeDeFactoLieges() {
    for (CLandedTitle* title : m_landed) {
        if (title->GetHolder()->IsValid()) title->RecomputeDeFactoLiege();
    }
}

// ---------------------------------------------------------------------------------------------------------
// Job and minor titles

CJobTitle* CTitleDatabase::GetJobTitle(const std::string& key) const {
    CJobTitle* title = FindInTable(m_jobNames, key);
    return title ? title : GetNullJobTitle();
}

const CCharacterAction* CTitleDatabase::FindJobAction(const std::string& name) const {
    for (const CJobTitle* title : m_job) {
        for (const CCharacterAction* action : title->GetActions())
            if (action && action->GetKey() == name) return action;
    }
    return GetNullCharacterAction();
}

CMinorTitle* CTitleDatabase::GetMinorTitle(const std::string& key) const {
    CMinorTitle* title = FindInTable(m_minorNames, key);
    return title ? title : m_nullMinor;
}

CJobTitle* CTitleDatabase::GetViceroyTitle() const { return m_viceroy; }

CMinorTitle* CTitleDatabase::GetRegentTitle() const { return m_regent; }

// ---------------------------------------------------------------------------------------------------------
// Save block

namespace {

// True when the title writes any statement of its block.
bool HasSaveContent(const CLandedTitle& title) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
        title.WriteFields(writer);
    }
    return bytes.GetSize() > 0;
}

}  // namespace

void CTitleDatabase::WriteFields(CWriter& writer) const {
    // A title without a holder is saved too when it keeps something (laws enacted at the start of the
    // game, relations, a line of succession): a loaded game must find it as it was when it gains one.
    for (const CLandedTitle* title : m_landed) {
        if (title->IsValid() && (title->GetHolder()->IsValid() || HasSaveContent(*title)))
            writer.WriteObject(title->GetTag(), *title);
    }
}

void CTitleDatabase::ReadField(CParser& parser, int /*keyId*/) {
    CLandedTitle* title = GetLandedTitle(parser.GetKeyToken().GetText());
    // A save may hold its titles before its dynasties: the clan title of a generated dynasty not read yet
    // comes with its dynasty, made now (its block reads into it when it comes).
    if (!title->IsValid() && parser.IsValueBlock() && IsWorldBeingRead()) {
        const std::string key = parser.GetKeyToken().GetText();
        const int32_t dynasty = ClanTitleDynastyNumber(key);
        if (dynasty > 0) {
            GetDynastyDatabase()->ReserveReadDynasty(dynasty);
            title = GetLandedTitle(key);
        }
    }
    if (title->IsValid() && parser.IsValueBlock()) {
        parser.ReadObject(*title);
        return;
    }
    // A key that names no title: its value is passed over whole, so that the parser stays in step.
    Log("titledatabase", __LINE__, LOGCAT_ERROR)
        << "Save names unknown landed title " << parser.GetKeyToken().GetText() << ", skipped, in file "
        << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
    parser.SkipValue();
}

void CTitleDatabase::PostRead() {
    if (!IsWorldBeingRead()) LinkAfterRead(std::string());
}

void CTitleDatabase::ForgetReadLinks() {
    for (CLandedTitle* title : m_landed) title->ForgetReadLinks();
}

void CTitleDatabase::LinkAfterRead(const std::string& fileName) {
    for (CLandedTitle* title : m_landed) title->LinkReadCharacters(fileName);
    for (CLandedTitle* title : m_landed) title->LinkReadLiege();
    for (CLandedTitle* title : m_landed) title->ApplyReadVassalOrder(fileName);
    // Every holder's clan is set again from his liege chain; the emperor clans without a relation table
    // get one, and each joins the members of the faction it sides with, in index order.
    for (CLandedTitle* title : m_landed) {
        if (!title->IsValid()) continue;
        CCharacter* holder = title->GetHolder();
        if (holder->IsValid()) holder->SetClan(holder->FindClan());
        if (!title->IsEmperorTier()) continue;
        title->EnsureRelationTable();
        JoinFaction(title);
        // The relations stand as play makes them, their hostages known by now.
        for (const auto& pair : title->GetRelationTable()->GetPairs()) pair.first->PutPartiesInIndexOrder();
    }
}

const std::vector<CLandedTitle*>& CTitleDatabase::GetFactionMembers(int32_t faction) const {
    static const std::vector<CLandedTitle*> none;
    return faction >= 0 && faction < FACTION_COUNT ? m_factionMembers[faction] : none;
}

void CTitleDatabase::JoinFaction(CLandedTitle* clan) {
    CheckNotInParallelPass("a faction's members");
    const int32_t faction = clan->GetRelationTable()->GetFaction();
    if (faction < 0 || faction >= FACTION_COUNT) return;
    std::vector<CLandedTitle*>& members = m_factionMembers[faction];
    if (std::find(members.begin(), members.end(), clan) != members.end()) return;
    if (clan->GetHolder()->GetReligiousFaction() == faction) {
        members.insert(members.begin(), clan);
    } else {
        members.push_back(clan);
    }
}

void CTitleDatabase::LeaveFactions(const CLandedTitle* clan) {
    CheckNotInParallelPass("a faction's members");
    for (std::vector<CLandedTitle*>& members : m_factionMembers)
        members.erase(std::remove(members.begin(), members.end(), clan), members.end());
}

CTitleDatabase* GetTitleDatabase() {
    return CreateOnce(g_titleDatabase, [] { return new CTitleDatabase(); });
}

void DestroyTitleDatabase() { DestroyOnce(g_titleDatabase); }

CMinorTitle* GetNullMinorTitle() { return GetTitleDatabase()->GetNullMinorTitle(); }
