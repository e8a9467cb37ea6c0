// CDiplomaticRelation: the record between two clans and its save block; the shared default relation.
#include "source/military/diplomaticrelation.h"

#include <atomic>
#include <string>
#include <utility>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"

namespace {

// Made at start-up, or at its first use, which may come from several threads of a parallel pass at once
// (the AI records' rebuild reads relations): made once, see CreateOnce.
std::atomic<CDiplomaticRelation*> g_defaultRelation{nullptr};

// The unset date: raw hour 0, far before any date of play.
constexpr CDate UNSET_DATE(0);

}  // namespace

CDiplomaticRelation::CDiplomaticRelation() { Reset(); }

CDiplomaticRelation::~CDiplomaticRelation() {
    // A relation read from a save and dropped before its hostages are looked up leaves no slot behind.
    if (IsWorldBeingRead()) ForgetPendingCharacterReferencesIn(this, sizeof(*this));
}

void CDiplomaticRelation::Reset() {
    m_war = nullptr;
    m_truce = UNSET_DATE;
    m_alliance = false;
    m_fightingWarTogether = false;
    m_negotiationRights = UNSET_DATE;
    m_firstNegotiates = false;
    m_secondNegotiates = false;
    m_first = GetNullLandedTitle();
    m_second = GetNullLandedTitle();
    m_firstHostage = GetNullCharacter();
    m_firstHostageEnd = UNSET_DATE;
    m_secondHostage = GetNullCharacter();
    m_secondHostageEnd = UNSET_DATE;
}

void CDiplomaticRelation::SetParties(CLandedTitle* first, CLandedTitle* second) {
    m_first = first ? first : GetNullLandedTitle();
    m_second = second ? second : GetNullLandedTitle();
}

void CDiplomaticRelation::PutPartiesInIndexOrder() {
    if (m_first->GetIndex() <= m_second->GetIndex()) return;
    std::swap(m_first, m_second);
    std::swap(m_firstNegotiates, m_secondNegotiates);
    std::swap(m_firstHostage, m_secondHostage);
    std::swap(m_firstHostageEnd, m_secondHostageEnd);
}

void CDiplomaticRelation::SetWar(CWar* war) {
    // The in-game screen's relations-changed flag is raised here once the interface state exists.
    m_war = war;
}

bool CDiplomaticRelation::HasTruce() const { return !HasWar() && GetWorldDate() < m_truce; }

CLandedTitle* CDiplomaticRelation::GetNegotiator() const {
    if (!(GetWorldDate() < m_negotiationRights)) return GetNullLandedTitle();
    if (m_firstNegotiates) return m_first;
    if (m_secondNegotiates) return m_second;
    return GetNullLandedTitle();
}

void CDiplomaticRelation::SetNegotiationRights(const CLandedTitle* title) {
    m_firstNegotiates = title == m_first;
    m_secondNegotiates = !m_firstNegotiates && title == m_second;
    if (!m_firstNegotiates && !m_secondNegotiates) {
        m_negotiationRights = CDate();
        return;
    }
    m_negotiationRights = GetWorldDate();
    m_negotiationRights.AddMonths(NDefines::NDiplomacy::NEGOTIATION_RIGHTS_MONTHS);
}

CCharacter* CDiplomaticRelation::GetHostage(const CLandedTitle* title) const {
    if (title == m_first) return m_firstHostage;
    if (title == m_second) return m_secondHostage;
    return GetNullCharacter();
}

const CDate& CDiplomaticRelation::GetHostageEndFor(const CLandedTitle* title) const {
    return title == m_first ? m_firstHostageEnd : m_secondHostageEnd;
}

void CDiplomaticRelation::SetHostage(CCharacter* hostage, CDate end, const CLandedTitle* title) {
    // The shared relation of pairs without a record (a party without a relation table) keeps no stay: it
    // answers for every such pair.
    if (!IsReal()) return;
    if (!hostage) hostage = GetNullCharacter();
    const bool first = title == m_first;
    // A hostage replaced by another goes home first.
    CCharacter* present = first ? m_firstHostage : m_secondHostage;
    if (hostage->IsValid() && present->IsValid() && present != hostage) present->ReturnHostage();
    (first ? m_firstHostage : m_secondHostage) = hostage;
    (first ? m_firstHostageEnd : m_secondHostageEnd) = end;
}

bool CDiplomaticRelation::HasActiveTerms() const {
    return HasTruce() || HasWar() || m_firstNegotiates || m_secondNegotiates || m_firstHostage->IsValid() ||
           m_secondHostage->IsValid();
}

void CDiplomaticRelation::Dissolve() {
    // The hostages go home while both clans' tables still hold the relation, so that they find it.
    for (CCharacter* hostage : {m_firstHostage, m_secondHostage}) {
        if (hostage->IsValid()) hostage->ReturnHostage();
    }
    if (m_war) {
        CWar* war = m_war;
        if (war->GetAttackers().Contains(m_first)) {
            war->RemoveAttacker(m_first);
            war->RemoveDefender(m_second);
        } else {
            war->RemoveDefender(m_first);
            war->RemoveAttacker(m_second);
        }
    }
    Reset();
}

// ---- Save block ----

