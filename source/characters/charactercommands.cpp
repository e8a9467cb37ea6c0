// The commands that act on one character: their declarations, validity, the sender's right and effects.
#include "source/characters/charactercommands.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/characters/demesne.h"
#include "source/map/province.h"
#include "source/map/religion.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"
#include "source/world/worldevents.h"
#include "source/world/worldlists.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "charactercommands";

// The faction number of a clan that sides with none.
constexpr int32_t NO_FACTION = 3;

// Logs why a command is not carried out; answers false.
bool Reject(const CCommand& command, const std::string& reason) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << "Command " << GetTokenText(command.GetType()) << " not carried out: " << reason << std::endl;
    return false;
}

std::string DescribeRef(const CNamedObjectRef& reference) {
    return "character " + std::to_string(reference.GetId().GetId());
}

// The title key of a command as a quoted text: the key of the title (the null title's for none), read
// back through the title database (an unknown key gives the null landed title).
template <class TCommand, CLandedTitle* TCommand::*Member>
struct STitleKeyField {
    static void Read(CParser& parser, TCommand& record) {
        std::string key;
        if (!parser.ReadString(key)) return;
        record.*Member = GetTitleDatabase()->GetLandedTitle(key);
    }
    static void Write(CWriter& writer, int key, const TCommand& record) {
        const CLandedTitle* title = record.*Member;
        writer.WriteString(key, (title ? title : GetNullLandedTitle())->GetTag());
    }
};
template <class TCommand, CLandedTitle* TCommand::*Member>
SRecordField TitleField() {
    return RecordCustom<STitleKeyField<TCommand, Member>>(TOKEN_TITLE, RECORD_FORM_VALUE);
}

}  // namespace

// ---- character_action ----

const SCommandDeclaration& CCharacterActionCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CCharacterActionCommand::m_employer>(TOKEN_EMPLOYER),
        RecordField<&CCharacterActionCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CCharacterActionCommand::m_province>(TOKEN_PROVINCE),
        RecordField<&CCharacterActionCommand::m_tag>(TOKEN_TAG),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHARACTER_ACTION, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CCharacterActionCommand::CCharacterActionCommand(const CCharacter* employer, const CCharacter* character,
                                                 const std::string& tag, int32_t provinceId)
    : m_employer(CharacterRef(employer)),
      m_character(CharacterRef(character)),
      m_province(provinceId),
      m_tag(tag) {}

bool CCharacterActionCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacterRef(m_character);
    if (!IsLivingCharacter(character)) return false;
    if (m_province <= 0) return true;
    // An id the map does not have is refused: the action would start nowhere.
    const CProvince* province = FindWorldProvince(m_province);
    if (!province) return Reject(*this, "province " + std::to_string(m_province) + " does not exist");
    // No action targets a sea province; the actions' own tests come with the actions.
    return province->IsLand();
}

void CCharacterActionCommand::Execute() {
    CCharacter* character = ResolveCharacterRef(m_character);
    if (!character) return;
    // Province 0 is a stop order. A tag the action database lacks, or a province that is no valid place
    // for the action, calls him back as well.
    const CCharacterAction* action = CCharacterActionDatabase::GetInstance()->Find(m_tag);
    CProvince* province = m_province > 0 ? FindWorldProvince(m_province) : nullptr;
    // An improvement begins where its work may begin (the councillor is not yet among those working
    // there); any other action where it may take place.
    const bool accepted = province && action->IsValid() &&
                          (action->IsProvinceImprovement() ? action->CanBeginImprovement(province, character)
                                                           : action->IsValidLocation(province, character));
    if (accepted) {
        character->StartJobAction(action, province);
        Log("charactercommands", __LINE__, LOGCAT_GAME)
            << character->GetFullName() << " goes on the job action " << action->GetKey() << " in province "
            << m_province << std::endl;
        return;
    }
    character->EndJobAction();
    character->SetReturnDate(CCharacter::GetReturnFromActionDate());
}

bool CCharacterActionCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    if (!IsActingFor(character, m_employer, reason)) return false;
    const CCharacter* acting = ResolveCharacterRef(m_character);
    if (!acting || acting == character || acting->GetEmployer() == character) return true;
    reason = "its character does not employ " + DescribeRef(m_character);
    return false;
}

