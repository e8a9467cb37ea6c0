// CCharacter: lieges, clans and clan membership: changing liege, joining, leaving and forming clans, and
// the end of a civil war.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/objective.h"
#include "source/characters/objectivetype.h"
#include "source/characters/playermessage.h"
#include "source/map/province.h"
#include "source/military/war.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// A liege chain or family tree that loops (bad data) is followed this far at most.
constexpr int32_t MAX_CHAIN_STEPS = 4096;
constexpr int32_t MAX_FAMILY_DEPTH = 64;

// The rows of the interaction cost table that the clan moves pay from.
int32_t InteractionRow(const char* name) {
    for (int32_t row = 0; row < NDefines::INTERACTION_COUNT; ++row) {
        if (std::string(NDefines::INTERACTION_NAMES[row]) == name) return row;
    }
    return -1;
}

CFixedPoint HonorCost(const char* interaction) {
    return NDefines::GetInteractionCost(InteractionRow(interaction), NDefines::COST_HONOR_BASE);
}

// A failed condition's line: the failed mark around the colour reset, the localised text, a line break.
void AppendFailure(std::string* failures, const std::string& text) {
    if (failures) *failures += FormatConditionMark(false, "\xA7!") + text + "\n";
}

// The strength condition: the part's share of the whole, in thousandths truncated toward zero, above
// the define. A whole of 0 never blocks.
bool ShareAbove(CFixedPoint part, CFixedPoint whole, CFixedPoint required) {
    if (whole.GetRaw() == 0) return true;
    const int64_t share = static_cast<int64_t>(part.GetRaw()) * 1000 / whole.GetRaw();
    return share > required.GetRaw();
}

std::string TroopFailureText(CFixedPoint required) {
    CInternationalizedText text("NO_TROOP_BREAKS");
    text.AddString("VAL", FixedToStringDecimals(required * CFixedPoint(100), 0));
    return text.GetString(GetLocalizationContext());
}

// The failed conditions of a clan test: with a text every failure appends its line and the test goes
// on; without one the first failure ends it.
class CConditionLines {
public:
    explicit CConditionLines(std::string* failures) : m_failures(failures) {}
    // Records a failed condition; true while the test goes on.
    bool Fail(const std::string& text) {
        AppendFailure(m_failures, text);
        m_passed = false;
        return m_failures != nullptr;
    }
    bool FailKey(const char* key) { return Fail(LocalizeKey(key)); }
    bool Passed() const { return m_passed; }

    // The two conditions of breaking away that joining and forming share: no descendant of the leader
    // through his sons, and a strength share above the define. False when the test ends.
    bool CheckBreakAway(const CCharacter* head, const CCharacter* character, CFixedPoint own,
                        CFixedPoint leaders, CFixedPoint required, bool plotStrongEnough = false) {
        if (CCharacter::IsDescendantThroughSons(head, character) && !FailKey("NO_DECENDANT_BREAKS"))
            return false;
        return ShareAbove(own, leaders, required) || plotStrongEnough || Fail(TroopFailureText(required));
    }

private:
    std::string* m_failures;
    bool m_passed = true;
};

// Gives the title to the character as the clan moves do: no notification, not inherited, lieges
// recomputed, the old holder's own clan leader and liege.
void GiveClanTitle(CLandedTitle* title, CCharacter* holder) { title->SetHolder(holder, false, false, true); }

void VacateClanTitle(CLandedTitle* title) {
    title->SetHolder(GetNullCharacter(), false, false, true);
    title->ClearCandidates();
}

// Every member of the dynasty, living list first, takes the other dynasty.
void MoveAllMembers(CDynasty* from, CDynasty* to) {
    for (const std::vector<CCharacter*>* list : {&from->GetLivingList(), &from->GetDeadList()}) {
        // A copy: each member leaves the list he stands in.
        const std::vector<CCharacter*> members = *list;
        for (CCharacter* member : members) member->SetDynasty(to, to->GetId(), true);
    }
}

