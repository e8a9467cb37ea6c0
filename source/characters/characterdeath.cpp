// CCharacter: death, with the hand-over of office, retinue, money and titles.
#include <algorithm>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/chronicle.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/localisedtext.h"
#include "source/characters/messagerecipient.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/characters/playermessage.h"
#include "source/map/province.h"
#include "source/map/settlement.h"
#include "source/military/combat.h"
#include "source/military/siegedefenderside.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

// A copy of the list, for walks that change it.
template <typename T>
std::vector<T> Copy(const CList<T>& list) {
    std::vector<T> copy;
    for (T value : list) copy.push_back(value);
    return copy;
}

constexpr const char* SOURCE = "characterdeath";
// The draw tag of the office hand-over.
constexpr int32_t DRAW_OFFICE = 61;

int32_t Draw() { return GetGameRandom(DRAW_OFFICE, 0); }

// The honour share of the death reason, in thousandths.
CFixedPoint HonorShare(int32_t reason) {
    switch (reason) {
        case CCharacter::DEATH_NATURAL:
        case CCharacter::DEATH_MONASTERY:
            return NDefines::NCharacter::NORMAL_DEATH_HONOR_FACTION;
        case CCharacter::DEATH_SEPPUKU:
            return NDefines::NCharacter::SEPPUKU_DEATH_HONOR_FACTION;
        case CCharacter::DEATH_IN_BATTLE:
            return NDefines::NCharacter::BATTLE_DEATH_HONOR_FACTION;
        default:
            return CFixedPoint();
    }
}

const char* DeathReasonKey(int32_t reason) {
    switch (reason) {
        case CCharacter::DEATH_DISHONORED:
            return "DISHONORED_DEATH";
        case CCharacter::DEATH_NATURAL:
            return "NATURAL_CAUSES";
        case CCharacter::DEATH_SEPPUKU:
            return "SEPPUKU_DEATH";
        case CCharacter::DEATH_IN_BATTLE:
            return "DEATH_IN_BATTLE";
        case CCharacter::DEATH_MONASTERY:
            // Without a key of its own the succession text of a retreat to a monastery had a hole.
            return "MONASTERY_DEATH";
        default:
            return nullptr;
    }
}

// The titles whose succession candidate list the character heads.
std::vector<CLandedTitle*> TitlesHeadedBy(const CCharacter* character) {
    std::vector<CLandedTitle*> titles;
    for (CLandedTitle* title : GetTitleDatabase()->GetLandedTitles()) {
        const std::vector<CCharacter*>& candidates = title->GetCandidates();
        if (!candidates.empty() && candidates.front() == character) titles.push_back(title);
    }
    return titles;
}

// The sound and the message of a death, on the machine whose player is his host or employer. The
// message goes to the log until the message handler exists.
void NotifyDeath(const CCharacter* character, const CCharacter* player) {
    if (!player || !player->IsValid()) return;
    if (player != character->GetHost() && player != character->GetEmployer()) return;
    CSoundSystem* sound = CSoundSystem::GetInstance();
    if (!sound->IsEffectPlaying("character_death")) sound->PlayEffect("character_death");
    const CLandedTitle* country = character->HoldsTitles()
                                      ? character->GetDemesne().GetPrimaryTitle()
                                      : character->GetEmployer()->GetDemesne().GetPrimaryTitle();
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "Message CHAR_DEATH: " << character->GetFullName() << " (" << character->GetId().GetId()
        << "), age " << character->GetAge() << ", " << country->GetName() << std::endl;
    CTextParameterList parameters;
    parameters.Append("NAME", character->GetFullName());
    parameters.Append("AGE", std::to_string(character->GetAge()));
    parameters.Append("COUNTRY", country->GetName());
    RaiseMessage("CHAR_DEATH", parameters, character, nullptr, player, character->GetId());
}

PlayerSuccessionHandler& SuccessionHandler() {
    static PlayerSuccessionHandler handler;
    return handler;
}

PlayerChatNoteHandler& ChatNoteHandler() {
    static PlayerChatNoteHandler handler;
    return handler;
}