// ---- nominate_successor_command ----

const SCommandDeclaration& CNominateSuccessorCommand::Declaration() {
    static const SRecordField FIELDS[] = {
        RecordField<&CNominateSuccessorCommand::m_voter>(TOKEN_VOTER),
        RecordField<&CNominateSuccessorCommand::m_nominee>(TOKEN_NOMINEE),
        TitleField<CNominateSuccessorCommand, &CNominateSuccessorCommand::m_title>(),
    };
    static const SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_NOMINATE_SUCCESSOR_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CNominateSuccessorCommand::CNominateSuccessorCommand(const CCharacter* voter, const CCharacter* nominee,
                                                     CLandedTitle* title)
    : m_voter(CharacterRef(voter)), m_nominee(CharacterRef(nominee)), m_title(title) {}

bool CNominateSuccessorCommand::IsValidHere() const {
    const CCharacter* voter = ResolveCharacterRef(m_voter);
    if (!voter || voter->GetDemesne().GetProvinceCount() <= 0) return false;
    if (!m_title || !m_title->IsValid())
        return Reject(*this, "its title does not exist (voter " + DescribeRef(m_voter) + ")");
    return true;
}

void CNominateSuccessorCommand::Execute() {
    CCharacter* voter = ResolveCharacterRef(m_voter);
    if (!voter || !m_title || !m_title->IsValid()) return;
    CCharacter* nominee = ResolveCharacterRef(m_nominee);
    m_title->SetNomination(voter, nominee ? nominee : GetNullCharacter());
    CCharacter* holder = m_title->GetHolder();
    if (!holder->IsValid()) return;
    // An AI voter's nomination joins the line of succession at the holder's next realm update; a human
    // player sees his at once. The succession view refreshes with the interface.
    const CWorldPlayers* players = GetWorldPlayers();
    if (!players || players->IsAIControlled(voter)) {
        holder->GetDemesne().SetTitlesDirty();
    } else {
        holder->GetDemesne().UpdateTitles();
    }
}

bool CNominateSuccessorCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return IsActingFor(character, m_voter, reason);
}

// ---- create_title_command ----

const SCommandDeclaration& CCreateTitleCommand::Declaration() {
    static const SRecordField FIELDS[] = {
        RecordField<&CCreateTitleCommand::m_creator>(TOKEN_CREATOR),
        TitleField<CCreateTitleCommand, &CCreateTitleCommand::m_title>(),
    };
    // No machine creates titles for itself: only the host's own stream carries this command.
    static const SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CREATE_TITLE_COMMAND, SENDER_HOST, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

bool CCreateTitleCommand::IsValidHere() const {
    if (!IsLivingCharacter(ResolveCharacterRef(m_creator)))
        return Reject(*this, DescribeRef(m_creator) + " is not a living character");
    if (!m_title || !m_title->IsValid()) return Reject(*this, "its title does not exist");
    return true;
}

void CCreateTitleCommand::Execute() {
    CCharacter* creator = ResolveCharacterRef(m_creator);
    if (!IsLivingCharacter(creator) || !m_title || !m_title->IsValid()) return;
    m_title->SetHolder(creator, true, false, false);
}

bool CCreateTitleCommand::IsAllowedFor(const CCharacter* /*character*/, std::string& reason) const {
    reason = "only the host may send it";
    return false;
}

// ---- commit_seppuku ----

const SCommandDeclaration& CCommitSeppukuCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CCommitSeppukuCommand::m_character>(TOKEN_CHARACTER),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_COMMIT_SEPPUKU, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CCommitSeppukuCommand::CCommitSeppukuCommand(const CCharacter* character)
    : m_character(CharacterRef(character)) {}

bool CCommitSeppukuCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacterRef(m_character);
    if (!character || character->GetHonor() > NDefines::NCharacter::VOLUNTARY_SEPPUKU_THRESHOLD) return false;
    // A dead man cannot die again, and a ruler without an heir would leave his realm to no one.
    return character->IsLiving() && character->GetHeir()->IsValid();
}

void CCommitSeppukuCommand::Execute() {
    CCharacter* character = ResolveCharacterRef(m_character);
    if (!IsLivingCharacter(character)) return;
    CommitSeppuku(character, SeppukuOptions());
}