// The realm of a character who passed into the clan of his civil-war counterpart takes that clan's
// dynasty: he, his courtiers of the old dynasty, then each direct vassal in turn.
void TransferRealmDynasty(CCharacter* character, CDynasty* from, CDynasty* to, int32_t depth) {
    if (depth > MAX_FAMILY_DEPTH) return;
    if (character->GetDynasty() == from) character->SetDynasty(to, to->GetId(), true);
    for (CCharacter* courtier : character->GetDemesne().GetCourtiers()) {
        if (courtier->GetDynasty() == from) courtier->SetDynasty(to, to->GetId(), true);
    }
    // A copy: a vassal list is not changed here, but it is walked while others are.
    const std::vector<CCharacter*> vassals = character->GetDemesne().GetVassals();
    for (CCharacter* vassal : vassals) TransferRealmDynasty(vassal, from, to, depth + 1);
}

void MoveSonsRecursive(CCharacter* leader, CCharacter* father, int32_t depth) {
    if (depth > MAX_FAMILY_DEPTH) return;
    for (CCharacter* son : father->GetChildren()) {
        if (son->IsFemale() || son->GetClan()->GetHolder() == leader) continue;
        CCharacter::ChangeLiege(son, leader->IsValid() ? leader : son);
        MoveSonsRecursive(leader, son, depth + 1);
    }
}