// The succession view or the end screen of this machine's player, the elimination chat line of another
// machine's (logged, and handed to the chat where a screen takes it).
void ReportPlayerOutcome(CCharacter* dead, CCharacter* heir, int32_t reason, bool local, bool eliminated,
                         const std::string& playerName, const std::vector<CLandedTitle*>& oldTitles) {
    if (local && eliminated) {
        Log(SOURCE, __LINE__, LOGCAT_GAME) << "End screen for " << dead->GetFullName() << std::endl;
    } else if (local) {
        if (SuccessionHandler()) SuccessionHandler()(dead, oldTitles, heir, reason);
    } else if (eliminated) {
        const std::string line = MakeFromKeyWith1("PLAYER_ELIMINATED", "NAME", playerName);
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Player " << playerName << " eliminated; chat ---: " << line << std::endl;
        if (ChatNoteHandler()) ChatNoteHandler()(line);
    }
}

}  // namespace

CFixedPoint GetInheritedHonor(CFixedPoint honor, int32_t reason) {
    const int64_t raw = static_cast<int64_t>(honor.GetRaw()) * HonorShare(reason).GetRaw() / 1000;
    return CFixedPoint::FromRaw(static_cast<int32_t>(raw));
}

const char* GetDeathReasonKey(int32_t reason) { return DeathReasonKey(reason); }

void SetPlayerSuccessionHandler(PlayerSuccessionHandler handler) { SuccessionHandler() = std::move(handler); }

void SetPlayerChatNoteHandler(PlayerChatNoteHandler handler) { ChatNoteHandler() = std::move(handler); }

std::string GetDeathReasonText(int32_t reason) {
    const char* key = DeathReasonKey(reason);
    return key ? LocalizeKey(key) : std::string();
}

void CCharacter::SetUnit(CUnit* unit) { m_unit.SetObject(unit); }

void CCharacter::Die(EDeathReason reason, DeathOptions options, const char* cause) {
    CWorldPlayers* players = GetWorldPlayers();
    const CDate today = GetWorldDate();
    const bool gameStarted = GetWorldContext() && GetWorldContext()->IsGameStarted();

    // His human status goes first, so that nothing below treats him as a player's.
    const bool human = players && players->HasHumanController(this);
    if ((m_playable || human) && gameStarted) {
        if (players)
            players->RemoveHumanStatus(this);
        else
            m_human = false;
    }
    // The lines of succession and his cached heir must be current.
    if (m_demesne.AreTitlesDirty()) m_demesne.UpdateTitles();

    CCharacter* localPlayer = players ? players->GetLocalPlayerCharacter() : GetNullCharacter();
    if (options.Has(DEATH_NOTIFY)) NotifyDeath(this, GetMessageRecipient());

    if (IsHostage()) ReturnHostage();
    const CLandedTitle* primary = m_demesne.GetPrimaryTitle();
    if (primary->IsValid() && primary->GetTier() >= CLandedTitle::TIER_DUKE) m_regnalNumber = 0;

    SendEmployeesHome();

    const std::vector<CLandedTitle*> headed = TitlesHeadedBy(this);
    for (CLandedTitle* title : headed) title->GetHolder()->GetDemesne().SetTitlesDirty();

    // The local player's succession screen lists his titles as he held them.
    std::vector<CLandedTitle*> oldTitles;
    if (human && localPlayer == this) {
        for (auto* node = m_demesne.GetTitles().GetHead(); node; node = node->GetNext())
            oldTitles.push_back(node->GetValue());
    }
    if (options.Has(DEATH_INHERIT)) InheritOnDeath(reason);

    // Nobody holds opinion modifiers of him or towards him any more.
    m_opinions.Clear();
    if (GetWorldCharacterManager()) CCharacterOpinions::ForgetEverywhere(this);
    // A list made towards him from here on (or every list, when none was dropped) is left to the next
    // expiry walk, which his death date below must then call for.
    const bool forgotten = GetWorldCharacterManager() != nullptr;
    const uint32_t listsMade = CCharacterOpinions::GetListsMade();
    // His delayed events die with him (one firing now was taken out of the list first).
    m_pendingEvents.Clear();

    m_wealth = CFixedPoint();
    if (GetJobTitle()->IsValid()) PassOnOffice(this);
    LeaveCourtsAndArmies(today);

    if (IsLivingOn(today)) {
        const std::string playerName = human ? players->GetPlayerNameOf(this) : std::string();
        const bool local = localPlayer == this;
        if (CCharacterManager* manager = GetWorldCharacterManager()) manager->MarkDead(this);
        m_deathDate = today;
        // Counted once, when he dies: a dead man detached again is no second death.
        CountInChronicle(CChronicle::DEATHS);
        if (!forgotten || CCharacterOpinions::GetListsMade() != listsMade)
            CCharacterOpinions::MarkEveryWalk();
        UpdateAge();
        Log(SOURCE, __LINE__, LOGCAT_GAME)
            << "Death of " << GetFullName() << " (" << GetId().GetId() << "), reason " << reason << ", age "
            << m_age << ": " << (cause ? cause : "no cause named") << std::endl;
        if (human) {
            CCharacter* heir = GetHeir();
            if (heir->IsValid()) players->RemoveHumanStatus(heir);
            const bool eliminated = reason == DEATH_DISHONORED || !heir->IsValid();
            if (!eliminated) players->TransferPlayer(heir, this);
            ReportPlayerOutcome(this, heir, reason, local, eliminated, playerName, oldTitles);
        }
    }

    for (CLandedTitle* title : headed) {
        CDemesne& demesne = title->GetHolder()->GetDemesne();
        if (demesne.AreTitlesDirty()) demesne.UpdateTitles();
    }
    if (m_female && GetCurrentSpouse()->IsValid()) GetCurrentSpouse()->MarkModifiersDirty();

    // The garrison he commanded chooses its next commander (a dead man is never kept).
    if (const std::shared_ptr<CCombat> combat = GetCommandedCombat()) {
        if (combat->GetType() == CCombat::TYPE_SIEGE)
            static_cast<CSiegeDefenderSide*>(combat->GetDefender())->SelectCommander();
        m_commandedCombat.reset();
    }
}

