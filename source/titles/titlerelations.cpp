// CTitleRelations: a clan's relation table; the shared empty table; the landed title's relation members.
#include "source/titles/titlerelations.h"

#include <algorithm>
#include <atomic>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

namespace {

std::atomic<CTitleRelations*> g_emptyTable{nullptr};

// The landed title at the index; the null landed title outside the list.
CLandedTitle* TitleAt(int32_t index) { return GetTitleDatabase()->GetLandedTitleByIndex(index); }

}  // namespace

CTitleRelations::CTitleRelations(CLandedTitle* owner) : m_owner(owner) {}

CTitleRelations::~CTitleRelations() {
    // The relations go with the table; the opponents keep no pair that points at them.
    while (!m_pairs.empty()) delete PopLastPair().first;
}

std::vector<std::pair<CDiplomaticRelation*, int32_t>>::const_iterator CTitleRelations::LowerBound(
    int32_t index) const {
    return std::lower_bound(m_pairs.begin(), m_pairs.end(), index,
                            [](const std::pair<CDiplomaticRelation*, int32_t>& pair, int32_t value) {
                                return pair.second < value;
                            });
}

CDiplomaticRelation* CTitleRelations::GetRelationWith(const CLandedTitle* title) const {
    auto found = LowerBound(title->GetIndex());
    if (found != m_pairs.end() && found->second == title->GetIndex()) return found->first;
    return CDiplomaticRelation::GetDefault();
}

CDiplomaticRelation* CTitleRelations::GetOrCreateRelation(CLandedTitle* title) {
    CDiplomaticRelation* relation = GetRelationWith(title);
    if (relation->IsReal()) return relation;
    relation = new CDiplomaticRelation();
    // The parties stand in index order, whichever side asks first: a relation without content is not
    // saved, so a loaded game makes it again, maybe from the other side, and must make the same record.
    if (title->GetIndex() < m_owner->GetIndex()) {
        relation->SetParties(title, m_owner);
    } else {
        relation->SetParties(m_owner, title);
    }
    AddPair(relation, title);
    CTitleRelations* other = title->GetRelationTable();
    if (other->IsReal()) other->AddPair(relation, m_owner);
    return relation;
}

void CTitleRelations::AddPair(CDiplomaticRelation* relation, const CLandedTitle* title) {
    const int32_t index = title->GetIndex();
    auto place = LowerBound(index);
    if (place != m_pairs.end() && place->second == index) return;
    m_pairs.insert(place, {relation, index});
}

void CTitleRelations::RemovePair(const CLandedTitle* title) {
    auto found = LowerBound(title->GetIndex());
    if (found != m_pairs.end() && found->second == title->GetIndex()) m_pairs.erase(found);
}

bool CTitleRelations::IsEnemy(const CLandedTitle* title) const {
    return std::find(m_enemies.begin(), m_enemies.end(), title) != m_enemies.end();
}

int32_t CTitleRelations::CountOpponentHostages() const {
    int32_t count = 0;
    for (const auto& pair : m_pairs) {
        if (pair.first->GetHostage(TitleAt(pair.second))->IsValid()) ++count;
    }
    return count;
}

void CTitleRelations::RebuildEnemies() {
    const bool hadEnemies = !m_enemies.empty();
    m_enemies.clear();
    for (const auto& pair : m_pairs) {
        if (pair.first->HasWar()) m_enemies.push_back(TitleAt(pair.second));
    }
    // A clan leader at peace has a modifier of his own: his totals follow when peace comes or goes.
    if (hadEnemies != !m_enemies.empty()) {
        CCharacter* holder = m_owner->GetHolder();
        if (holder->IsValid()) holder->MarkModifiersDirty();
    }
    // Leaving the faction when the holder no longer favours it (with its grace of up to four rebuilds
    // while his modifiers wait) comes with the factions and the religion relations of characters.
    m_graceCounter = 0;
}

std::pair<CDiplomaticRelation*, CLandedTitle*> CTitleRelations::PopLastPair() {
    const std::pair<CDiplomaticRelation*, int32_t> last = m_pairs.back();
    m_pairs.pop_back();
    CLandedTitle* opponent = TitleAt(last.second);
    if (opponent == m_owner) return {last.first, nullptr};
    opponent->GetRelationTable()->RemovePair(m_owner);
    return {last.first, opponent};
}