// The wars of the split-off clan go on as wars of the reunited clan: one war of the clan title against
// each enemy, starting today. The enemies are a copy: linking a war rebuilds enemy lists.
void ContinueWars(CLandedTitle* clanTitle, std::vector<CLandedTitle*> enemies) {
    CWorldLists* context = GetWorldLists();
    const CDate today = GetWorldDate();
    for (CLandedTitle* enemy : enemies) {
        auto war = std::make_unique<CWar>();
        war->AddAttacker(clanTitle, true);
        war->AddDefender(enemy, true);
        war->SetStartDate(today);
        war->SetActionDate(today);
        // The war's name comes with the naming of wars.
        CWar* added = context ? context->AddWar(std::move(war)) : nullptr;
        // Only a war the world keeps is linked, so that no relation points at a dropped war.
        if (added) added->LinkRelations();
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// Lieges

void CCharacter::ChangeLiege(CCharacter* character, CCharacter* liege) {
    CCharacter* oldLiege = character->GetLiege();
    CCharacter* oldTop = character->GetTopLiegeByTier();
    if (oldLiege == character && liege == character) return;
    CLandedTitle* liegePrimary = liege->GetDemesne().GetPrimaryTitle();
    CLandedTitle* primary = character->GetDemesne().GetPrimaryTitle();
    const bool emperor = primary->IsValid() && primary->GetTier() == CLandedTitle::TIER_EMPEROR;

    if (emperor) {
        // A copy: each move takes a title out of the vassal list.
        const std::vector<CLandedTitle*> vassals = primary->GetDeFactoVassals();
        for (CLandedTitle* vassal : vassals) {
            if (!vassal->IsValid() || vassal->GetTier() != CLandedTitle::TIER_KING) continue;
            CCharacter* holder = vassal->GetHolder();
            if (!holder->IsValid() || holder == character) continue;
            ChangeLiege(holder, liege->IsValid() ? liege : holder);
        }
    }

    if (primary->IsValid() && primary->GetTier() == CLandedTitle::TIER_KING) {
        primary->SetDeFactoLiege(liegePrimary);
    } else {
        // A copy: a change of liege does not change the held titles, but the list is walked while the
        // links around it change.
        std::vector<CLandedTitle*> held;
        for (CLandedTitle* title : character->GetDemesne().GetTitles()) held.push_back(title);
        for (CLandedTitle* title : held) {
            if (title == liegePrimary) continue;
            CLandedTitle* deJure = title->GetDeJureLiege();
            if (deJure->IsValid() && liege->GetDemesne().HoldsTitle(deJure)) {
                title->SetDeFactoLiege(deJure);
            } else if (title->GetTier() != CLandedTitle::TIER_EMPEROR) {
                title->SetDeFactoLiege(liegePrimary);
            }
        }
    }

    if (emperor) primary->SetHolder(GetNullCharacter(), false, false, true);

    CCharacter* newTop = character->FindClan()->GetHolder();
    if (newTop->IsValid()) newTop->GetDemesne().RebuildRealmVassals();
    if (oldTop != newTop && oldTop != character && oldTop->IsValid())
        oldTop->GetDemesne().RebuildRealmVassals();

    CDynasty* from = character->GetDynasty();
    CDynasty* counterpart = from->GetCivilWarDynasty();
    if (counterpart->IsValid() && newTop->IsValid() && counterpart == newTop->GetDynasty())
        TransferRealmDynasty(character, from, counterpart, 0);
}

void CCharacter::SetLiege(CCharacter* liege) { ChangeLiege(this, liege && liege->IsValid() ? liege : this); }

CLandedTitle* CCharacter::FindKingClanTitle() const {
    CLandedTitle* title = m_demesne.GetPrimaryTitle();
    const CCharacter* current = this;
    for (int32_t steps = 0; steps < MAX_CHAIN_STEPS; ++steps) {
        if (!current->IsValid()) return title;
        if (title->GetTier() == CLandedTitle::TIER_KING) return title;
        if (title->GetTier() == CLandedTitle::TIER_EMPEROR) return current->GetDynasty()->GetKingClanTitle();
        const CCharacter* next;
        if (current->HoldsTitles() && !current->m_court.IsLandlessForLiege()) {
            next = current->m_demesne.GetPrimaryTitle()->GetLiegeTitle()->GetHolder();
            if (!next->IsValid()) return GetNullLandedTitle();
        } else {
            next = current->m_employer ? current->m_employer : current;
        }
        if (next == current) return GetNullLandedTitle();
        current = next;
        title = current->m_demesne.GetPrimaryTitle();
    }
    return GetNullLandedTitle();
}

// ---------------------------------------------------------------------------------------------------------
// Joining and leaving clans

void CCharacter::JoinClanOf(CCharacter* leader) {
    if (!leader->IsClanLeader() || FindKingClanTitle() == leader->FindKingClanTitle()) return;
    ChangeLiege(this, leader->IsValid() ? leader : this);
    MoveSonsUnder(leader, this);
}

void CCharacter::MoveSonsUnder(CCharacter* leader, CCharacter* father) {
    MoveSonsRecursive(leader, father, 0);
}

bool CCharacter::CanJoinClan(std::string* failures, const CCharacter* leader) const {
    const CCharacter* head = GetClan()->GetHolder();
    CConditionLines lines(failures);
    if (GetClan() == leader->GetClan() && !lines.FailKey("ALLREADY_IN_CLAN")) return false;
    if (leader->GetClan()->GetHolder() != leader && !lines.FailKey("NOT_THE_LEADER_OF_CLAN")) return false;
    // The demesnes alone are compared.
    if (!lines.CheckBreakAway(head, this, CalcDemesneTroops(), head->CalcDemesneTroops(),
                              NDefines::NCharacter::SWITCH_CLAN_FORCE_REQ))
        return false;
    return lines.Passed();
}

bool CCharacter::CanFormClan(std::string* failures) const {
    const CCharacter* head = GetClan()->GetHolder();
    CConditionLines lines(failures);
    if (head == this && !lines.FailKey("ALLREADY_CLAN_LEADER")) return false;
    // Only a direct vassal or a courtier of the leader may break away.
    if (GetLiege() != head && !lines.FailKey("NO_LIEGE_BREAK")) return false;
    // The whole realms are compared, his own a part of the leader's. A plot to form a clan whose
    // progress is above the define passes as well.
    const CFixedPoint required = NDefines::NCharacter::NEW_CLAN_FORCE_REQ;
    const bool plotStrongEnough = m_ambition && m_ambition->GetType().GetKind() == OBJECTIVE_FORM_CLAN &&
                                  m_ambition->GetProgress() > required;
    if (!lines.CheckBreakAway(head, this, CalcRealmTroops(), head->CalcRealmTroops(), required,
                              plotStrongEnough))
        return false;
    if (!(m_honor > head->m_honor) && !lines.FailKey("NO_HONOR_BREAKS")) return false;
    // A rebel never passes, without a line of his own.
    return lines.Passed() && !m_rebel;
}

void CCharacter::LeaveClan(CCharacter* other, LeaveClanOptions options,
                           std::vector<std::pair<std::string, std::string>>* textParameters) {
    const bool ask = options.Has(LEAVE_CLAN_ASK);
    CCharacter* joiner = ask ? other : this;
    CCharacter* target = ask ? this : other;
    if (!joiner->CanJoinClan(nullptr, target)) return;

    const CFixedPoint honorCost = GetJoinClanHonorCost(other, ask);
    CCharacter* oldLiege = joiner->GetLiege();
    const std::string oldClan = joiner->GetClan()->GetHolder()->GetDynasty()->GetNameText();

    joiner->JoinClanOf(target);
    if (textParameters) textParameters->emplace_back("OLDCLAN", oldClan);

    // The joiner pays, whichever side asked.
    if (options.Has(LEAVE_CLAN_PAY_HONOR)) joiner->AddHonor(-honorCost);

    // The message to the old liege's player comes with the interface's messages; until then a log line.
    if (oldLiege->IsValid() && joiner->IsValid()) {
        const CCharacter* oldHead = oldLiege->GetClan()->GetHolder();
        const CCharacter* player = oldLiege->IsHuman() ? oldLiege : oldHead->IsHuman() ? oldHead : nullptr;
        if (player) {
            Log("characterclans", __LINE__, LOGCAT_GAME)
                << "LEAVE_CLAN_LIEGE: " << joiner->GetFullName() << " left " << oldLiege->GetFullName()
                << " for the clan of " << target->GetFullName() << " (player " << player->GetId().GetId()
                << ")" << std::endl;
            CTextParameterList parameters;
            parameters.Append("NAME", joiner->GetFullName());
            parameters.Append("LIEGE", oldLiege->GetFullName());
            parameters.Append("CLAN", target->GetFullName());
            RaiseMessage("LEAVE_CLAN_LIEGE", parameters, joiner, nullptr, player);
        }
    }
}

CFixedPoint CCharacter::GetJoinClanHonorCost(const CCharacter* other, bool ask) const {
    if (ask) return HonorCost("ASK_JOIN_CLAN_INTERACTION");
    const CDynasty* own = GetDynasty();
    const bool defector =
        own->IsValid() && own == other->GetClan()->GetHolder()->GetDynasty()->GetCivilWarDynasty();
    return HonorCost(defector ? "JOIN_CLAN_CIVILWAR_INTERACTION" : "JOIN_CLAN_INTERACTION");
}

// ---------------------------------------------------------------------------------------------------------
// Forming clans

void CCharacter::FormClan(FormClanOptions options) {
    CLandedTitle* oldClan = FindClan();
    CDynasty* oldDynasty = GetDynasty();
    const CLandedTitle* oldKing = oldDynasty->GetKingClanTitle();
    if (oldKing->IsValid() && oldKing->GetHolder()->IsValid() && oldKing->GetHolder() != this) {
        m_demesne.RebuildProvinces();
        const CProvince* seat = m_demesne.GetFirstProvince();
        const std::string name = seat ? seat->GetName() : std::string();
        CDynastyDatabase* dynasties = GetDynastyDatabase();
        CDynasty* created =
            options.Has(FORM_CLAN_CIVIL_WAR)
                ? dynasties->CreateDynasty(m_culture, name, GetFather(), false, oldDynasty, -1)
                : dynasties->GetFreeDynasty(m_culture, name, GetFather(), false,
                                            options.Has(FORM_CLAN_STATIC_DYNASTY), false);
        SetDynasty(created, created->GetId(), true);
    }

    CDynasty* dynasty = GetDynasty();
    CLandedTitle* emperor = dynasty->GetEmperorClanTitle();
    GiveClanTitle(emperor, this);
    GiveClanTitle(dynasty->GetKingClanTitle(), this);
    if (GetLiege() != this) ChangeLiege(this, this);

    // Landed children of the old clan follow their father.
    for (CCharacter* child : m_family.GetChildren()) {
        if (!child->IsLiving() || child->IsClanLeader() || child->GetClan() != oldClan ||
            !child->HoldsTitles())
            continue;
        ChangeLiege(child, this);
    }

    const CWorldContext* world = GetWorldContext();
    if (world && world->IsGameStarted() && dynasty != oldDynasty) {
        // A copy: each member who passes leaves the list. The clan is walked afresh, since the caches of
        // the new clan's members are rebuilt only below.
        const std::vector<CCharacter*> members = oldDynasty->GetLivingList();
        for (CCharacter* member : members) {
            if (member->IsLiving() && member->FindClan() == emperor)
                member->SetDynasty(dynasty, dynasty->GetId(), true);
        }
    }

    CCharacter* oldHead = oldClan->GetHolder();
    if (oldHead->IsValid()) oldHead->GetDemesne().RebuildRealmVassals();
}

// ---------------------------------------------------------------------------------------------------------
// Civil war

bool CCharacter::CheckCivilWarEnd() {
    // The war ends when he leads his clan and the rival clan's title has lost its holder, provided the
    // rival's counterpart dynasty is there: without it there are no rival clans to take over
    // (IsCivilWarEndDue, below).
    if (!IsCivilWarEndDue()) return false;
    CDynasty* rival = GetDynasty()->GetCivilWarDynasty();
    ReuniteClans(this, rival->GetEmperorClanTitle(), rival->GetKingClanTitle());
    return true;
}

void ReuniteClans(CCharacter* character, CLandedTitle* clanTitle, CLandedTitle* kingTitle) {
    std::vector<CCharacter*> vassals = character->GetDemesne().GetVassals();
    const std::vector<CCharacter*>& rivalVassals = clanTitle->GetHolder()->GetDemesne().GetVassals();
    vassals.insert(vassals.end(), rivalVassals.begin(), rivalVassals.end());

    CDynasty* dynasty = character->GetDynasty();
    CDynasty* counterpart = dynasty->GetCivilWarDynasty();
    CDynastyDatabase* dynasties = GetDynastyDatabase();
    if (dynasty->IsCivilWar()) {
        // The split-off side wins: its members go back to the dynasty they split from.
        if (!counterpart->IsValid()) {
            Log("characterclans", __LINE__, LOGCAT_ERROR)
                << "Civil-war dynasty " << dynasty->GetName() << " has no counterpart to reunite with"
                << std::endl;
            return;
        }
        MoveAllMembers(dynasty, counterpart);
        GiveClanTitle(kingTitle, character);
        GiveClanTitle(clanTitle, character);
        CLandedTitle* ownEmperor = dynasty->GetEmperorClanTitle();
        CLandedTitle* ownKing = dynasty->GetKingClanTitle();
        ownKing->MoveVassalsTo(kingTitle);
        ownEmperor->MoveVassalsTo(clanTitle);
        ContinueWars(clanTitle, ownEmperor->GetRelationTable()->GetEnemies());
        VacateClanTitle(ownEmperor);
        VacateClanTitle(ownKing);
        // A static dynasty stays in the database (it belongs to the dynasties file).
        if (!dynasty->IsStatic()) dynasties->DeleteDynasty(dynasty);
        clanTitle->SetCivilWarOpponent(nullptr);
        character->SetClan(character->FindClan());
        clanTitle->RefreshEnemies();
    } else {
        // The main side wins: the split-off side's members return to it.
        MoveAllMembers(counterpart, dynasty);
        kingTitle->MoveVassalsTo(dynasty->GetKingClanTitle());
        clanTitle->MoveVassalsTo(dynasty->GetEmperorClanTitle());
        GiveClanTitle(kingTitle, character);
        GiveClanTitle(clanTitle, character);
        VacateClanTitle(clanTitle);
        VacateClanTitle(kingTitle);
        if (!counterpart->IsStatic()) dynasties->DeleteDynasty(counterpart);
        dynasty->GetEmperorClanTitle()->SetCivilWarOpponent(nullptr);
    }
    for (CCharacter* vassal : vassals) vassal->SetLiege(character);
}

bool CCharacter::IsCivilWarEndDue() const {
    // The dynasty's mark first: outside a civil war (nearly always) it answers without reading the clan
    // title, which pass 3 would otherwise fetch for every character every day.
    if (!GetDynasty()->HasCivilWarReference()) return false;
    if (!IsClanLeader()) return false;
    const CLandedTitle* opponent = GetClan()->GetCivilWarOpponent();
    if (!opponent->IsValid() || opponent->GetHolder()->IsValid()) return false;
    return GetDynasty()->GetCivilWarDynasty()->IsValid();
}

// ---------------------------------------------------------------------------------------------------------
// Dynasty and names

void CCharacter::SetDynastyById(uint32_t number, bool updateMembers) {
    CDynasty* dynasty = dynamic_cast<CDynasty*>(FindById(CId(ID_TYPE_DYNASTY, number)));
    if (dynasty) SetDynasty(dynasty, dynasty->GetId(), updateMembers);
}

std::string FormatCharacterList(const std::vector<CCharacter*>& characters) {
    std::string out;
    for (size_t i = 0; i < characters.size(); ++i) {
        out += characters[i]->GetFullName();
        const size_t following = characters.size() - i - 1;
        if (following > 1) {
            out += ", ";
        } else if (following == 1) {
            out += " " + LocalizeKey("AND");
        }
    }
    return out;
}