// What a death writes besides his own record, for one who holds no titles and keeps no court (Die): the
// lines of succession of the titles whose candidates he heads are marked and brought up to date again
// within the death, leaving their holders' marks as they were; his employer's titles are marked for
// update (LeaveCourtsAndArmies); his courts' lists, his betrothed's and spouse's records, the opinions
// towards him and the castles he controlled change, none of which a forecast reads; the office he held
// passes to a new son, filed at the list's end; the hand-over of his titles (none) passes a share of his
// honour to his cached heir and runs the realm walk of his clan's top again, which sets the clan of
// everyone in the realm: a forecast reads a character's clan only for the end of a civil war, which
// needs him to hold his clan's title, so only that title's holder can be found due where he was not.
// The living list loses him by moving its last entry into his place.
bool CCharacter::IsDeathConfined() const {
    if (HoldsTitles() || m_rebel || m_playable || m_human || IsHostage() || m_ambition) return false;
    if (!m_demesne.GetCourtiers().IsEmpty() || !m_demesne.GetAbroad().IsEmpty() ||
        !m_demesne.GetVassals().empty() || !m_demesne.GetUnits().IsEmpty())
        return false;
    if (!m_backedPlots.empty() || GetCommandedCombat()) return false;
    if (const CWorldPlayers* players = GetWorldPlayers()) {
        if (players->HasHumanController(this)) return false;
    }
    // The hand-over gives his dynasty's king clan title to the emperor clan's holder when they differ.
    const CDynasty* dynasty = GetDynasty();
    if (dynasty->IsValid()) {
        const CLandedTitle* emperor = dynasty->GetEmperorClanTitle();
        const CLandedTitle* king = dynasty->GetKingClanTitle();
        if (emperor && king && emperor->IsValid() && king->IsValid() && emperor->GetHolder()->IsValid() &&
            king->GetHolder() != emperor->GetHolder())
            return false;
    }
    return true;
}

void CCharacter::ListConfinedDeathReaders(const CCharacter* (&readers)[3]) const {
    readers[0] = m_employer;
    readers[1] = GetHeir();
    const CCharacter* top = FindClan()->GetHolder();
    readers[2] = top->IsValid() ? top->FindClan()->GetHolder() : nullptr;
}