bool CCommitSeppukuCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return IsActingFor(character, m_character, reason);
}

// ---- side_with_faction ----

const SCommandDeclaration& CSideWithFactionCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSideWithFactionCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CSideWithFactionCommand::m_faction>(TOKEN_FACTION),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SIDE_WITH_FACTION, SENDER_ANYONE, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CSideWithFactionCommand::CSideWithFactionCommand(const CCharacter* character, int32_t faction)
    : m_character(CharacterRef(character)), m_faction(faction) {}

bool CSideWithFactionCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacterRef(m_character);
    if (!character) return false;
    if (m_faction < 0 || m_faction > NO_FACTION)
        return Reject(*this, "faction " + std::to_string(m_faction) + " does not exist");
    const CLandedTitle* clan = character->GetDemesne().GetPrimaryTitle();
    if (!clan->IsValid() || clan->GetTier() != CLandedTitle::TIER_EMPEROR) return false;
    if (clan->GetRelationTable()->GetFaction() == m_faction) return false;
    return m_faction == NO_FACTION || character->GetReligionRelation(m_faction) > CFixedPoint();
}

void CSideWithFactionCommand::Execute() {
    CCharacter* character = ResolveCharacterRef(m_character);
    if (!character || m_faction < 0 || m_faction > NO_FACTION) return;
    CLandedTitle* clan = character->GetDemesne().GetPrimaryTitle();
    if (!clan->IsValid() || clan->GetTier() != CLandedTitle::TIER_EMPEROR) return;
    // The clan gets a table of its own: the faction must not be written into the table all clans without
    // one share.
    clan->EnsureRelationTable();
    CTitleRelations* relations = clan->GetRelationTable();
    const int32_t old = relations->GetFaction();
    if (old != NO_FACTION) {
        const uint32_t seed = static_cast<uint32_t>(GetGameRandom(32, 20));
        FireOnAction(std::string("on_leave_") + GetReligionName(old), character, seed);
        GetTitleDatabase()->RemoveFactionMember(clan);
    }
    relations->SetFaction(m_faction);
    clan->GetHolder()->MarkModifiersDirty();
    if (m_faction == NO_FACTION) return;
    const uint32_t seed = static_cast<uint32_t>(GetGameRandom(32, 21));
    FireOnAction(std::string("on_join") + GetReligionName(m_faction), character, seed);
    GetTitleDatabase()->AddFactionMember(clan, m_faction, false);
}

bool CSideWithFactionCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return IsActingFor(character, m_character, reason);
}

// ---- set_ai_flag ----

const SCommandDeclaration& CSetAIFlagCommand::Declaration() {
    static constexpr SRecordField FIELDS[] = {
        RecordField<&CSetAIFlagCommand::m_character>(TOKEN_CHARACTER),
        RecordField<&CSetAIFlagCommand::m_key>(TOKEN_KEY),
        RecordField<&CSetAIFlagCommand::m_value>(TOKEN_VALUE),
    };
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_SET_AI_FLAG, SENDER_HOST, COMMAND_NOT_RECORDED, FIELDS);
    return DECLARATION;
}

CSetAIFlagCommand::CSetAIFlagCommand(const CCharacter* character, int32_t key, int32_t value)
    : m_character(CharacterRef(character)), m_key(key), m_value(value) {}

bool CSetAIFlagCommand::IsValidHere() const {
    const CCharacter* character = ResolveCharacterRef(m_character);
    if (!character) return false;
    if (m_key < 0 || m_key >= AI_FLAG_COUNT)
        return Reject(*this, "AI flag " + std::to_string(m_key) + " does not exist");
    // The flags belong to the AI's plans: a character a human plays has none to set.
    const CWorldPlayers* players = GetWorldPlayers();
    if (players && !players->IsAIControlled(character))
        return Reject(*this, DescribeRef(m_character) + " is played by a human");
    return true;
}

void CSetAIFlagCommand::Execute() {
    if (!IsValidHere()) return;
    ResolveCharacterRef(m_character)->GetAIData().SetAIFlag(m_key, m_value);
}

bool CSetAIFlagCommand::IsAllowedFor(const CCharacter* character, std::string& reason) const {
    return IsActingFor(character, m_character, reason);
}
