// CDiplomaticRelation: the record between two clans and its save block; the shared default relation.
#include "source/military/diplomaticrelation.h"

#include <string>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/worldcontext.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"

namespace {

CDiplomaticRelation* g_defaultRelation = nullptr;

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

bool CDiplomaticRelation::WriteRelation(CWriter* writer) const {
    bool content = false;
    auto date = [&](int key, CDate value) {
        if (writer) writer->WriteString(key, value.ToString());
        content = true;
    };
    auto flag = [&](int key) {
        if (writer) writer->WriteBool(key, true);
        content = true;
    };
    if (m_truce.GetRaw() != 0) date(TOKEN_TRUCE, m_truce);
    if (m_alliance) flag(TOKEN_ALLIANCE);
    if (m_fightingWarTogether) flag(TOKEN_FIGHTING_WAR_TOGETHER);
    if (m_firstNegotiates || m_secondNegotiates) date(TOKEN_NEGOTIATION_RIGHTS, m_negotiationRights);
    if (m_firstNegotiates) flag(TOKEN_FIRST_NEGOTIATES);
    if (m_secondNegotiates) flag(TOKEN_SECOND_NEGOTIATES);
    if (writer) {
        writer->WriteString(TOKEN_FIRST, m_first->GetTag());
        writer->WriteString(TOKEN_SECOND, m_second->GetTag());
    }
    if (m_firstHostage->IsValid()) {
        if (writer) writer->WriteId(TOKEN_FIRST_HOSTAGE, m_firstHostage->GetId());
        date(TOKEN_FIRST_HOSTAGE_END, m_firstHostageEnd);
    }
    if (m_secondHostage->IsValid()) {
        if (writer) writer->WriteId(TOKEN_SECOND_HOSTAGE, m_secondHostage->GetId());
        date(TOKEN_SECOND_HOSTAGE_END, m_secondHostageEnd);
    }
    return content;
}

void CDiplomaticRelation::WriteFields(CWriter& writer) const { WriteRelation(&writer); }

bool CDiplomaticRelation::HasContent() const { return WriteRelation(nullptr); }

void CDiplomaticRelation::ReadParty(CParser& parser) {
    std::string value;
    CLandedTitle* title = ReadLandedTitleReference(parser, value);
    (parser.GetKeyId() == TOKEN_FIRST ? m_first : m_second) = title;
}

void CDiplomaticRelation::ReadHostage(CParser& parser) {
    // The hostage may come later in the save than the title that holds the relation: the slot is filled
    // once every character is read (nobody when the save holds no such character).
    const bool first = parser.GetKeyId() == TOKEN_FIRST_HOSTAGE;
    ReadPendingCharacterReference(parser, first ? &m_firstHostage : &m_secondHostage, GetNullCharacter());
}

void CDiplomaticRelation::ReadField(CParser& parser, int keyId) {
    typedef CDiplomaticRelation R;
    static const CKeyTable<R> KEYS(
        {{TOKEN_ALLIANCE, KEY_VALUE, [](R& r, CParser& p) { p.ReadBool(r.m_alliance); }},
         {TOKEN_FIGHTING_WAR_TOGETHER, KEY_VALUE,
          [](R& r, CParser& p) { p.ReadBool(r.m_fightingWarTogether); }},
         {TOKEN_FIRST_NEGOTIATES, KEY_VALUE, [](R& r, CParser& p) { p.ReadBool(r.m_firstNegotiates); }},
         {TOKEN_SECOND_NEGOTIATES, KEY_VALUE, [](R& r, CParser& p) { p.ReadBool(r.m_secondNegotiates); }},
         {TOKEN_TRUCE, KEY_VALUE, [](R& r, CParser& p) { p.ReadDate(r.m_truce); }},
         {TOKEN_NEGOTIATION_RIGHTS, KEY_VALUE, [](R& r, CParser& p) { p.ReadDate(r.m_negotiationRights); }},
         {TOKEN_FIRST_HOSTAGE_END, KEY_VALUE, [](R& r, CParser& p) { p.ReadDate(r.m_firstHostageEnd); }},
         {TOKEN_SECOND_HOSTAGE_END, KEY_VALUE, [](R& r, CParser& p) { p.ReadDate(r.m_secondHostageEnd); }},
         {TOKEN_FIRST, KEY_VALUE, &R::ReadParty},
         {TOKEN_SECOND, KEY_VALUE, &R::ReadParty},
         {TOKEN_FIRST_HOSTAGE, KEY_ANY, &R::ReadHostage},
         {TOKEN_SECOND_HOSTAGE, KEY_ANY, &R::ReadHostage}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CDiplomaticRelation::PostRead() {
    // A relation needs two distinct real parties; the reader drops one that entered no table.
    if (!m_first->IsValid() || !m_second->IsValid() || m_first == m_second) return;
    m_first->EnsureRelationTable();
    m_second->EnsureRelationTable();
    if (m_first->GetRelationTable()->IsReal()) m_first->GetRelationTable()->AddPair(this, m_second);
    if (m_second->GetRelationTable()->IsReal()) m_second->GetRelationTable()->AddPair(this, m_first);
}

CDiplomaticRelation* CDiplomaticRelation::GetDefault() {
    CreateDefault();
    return g_defaultRelation;
}

void CDiplomaticRelation::CreateDefault() {
    if (!g_defaultRelation) g_defaultRelation = new CDefaultDiplomaticRelation();
}

void CDiplomaticRelation::DestroyDefault() {
    delete g_defaultRelation;
    g_defaultRelation = nullptr;
}