void CCharacter::SendEmployeesHome() {
    // His employees abroad come home, hostages to their own courts.
    const std::vector<CCharacter*> abroad = Copy(m_demesne.GetAbroad());
    for (CCharacter* member : abroad) {
        if (member->IsHostage())
            member->ReturnHostage();
        else
            member->SetHost(this);
    }
    const std::vector<CCharacter*> courtiers = Copy(m_demesne.GetCourtiers());
    for (CCharacter* courtier : courtiers) {
        if (courtier->IsHostage()) courtier->ReturnHostage();
    }
}

void CCharacter::InheritOnDeath(EDeathReason reason) {
    // A clan leader in a civil war takes back the members of his clan that the other side's dynasty
    // counts.
    CLandedTitle* clan = GetClan();
    CLandedTitle* opponent = clan->GetCivilWarOpponent();
    if (opponent && opponent->IsValid() && clan->GetHolder() == this) {
        CDynasty* other = opponent->GetHolder()->GetDynasty();
        const std::vector<CCharacter*> members = other->GetLivingList();
        for (CCharacter* member : members) {
            if (member->IsLiving() && member->GetClan() == clan)
                member->SetDynasty(GetDynasty(), m_dynastyId);
        }
    }
    CCharacter* heir =
        m_rebel ? PassOnRebelTitles() : PassOnTitles(GetNullCharacter(), HAND_OVER_COMPLETE, reason);
    if (heir && heir->IsValid()) {
        heir->AddWealth(m_wealth);
        heir->AddArquebuses(m_arquebuses);
    }
}

void CCharacter::LeaveCourtsAndArmies(CDate today) {
    GetEmployerDemesne().SetTitlesDirty();
    // Mended: a guest at another court leaves its courtier list too, not only his employer's.
    if (m_host && m_host != m_employer) m_host->m_demesne.RemoveCourtier(this);
    for (CCharacter* court : {m_host, m_employer}) {
        if (court) court->m_demesne.NoteCourtChange();
    }
    m_host = m_employer;
    m_family.SetRegent(GetNullCharacter());
    if (GetBetrothed() && GetBetrothed()->IsValid()) BreakBetrothal();
    if (m_employer) {
        m_employer->m_demesne.RemoveCourtier(this);
        m_employer->m_demesne.RemoveAbroad(this);
    }

    // The army he led picks its next leader, and a battle its next commander, with the military rules.
    SetUnit(nullptr);
    if (CWorldLists* military = GetWorldLists()) {
        const std::vector<CUnit*> units = Copy(m_demesne.GetUnits());
        for (CUnit* unit : units) military->DeleteUnit(unit);
    }
    m_demesne.Clear();
    m_aiData.Reset();
    // He leaves the plots he backs; his ambition goes. His delayed events go with their own records.
    DropAmbitionAndPlots();

    // The castles he controlled go back to their owners. Ids the province table lacks are skipped; when
    // no castle has a controller there is nothing to search.
    const CWorldLists* lists = CSettlement::IsAnyControlled() ? GetWorldLists() : nullptr;
    if (lists) {
        for (int32_t id = 0; id < lists->GetProvinceSlotCount(); ++id) {
            CProvince* province = lists->GetProvinceSlot(id);
            if (province && province->GetCastle().GetControllerCharacter() == this)
                province->GetCastle().SetController(GetNullCharacter(), today);
        }
    }
}