void CTitleRelations::ClearAll() {
    while (!m_pairs.empty()) {
        CDiplomaticRelation* relation = m_pairs.back().first;
        // Dissolved while both tables still hold it, so that the war's parties leave in step.
        relation->Dissolve();
        CLandedTitle* opponent = PopLastPair().second;
        if (opponent) opponent->GetRelationTable()->RebuildEnemies();
        delete relation;
    }
    m_enemies.clear();
    // The owner leaves the member lists of every faction here once the factions exist.
}

// ---- The shared empty table ----

CEmptyTitleRelations::CEmptyTitleRelations() : CTitleRelations(GetNullLandedTitle()) {}

CDiplomaticRelation* CEmptyTitleRelations::GetOrCreateRelation(CLandedTitle* /*title*/) {
    return CDiplomaticRelation::GetDefault();
}

CTitleRelations* GetEmptyTitleRelations() {
    return CreateOnce(g_emptyTable, [] { return new CEmptyTitleRelations(); });
}

void DestroyEmptyTitleRelations() { DestroyOnce(g_emptyTable); }

void STitleRelationsDeleter::operator()(CTitleRelations* table) const { delete table; }

CLandedTitle* ReadLandedTitleReference(CParser& parser, std::string& value) {
    if (!parser.ReadString(value)) return GetNullLandedTitle();
    const int index = parser.GetValueToken().GetInt();
    return index >= 1 ? GetTitleDatabase()->GetLandedTitleByIndex(index)
                      : GetTitleDatabase()->GetLandedTitle(value);
}

// ---- The landed title's relation members ----

CTitleRelations* CLandedTitle::GetRelationTable() const {
    return m_relations ? m_relations.get() : GetEmptyTitleRelations();
}

void CLandedTitle::EnsureRelationTable() {
    if (m_tier == TIER_EMPEROR && !m_relations && IsValid()) m_relations.reset(new CTitleRelations(this));
}

CDiplomaticRelation* CLandedTitle::GetRelationWith(const CLandedTitle* title) const {
    return GetRelationTable()->GetRelationWith(title);
}

CDiplomaticRelation* CLandedTitle::GetOrCreateRelationWith(CLandedTitle* title) {
    EnsureRelationTable();
    title->EnsureRelationTable();
    return GetRelationTable()->GetOrCreateRelation(title);
}

void CLandedTitle::RefreshEnemies() {
    if (m_tier != TIER_EMPEROR) return;
    EnsureRelationTable();
    GetRelationTable()->RebuildEnemies();
}

bool CLandedTitle::HasEnemies() const { return m_relations && m_relations->HasEnemies(); }

void CLandedTitle::DestroyRelationTable() {
    if (!m_relations) return;
    GetTitleDatabase()->LeaveFactions(this);
    // The AI watchers bound to the holder are detached and deleted here once the AI objects exist.
    m_relations->ClearAll();
    m_relations.reset();
}

void CLandedTitle::ReadFaction(CParser& parser) {
    int32_t faction = CTitleRelations::NO_FACTION;
    if (!parser.ReadInt(faction)) return;
    EnsureRelationTable();
    // The clan joins its faction's member list here once the factions exist.
    if (m_relations) m_relations->SetFaction(faction);
}

void CLandedTitle::ReadRelation(CParser& parser) {
    if (!parser.ExpectBlockValue()) return;
    CDiplomaticRelation* relation = new CDiplomaticRelation();
    parser.ReadObject(*relation);
    // A relation enters its parties' tables as it is read; one that found no table (parties that are no
    // clans, a block with errors, a pair given twice) is dropped.
    if (relation->GetFirst()->GetRelationWith(relation->GetSecond()) != relation &&
        relation->GetSecond()->GetRelationWith(relation->GetFirst()) != relation) {
        Log("titlerelations", __LINE__, LOGCAT_ERROR)
            << "Relation of " << GetTag() << " between " << relation->GetFirst()->GetTag() << " and "
            << relation->GetSecond()->GetTag() << " dropped in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        delete relation;
    }
}