namespace {

const CDiplomaticRelation& Self(const CPersistent& record) {
    return static_cast<const CDiplomaticRelation&>(record);
}

// A party by its tag, read as an index into the landed titles or a title key. A filled record names the
// clan of the character named.
template <CLandedTitle* CDiplomaticRelation::*Member>
constexpr SRecordHandlers PartyHandlers() {
    struct SPartyHandlers {
        static void Read(CParser& p, CDiplomaticRelation& r) {
            std::string value;
            r.*Member = ReadLandedTitleReference(p, value);
        }
        static void Write(CWriter& w, int key, const CDiplomaticRelation& r) {
            w.WriteString(key, (r.*Member)->GetTag());
        }
        static void Fill(CDiplomaticRelation& r, const CId& reference) {
            r.*Member = GetCharacterById(reference)->GetClan();
        }
    };
    return RecordHandlers<SPartyHandlers>();
}

// A hostage: he may come later in the save than the title that holds the relation, so the slot is
// filled once every character is read (the null character when the save holds no such character).
template <CCharacter* CDiplomaticRelation::*Member>
constexpr SRecordHandlers HostageHandlers() {
    struct SHostageHandlers {
        static void Read(CParser& p, CDiplomaticRelation& r) {
            ReadPendingCharacterReference(p, &(r.*Member), GetNullCharacter());
        }
        static void Write(CWriter& w, int key, const CDiplomaticRelation& r) {
            w.WriteId(key, (r.*Member)->GetId());
        }
        static void Fill(CDiplomaticRelation& r, const CId& reference) {
            r.*Member = GetCharacterById(reference);
        }
    };
    return RecordHandlers<SHostageHandlers>();
}
template <CCharacter* CDiplomaticRelation::*Member>
bool WhenHostage(const CPersistent& record) {
    return (Self(record).*Member)->IsValid();
}

const CRecordRegistration DIPLOMATIC_RELATION_RECORD({"diplomatic relation", &CDiplomaticRelation::Table,
                                                      &MakeRecord<CDiplomaticRelation>});

}  // namespace

SRecordTable CDiplomaticRelation::Table() {
    typedef CDiplomaticRelation R;
    static constexpr SRecordField FIELDS[] = {
        RecordField<&R::m_truce>(TOKEN_TRUCE,
                                 [](const CPersistent& r) { return Self(r).m_truce.GetRaw() != 0; }),
        RecordField<&R::m_alliance>(TOKEN_ALLIANCE, &WhenSet<&R::m_alliance>),
        RecordField<&R::m_fightingWarTogether>(TOKEN_FIGHTING_WAR_TOGETHER,
                                               &WhenSet<&R::m_fightingWarTogether>),
        RecordField<&R::m_negotiationRights>(
            TOKEN_NEGOTIATION_RIGHTS,
            [](const CPersistent& r) { return Self(r).m_firstNegotiates || Self(r).m_secondNegotiates; }),
        RecordField<&R::m_firstNegotiates>(TOKEN_FIRST_NEGOTIATES, &WhenSet<&R::m_firstNegotiates>),
        RecordField<&R::m_secondNegotiates>(TOKEN_SECOND_NEGOTIATES, &WhenSet<&R::m_secondNegotiates>),
        RecordCustom(TOKEN_FIRST, RECORD_FORM_VALUE, PartyHandlers<&R::m_first>()),
        RecordCustom(TOKEN_SECOND, RECORD_FORM_VALUE, PartyHandlers<&R::m_second>()),
        RecordCustom(TOKEN_FIRST_HOSTAGE, RECORD_FORM_ANY, HostageHandlers<&R::m_firstHostage>(),
                     &WhenHostage<&R::m_firstHostage>),
        RecordField<&R::m_firstHostageEnd>(TOKEN_FIRST_HOSTAGE_END, &WhenHostage<&R::m_firstHostage>),
        RecordCustom(TOKEN_SECOND_HOSTAGE, RECORD_FORM_ANY, HostageHandlers<&R::m_secondHostage>(),
                     &WhenHostage<&R::m_secondHostage>),
        RecordField<&R::m_secondHostageEnd>(TOKEN_SECOND_HOSTAGE_END, &WhenHostage<&R::m_secondHostage>),
    };
    return RecordTable(FIELDS);
}

void CDiplomaticRelation::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

bool CDiplomaticRelation::HasContent() const {
    // Every field but the parties is written only when set.
    const SRecordTable table = Table();
    for (size_t i = 0; i < table.count; ++i) {
        if (table.fields[i].writtenWhen && table.fields[i].writtenWhen(*this)) return true;
    }
    return false;
}

void CDiplomaticRelation::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CDiplomaticRelation>()))
        CPersistent::ReadField(parser, keyId);
}

void CDiplomaticRelation::PostRead() {
    // A relation needs real parties; the reader drops one that entered no table. A clan's relation with
    // itself is kept: a hostage whose cached clan is the one that takes him is recorded there.
    if (!m_first->IsValid() || !m_second->IsValid()) return;
    m_first->EnsureRelationTable();
    m_second->EnsureRelationTable();
    if (m_first->GetRelationTable()->IsReal()) m_first->GetRelationTable()->AddPair(this, m_second);
    if (m_second->GetRelationTable()->IsReal()) m_second->GetRelationTable()->AddPair(this, m_first);
}

CDiplomaticRelation* CDiplomaticRelation::GetDefault() {
    CreateDefault();
    return g_defaultRelation.load(std::memory_order_acquire);
}

void CDiplomaticRelation::CreateDefault() {
    CreateOnce(g_defaultRelation, [] { return new CDefaultDiplomaticRelation(); });
}

void CDiplomaticRelation::DestroyDefault() { DestroyOnce(g_defaultRelation); }