void TransferRetinue(CCharacter* dead, CCharacter* heir) {
    if (!heir) heir = GetNullCharacter();
    const auto canTake = [](const CCharacter* c) {
        return c->IsValid() && c->GetHeldRegiments().empty() && !c->IsHostage() && c->CanLead();
    };
    if (!dead->GetHeldRegiments().empty()) {
        CCharacter* owner = heir;
        CCharacter* commander = heir;
        if (!canTake(heir)) {
            CCharacter* councillor = dead->FindCourtierWithJobKind(1);
            if (canTake(councillor)) {
                commander = councillor;
            } else if (heir->IsValid()) {
                for (CCharacter* sibling : heir->GetSiblings()) {
                    if (sibling == heir || sibling->IsFemale() || !canTake(sibling)) continue;
                    if (sibling->GetEmployer() != dead && sibling->GetEmployer() != heir) continue;
                    commander = sibling;
                    break;
                }
            }
        }
        // A new captain of the heir's house; only the heir's court can take one.
        CCharacter* created = nullptr;
        const auto create = [heir]() -> CCharacter* {
            CCharacterManager* manager = GetWorldCharacterManager();
            if (!manager || !heir->IsValid()) return GetNullCharacter();
            // A heir without a province (0) gives the placeholder province as the home, as before.
            CProvince* home = GetWorldLists()->GetProvinceSlot(heir->GetProvinceId());
            return manager->CreateCharacter(heir, heir->GetCulture(), false, heir->GetDynasty(), home,
                                            heir->GetAge() % 15 + 25, false);
        };
        if (heir->IsValid() && !heir->GetHeldRegiments().empty()) {
            if (commander->GetHeldRegiments().empty())
                owner = commander;
            else
                owner = created = create();
        }
        if (!commander->CanLead()) {
            if (owner->CanLead())
                commander = owner;
            else
                commander = created ? created : create();
        }

        const std::vector<CSubUnit*> regiments = dead->GetHeldRegiments();
        // The new owner lists each regiment and is recorded as its holder, so that a load lists it where
        // the running game does.
        for (CSubUnit* regiment : regiments) {
            if (owner->IsValid()) regiment->GetOwner()->RemoveOwnedRegiment(regiment);
            regiment->SetOwner(owner);
            if (owner->IsValid()) {
                owner->AddOwnedRegiment(regiment);
                regiment->SetHolder(owner);
            }
        }
        CUnit* unit = regiments.front()->GetUnit();
        if (unit && (!commander->IsValid() || commander->CanLead())) {
            // The army's leader comes with the military rules; the commander records the army as his.
            if (commander->IsValid()) commander->SetUnit(unit);
        }
        for (CSubUnit* regiment : regiments) dead->RemoveHeldRegiment(regiment);
        if (owner != heir && owner->IsValid()) {
            owner->SetEmployer(heir);
            owner->SetHost(heir);
        }
        if (commander != heir && commander != owner && commander->IsValid()) {
            commander->SetEmployer(heir);
            commander->SetHost(heir);
        }
    }
    // His armies pass to the heir.
    if (heir->IsValid()) {
        const std::vector<CUnit*> units = Copy(dead->GetDemesne().GetUnits());
        for (CUnit* unit : units) heir->GetDemesne().AddUnit(unit);
    }
}

void PassOnOffice(CCharacter* dead) {
    CJobTitle* office = dead->GetJobTitle();
    CCharacter* employer = dead->GetEmployer();
    CCharacterManager* manager = GetWorldCharacterManager();
    if (office->IsValid() && employer && employer->IsLiving() && employer->HoldsTitles() &&
        !dead->GetCurrentSpouse()->IsValid() && manager) {
        const int32_t adult = CCharacter::GetAdultAge();
        int32_t age = dead->GetAge() - adult - 1 - Draw() % 10;
        if (Draw() % 5 == 0) age -= Draw() % 30;
        if (age >= adult) {
            CCharacter* son =
                manager->CreateCharacter(employer, dead->GetCulture(), false, dead->GetDynasty(),
                                         employer->GetDemesne().GetFirstProvince(), age, false);
            son->SetFather(dead);
            dead->AddChild(son);
            const int32_t attribute = office->GetAttribute();
            const int32_t skill = Draw() % 8 + 2;
            if (skill > son->GetAttributes().GetBase(attribute)) son->SetAttribute(attribute, skill);
            son->RecalculateModifiers();
            const int32_t actionKind = dead->GetBuildingActionKind();
            const int32_t actionProvince = dead->GetActionProvinceId();
            dead->RemoveJobTitle(true);
            son->SetJobTitle(office);
            Log(SOURCE, __LINE__, LOGCAT_GAME)
                << "OFFICE_PASSED: " << son->GetFullName() << " (" << son->GetId().GetId()
                << ") takes the office of his father " << dead->GetFullName() << std::endl;
            if (actionKind >= 0 && actionProvince > 0)
                son->SetBuildingAction(actionKind, actionProvince, son->GetEffectiveAttribute(attribute));
        }
    }
    dead->RemoveJobTitle(true);
}
