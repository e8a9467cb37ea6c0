/*
 * Turns the script commands of a character's history into records that can be applied to the
 * character, taken back and written out again. A key met by either history node goes through one
 * shared key table to AddCommand, which builds a record, lets it read its value and deletes it
 * when the value names nothing usable. Commands that replace a plain value remember the old one
 * when executed forward and put it back when executed backward, so the forward run has to come
 * first. Once the history has run forward, attributes and honour that are still unset are filled
 * with numbers seeded by the character's id. Writing goes block by block under the block's date,
 * in the form the reader takes.
 */
#include "source/history/characterhistory.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/localisedtext.h"
#include "source/characters/objective.h"
#include "source/characters/objectivedatabase.h"
#include "source/characters/objectivetype.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/minortitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/trait.h"
#include "source/titles/traitdatabase.h"

namespace {

// True when the dynasty lists the character among its living or dead members.
bool IsListedMember(const CDynasty& dynasty, const CCharacter* character) {
    for (const std::vector<CCharacter*>* list : {&dynasty.GetLivingList(), &dynasty.GetDeadList()}) {
        if (std::find(list->begin(), list->end(), character) != list->end()) return true;
    }
    return false;
}

const char* const SOURCE = "characterhistory";
// The type half of the id built for employer lookups; parent and spouse lookups pass the bare
// number.
const int32_t CHARACTER_ID_TYPE = 45;

// The birth name stands in while no name has been set. The name command also saves this text as
// the old name, so undoing the first naming sets the birth name as the name.
std::string DisplayName(const CCharacter& character) {
    return character.GetName().empty() ? character.GetBirthName() : character.GetName();
}

// The change text of the numeric commands: "CH_INC"/"CH_DEC" as DIRECTION, the whole change as CHANGE.
std::string ChangeText(const char* key, int32_t change) {
    // The sign goes into the direction word and the size into CHANGE: from 5 to 8 gives "CH_INC"
    // with 3, from 8 to 5 gives "CH_DEC" with 3. No change counts as "CH_DEC" with 0.
    const std::string direction = MakeFromKeyWith1(change > 0 ? "CH_INC" : "CH_DEC", "", "");
    return MakeFromKeyWith3(key, "DIRECTION", direction, "CHANGE", std::to_string(std::abs(change)), "", "");
}

// How a command's value is read and written.
enum ECommandValue : uint8_t {
    VALUE_TEXT,           // a text, written back as read
    VALUE_FLAG,           // yes or no
    VALUE_NUMBER,         // a whole number (an id, an attribute)
    VALUE_UNUSED_NUMBER,  // a whole number that is read and kept as 0
    VALUE_PROVINCE,       // a province id: one below 1 drops the command
    VALUE_FIXED,          // a number with decimals
    VALUE_BIRTH,          // a date: the owner's birth date; written as the command's date
    VALUE_DEATH,          // a date, passed over: written as the command's date
    VALUE_CULTURE,        // a culture key: one of no valid culture is logged and drops the command
    VALUE_TRAIT,          // a trait key: one of no valid trait drops the command
    VALUE_OFFICE,         // a minor title's or an office's key: one of neither drops the command
    VALUE_CLAIM,          // a landed title's key: one of no valid title drops the command
    VALUE_TITLE_KEY,      // a landed title's key, kept as written
    VALUE_EVENT,          // a block of the event's id and option
    VALUE_OBJECTIVE,      // an objective type's name: one the database lacks is logged and drops the command
};

// The keys of the character commands and the value each takes; "who" stands for "employer".
struct SCommandKey {
    int m_key;
    ECommandValue m_value;
};
// Feeds both ValueOf and the reader's key table, so a key without a row here is reported as
// unknown when read. A new command needs its row here and, to have an effect and a log text, a
// case in one of the Execute methods and in GetName.
const SCommandKey COMMAND_KEYS[] = {
    {TOKEN_NAME, VALUE_TEXT},
    {TOKEN_FEMALE, VALUE_FLAG},
    {TOKEN_DNA, VALUE_TEXT},
    {TOKEN_FATHER, VALUE_NUMBER},
    {TOKEN_MOTHER, VALUE_NUMBER},
    {TOKEN_DYNASTY, VALUE_NUMBER},
    {TOKEN_CULTURE, VALUE_CULTURE},
    {TOKEN_BIRTH, VALUE_BIRTH},
    {TOKEN_DEATH, VALUE_DEATH},
    {TOKEN_BIRTH_PROVINCE, VALUE_PROVINCE},
    {TOKEN_MARTIAL, VALUE_NUMBER},
    {TOKEN_DIPLOMACY, VALUE_NUMBER},
    {TOKEN_INTRIGUE, VALUE_NUMBER},
    {TOKEN_STEWARDSHIP, VALUE_UNUSED_NUMBER},
    {TOKEN_FERTILITY, VALUE_FIXED},
    {TOKEN_HEALTH, VALUE_FIXED},
    {TOKEN_HONOR, VALUE_FIXED},
    {TOKEN_WEALTH, VALUE_FIXED},
    {TOKEN_ADD_TRAIT, VALUE_TRAIT},
    {TOKEN_REMOVE_TRAIT, VALUE_TRAIT},
    {TOKEN_GIVE_JOB_TITLE, VALUE_OFFICE},
    {TOKEN_REMOVE_TITLE, VALUE_OFFICE},
    {TOKEN_ADD_CLAIM, VALUE_CLAIM},
    {TOKEN_REMOVE_CLAIM, VALUE_CLAIM},
    {TOKEN_EMPLOYER, VALUE_NUMBER},
    {TOKEN_WHO, VALUE_NUMBER},
    {TOKEN_ADD_SPOUSE, VALUE_NUMBER},
    {TOKEN_REMOVE_SPOUSE, VALUE_NUMBER},
    {TOKEN_CAPITAL, VALUE_TITLE_KEY},
    {TOKEN_REBEL, VALUE_FLAG},
    {TOKEN_IS_CIVIL_WAR, VALUE_FLAG},
    {TOKEN_IS_CIVIL_WAR_LEADER, VALUE_FLAG},
    {TOKEN_IS_CLAN_LEADER, VALUE_FLAG},
    {TOKEN_EVENT, VALUE_EVENT},
    {TOKEN_ADD_OBJECTIVE, VALUE_OBJECTIVE},
};

// The value of a command key (every key of the table has one).
ECommandValue ValueOf(int keyword) {
    for (const SCommandKey& key : COMMAND_KEYS) {
        if (key.m_key == keyword) return key.m_value;
    }
    // Not reached for commands made by AddCommand, since that is called just for keys of the
    // table.
    return VALUE_NUMBER;
}

// One character history command. One class serves every keyword: the keyword's row picks the value kind
// read and the write form; the keyword picks what Execute does both ways and the log text.
class CCharacterCommand : public CHistory {
public:
    // The value kind is fixed once from the keyword, so ReadValue and Write work on the same form.
    // Owner and manager are borrowed and either may be null: Execute does nothing without an
    // owner, and the birth and death steps test the manager.
    CCharacterCommand(int keyword, CCharacter* owner, CCharacterManager* manager)
        : m_keyword(keyword), m_value(ValueOf(keyword)), m_owner(owner), m_manager(manager) {}

    bool IsCharacterHistory() const override { return true; }
    int GetKeyword() const override { return m_keyword; }
    // Both commands that answer 1 need the other character to be valid at the moment they run;
    // with an invalid one they change nothing.
    int GetPass() const override {
        return m_keyword == TOKEN_EMPLOYER || m_keyword == TOKEN_ADD_SPOUSE ? 1 : 0;
    }
    // False when the command names nothing valid and is dropped.
    bool ReadValue(CParser& parser);
    // Reads the event block of an event command.
    bool ReadEvent(CParser& parser);
    void Execute(bool forward) override;
    int Write(CWriter& writer) const override;
    std::string GetName() const override;

private:
    // The keyword families of Execute; each answers false for a keyword of another family.
    bool ExecuteIdentity(bool forward);
    bool ExecuteValue(bool forward);
    bool ExecuteLink(bool forward);
    void ExecuteDeath(bool forward);
    void ExecuteClanLeader(bool forward);
    void ExecuteTitle(bool give);
    // Forward: the named objective (when allowed for him) becomes his ambition; back: it goes.
    void ExecuteObjective(bool forward);
    CLandedTitle* ClanTitle() const;

    int m_keyword;
    ECommandValue m_value;
    CCharacter* m_owner;
    CCharacterManager* m_manager;
    // The number read; for an event command it holds the option instead, and 0 means none was
    // given.
    int32_t m_int = 0;
    // This and the other m_previous fields are filled by a forward Execute and mean nothing before
    // it.
    int32_t m_previousInt = 0;
    bool m_flag = false;
    bool m_previousFlag = false;
    CFixedPoint m_fixed;
    CFixedPoint m_previousFixed;
    // The text as read. Claims, capitals and objectives keep their key here and not a pointer to
    // what it names.
    std::string m_text;
    std::string m_previousText;
    CCulture* m_culture = nullptr;
    CCulture* m_previousCulture = nullptr;
    CTrait* m_trait = nullptr;
    // Either a minor title or a job title; IsMinorTitle has to be asked before it is cast.
    CTitle* m_title = nullptr;
    CCharacter* m_previousCharacter = nullptr;
    // The former clan holder, kept as an id and looked up again when the command is taken back.
    CId m_previousId;
    CId m_eventId;
};

// Intrigue is the fallback, which is right only because ExecuteValue calls this for martial,
// diplomacy and intrigue alone.
int32_t AttributeOf(int keyword) {
    switch (keyword) {
        case TOKEN_DIPLOMACY:
            return CAttributes::DIPLOMACY;
        case TOKEN_MARTIAL:
            return CAttributes::MARTIAL;
        default:
            return CAttributes::INTRIGUE;
    }
}

// Fills the field that belongs to the value kind. A false answer makes AddCommand delete the
// record, so the later methods can rely on what is checked here, such as a trait or title that is
// not null.
bool CCharacterCommand::ReadValue(CParser& parser) {
    // An own copy of the token's text, for the kinds that look their value up by key.
    const std::string valueText = parser.GetValueToken().GetText();
    switch (m_value) {
        case VALUE_TEXT:
            parser.ReadString(m_text);
            return true;
        case VALUE_FLAG:
            parser.ReadBool(m_flag);
            return true;
        case VALUE_NUMBER:
            parser.ReadInt(m_int);
            // Mended: a character named his own father or mother became his own child, and the walks
            // over his kin went round in a circle.
            if ((m_keyword == TOKEN_FATHER || m_keyword == TOKEN_MOTHER) && m_owner &&
                m_int == static_cast<int32_t>(m_owner->GetId().GetId())) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Character " << m_int << " is named his own " << parser.GetKeyText()
                    << ", dropped, in file " << parser.GetFileName() << " : " << parser.GetLineNumber()
                    << std::endl;
                return false;
            }
            return true;
        case VALUE_UNUSED_NUMBER:
            parser.ReadInt(m_int);
            // The number is read from the script but not kept, so "stewardship = 7" is written
            // back as 0.
            m_int = 0;
            return true;
        case VALUE_PROVINCE:
            parser.ReadInt(m_int);
            // Zero and negative ids drop the command, so Execute never sets such a birth province
            // from the script.
            return m_int >= 1;
        case VALUE_FIXED:
            parser.ReadFixedPoint(m_fixed);
            return true;
        case VALUE_BIRTH: {
            CDate birth;
            parser.ReadDate(birth);
            // The birth date goes to the owner while the script is still being read, before any
            // history is executed. Execute only marks him born or unborn and leaves the date
            // alone.
            if (m_owner) m_owner->SetBirthDate(birth);
            return true;
        }
        case VALUE_DEATH: {
            // Read for its log line alone: a date past the calendar's range is named with file and line.
            CDate death;
            parser.ReadDate(death);
            return true;
        }
        case VALUE_CULTURE: {
            CCultureDatabase* cultures = CCultureDatabase::GetInstance();
            m_culture = cultures ? cultures->FindCulture(valueText) : nullptr;
            if (m_culture && m_culture->IsValid()) return true;
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Failed to read culturechange for character " << (m_owner ? m_owner->GetId().GetId() : 0)
                << " to TAG: " << valueText;
            return false;
        }
        case VALUE_TRAIT: {
            CTraitDatabase* traits = GetTraitDatabase();
            m_trait = traits ? traits->GetTrait(valueText) : nullptr;
            return m_trait && m_trait->IsValid();
        }
        case VALUE_OFFICE: {
            CTitleDatabase* titles = GetTitleDatabase();
            if (!titles) return false;
            CTitle* minor = titles->GetMinorTitle(valueText);
            // Minor titles take precedence: a key that names both a valid minor title and an
            // office gives the minor title. The office is looked up only when there is no valid
            // minor title.
            m_title = minor && minor->IsValid() ? minor : titles->GetJobTitle(valueText);
            return m_title && m_title->IsValid();
        }
        case VALUE_OBJECTIVE: {
            const CObjectiveType* type = CObjectiveDatabase::GetInstance()->Find(valueText);
            // Only the name is kept, because Execute builds a new objective from it on each
            // forward run and removes the ambition by the same name on the way back.
            m_text = valueText;
            if (type && type->IsValid()) return true;
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << parser.GetFileName() << ":" << parser.GetLineNumber()
                                                << ": unknown objective type " << valueText << std::endl;
            return false;
        }
        case VALUE_CLAIM:
        case VALUE_TITLE_KEY: {
            CTitleDatabase* titles = GetTitleDatabase();
            CLandedTitle* title = titles ? titles->GetLandedTitle(valueText) : nullptr;
            m_text = valueText;
            // The lookup decides for a claim alone. A capital's key passes even when no such title
            // exists, and both keep just the text.
            return m_value == VALUE_TITLE_KEY || (title && title->IsValid());
        }
        case VALUE_EVENT:
            return ReadEvent(parser);
    }
    return false;
}

bool CCharacterCommand::ReadEvent(CParser& parser) {
    // The record keeps the event's id and option until events can be looked up by it.
    static const CKeyTable<CCharacterCommand> KEYS(
        {{TOKEN_ID, KEY_ANY, [](CCharacterCommand& c, CParser& p) { p.ReadId(c.m_eventId); }},
         {TOKEN_EVENT, KEY_ANY, [](CCharacterCommand& c, CParser& p) { p.ReadId(c.m_eventId); }},
         {TOKEN_OPTION, KEY_ANY,
          [](CCharacterCommand& c, CParser& p) { c.m_int = std::atoi(p.GetValueToken().GetText()); }}},
        KEY_IGNORED);
    // A value that is no block drops the command. Inside the block "id" and "event" fill the same
    // field, so the later of the two wins.
    if (!parser.ExpectBlockValue()) return false;
    KEYS.ReadBlock(*this, parser);
    return true;
}

// The owner must not be null here. The result is null when he has no dynasty, and callers still
// have to test whether the title is valid.
CLandedTitle* CCharacterCommand::ClanTitle() const {
    CDynasty* dynasty = m_owner->GetDynasty();
    return dynasty ? dynasty->GetEmperorClanTitle() : nullptr;
}

// The three families are tried in turn and the first that knows the keyword ends the call. Their
// answer means "this keyword is mine" and not "it worked": an employer command with an unknown id
// changes nothing, yet ExecuteLink returns true and the switch is skipped.
void CCharacterCommand::Execute(bool forward) {
    if (!m_owner) return;
    if (ExecuteIdentity(forward) || ExecuteValue(forward) || ExecuteLink(forward)) return;
    switch (m_keyword) {
        case TOKEN_BIRTH:
            if (m_manager) {
                if (forward) {
                    m_manager->MarkBorn(m_owner);
                } else {
                    m_manager->MarkUnborn(m_owner);
                }
            }
            break;
        case TOKEN_DEATH:
            ExecuteDeath(forward);
            break;
        case TOKEN_GIVE_JOB_TITLE:
            ExecuteTitle(forward);
            break;
        case TOKEN_REMOVE_TITLE:
            // Removing is giving with the direction turned round: forward takes the title away,
            // back gives it again.
            ExecuteTitle(!forward);
            break;
        case TOKEN_IS_CLAN_LEADER:
            ExecuteClanLeader(forward);
            break;
        case TOKEN_ADD_OBJECTIVE:
            ExecuteObjective(forward);
            break;
        default:
            break;  // stewardship, claims, capital (no capital setter yet) and event records
    }
}

// Name, sex, rebel and civil-war marks, dna, dynasty, culture and birth province; false for another keyword.
bool CCharacterCommand::ExecuteIdentity(bool forward) {
    CCharacter& owner = *m_owner;
    switch (m_keyword) {
        case TOKEN_NAME:
            if (forward) {
                m_previousText = DisplayName(owner);
                owner.SetName(m_text);
            } else {
                owner.SetName(m_previousText);
            }
            break;
        case TOKEN_FEMALE:
        case TOKEN_REBEL:
        case TOKEN_IS_CIVIL_WAR:
        case TOKEN_IS_CIVIL_WAR_LEADER: {
            bool current = m_keyword == TOKEN_FEMALE         ? owner.IsFemale()
                           : m_keyword == TOKEN_REBEL        ? owner.IsRebel()
                           : m_keyword == TOKEN_IS_CIVIL_WAR ? owner.IsCivilWar()
                                                             : owner.IsCivilWarLeader();
            // Remembered on the way forward only. Reading it on the way back as well would
            // overwrite the old flag with the one this command had set, and nothing would be
            // restored.
            if (forward) m_previousFlag = current;
            const bool value = forward ? m_flag : m_previousFlag;
            if (m_keyword == TOKEN_FEMALE) owner.SetFemale(value);
            if (m_keyword == TOKEN_REBEL) owner.SetRebel(value);
            if (m_keyword == TOKEN_IS_CIVIL_WAR) owner.SetCivilWar(value);
            if (m_keyword == TOKEN_IS_CIVIL_WAR_LEADER) owner.SetCivilWarLeader(value);
            break;
        }
        case TOKEN_DNA:
            if (forward) {
                m_previousText = owner.GetDna();
                owner.SetDna(m_text);
            } else {
                owner.SetDna(m_previousText);
            }
            break;
        case TOKEN_DYNASTY: {
            // A character already listed among his dynasty's members (born) moves to the new dynasty's
            // list: left out of it, a dynasty whose only member came by a change would count as extinct.
            CDynasty* current = owner.GetDynasty();
            // Has to be asked before SetDynastyById below, while the owner still belongs to the
            // dynasty whose lists are searched.
            const bool member = current && IsListedMember(*current, m_owner);
            if (forward) {
                // Without a dynasty 0 is remembered, and going back passes that 0 to
                // SetDynastyById.
                m_previousInt = current ? static_cast<int32_t>(current->GetId().GetId()) : 0;
                CDynastyDatabase* dynasties = GetDynastyDatabase();
                // An unknown dynasty is only logged; the assignment below still runs with its id.
                if (!dynasties || !dynasties->FindDynasty(m_int)) {
                    Log(SOURCE, __LINE__, LOGCAT_ERROR)
                        << "Attempting to assign not defined dynasty " << m_int;
                }
            }
            owner.SetDynastyById(static_cast<uint32_t>(forward ? m_int : m_previousInt), false);
            if (member) owner.JoinDynasty();
            break;
        }
        case TOKEN_CULTURE:
            if (forward) {
                m_previousCulture = owner.GetCulture();
                owner.SetCulture(m_culture);
            } else {
                owner.SetCulture(m_previousCulture);
            }
            break;
        case TOKEN_BIRTH_PROVINCE:
            if (forward) m_previousInt = owner.GetBirthProvince();
            owner.SetBirthProvince(forward ? m_int : m_previousInt);
            break;
        default:
            return false;
    }
    return true;
}

// Attributes, fertility, health, honour, wealth and traits; false for another keyword.
bool CCharacterCommand::ExecuteValue(bool forward) {
    CCharacter& owner = *m_owner;
    switch (m_keyword) {
        case TOKEN_MARTIAL:
        case TOKEN_DIPLOMACY:
        case TOKEN_INTRIGUE: {
            // The base is remembered, not the total with modifiers, so going back restores it exactly.
            const int32_t attribute = AttributeOf(m_keyword);
            if (forward) m_previousInt = owner.GetAttributes().GetBase(attribute);
            owner.SetAttribute(attribute, forward ? m_int : m_previousInt);
            break;
        }
        case TOKEN_FERTILITY:
            // Fertility and health follow the rule of the attributes above: the base is what is
            // remembered, since the setter takes a base as well.
            if (forward) m_previousFixed = owner.GetBaseFertility();
            owner.SetFertility(forward ? m_fixed : m_previousFixed);
            break;
        case TOKEN_HEALTH:
            if (forward) m_previousFixed = owner.GetBaseHealth();
            owner.SetHealth(forward ? m_fixed : m_previousFixed);
            break;
        case TOKEN_HONOR:
            if (forward) m_previousFixed = owner.GetHonor();
            owner.SetHonor(forward ? m_fixed : m_previousFixed);
            break;
        case TOKEN_WEALTH:
            if (forward) m_previousFixed = owner.GetWealth();
            owner.SetWealth(forward ? m_fixed : m_previousFixed);
            break;
        case TOKEN_ADD_TRAIT:
        case TOKEN_REMOVE_TRAIT:
            // One comparison covers four cases. Adding forward (true == true) and removing
            // backward (false == false) both add the trait; adding backward and removing forward
            // compare unequal and take it away.
            if (forward == (m_keyword == TOKEN_ADD_TRAIT)) {
                owner.AddTrait(m_trait, false);
            } else {
                owner.RemoveTrait(m_trait, false);
            }
            break;
        default:
            return false;
    }
    return true;
}

// Parents, employer and spouses; false for another keyword.
bool CCharacterCommand::ExecuteLink(bool forward) {
    CCharacter& owner = *m_owner;
    switch (m_keyword) {
        case TOKEN_FATHER:
        case TOKEN_MOTHER: {
            // No earlier parent is remembered: going back sets the parent to null. An id that
            // GetCharacterById does not find is not reported here.
            CCharacter* parent = forward ? GetCharacterById(static_cast<uint32_t>(m_int)) : nullptr;
            if (m_keyword == TOKEN_FATHER) owner.SetFather(parent);
            if (m_keyword == TOKEN_MOTHER) owner.SetMother(parent);
            break;
        }
        case TOKEN_EMPLOYER: {
            CCharacter* employer = GetCharacterById(CId(CHARACTER_ID_TYPE, static_cast<uint32_t>(m_int)));
            // Tested in both directions, so a command whose employer does not exist leaves
            // employer and host as they are, forward and back.
            if (!IsValidCharacter(employer)) break;
            if (forward) m_previousCharacter = owner.GetEmployer();
            CCharacter* target = forward ? employer : m_previousCharacter;
            owner.SetEmployer(target);
            // The host follows the employer. No former host is remembered, so going back makes the
            // former employer the host too.
            owner.SetHost(target);
            break;
        }
        case TOKEN_ADD_SPOUSE: {
            CCharacter* spouse = GetCharacterById(static_cast<uint32_t>(m_int));
            if (!IsValidCharacter(spouse)) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << (forward ? "Tried to marry wife that does not exist. ID:"
                                : "Tried to divorce wife that does not exist. ID:")
                    << owner.GetId().GetId() << (forward ? " tried to marry ID: " : " tried to divorce ID: ")
                    << m_int;
            } else if (forward) {
                owner.Marry(spouse);
            } else {
                // The marriage was made by one call on the owner, but undoing it takes a call on
                // each of the two characters.
                owner.RemoveSpouse(spouse);
                spouse->RemoveSpouse(m_owner);
            }
            break;
        }
        case TOKEN_REMOVE_SPOUSE: {
            // A divorce ends the marriage on both sides; going back marries them again.
            CCharacter* spouse = GetCharacterById(static_cast<uint32_t>(m_int));
            if (!IsValidCharacter(spouse)) break;
            if (forward) {
                owner.RemoveSpouse(spouse);
                spouse->RemoveSpouse(m_owner);
            } else {
                owner.AddSpouse(spouse);
                spouse->AddSpouse(m_owner);
            }
            break;
        }
        default:
            return false;
    }
    return true;
}

// Going back revives the owner and clears his death date. Going forward reports titles still in
// his hands, marks him dead, dates the death and then moves what he still holds to his old
// holdings.
void CCharacterCommand::ExecuteDeath(bool forward) {
    CCharacter& owner = *m_owner;
    if (!forward) {
        if (m_manager) m_manager->Revive(m_owner);
        owner.SetDeathDate(CDate());
        return;
    }
    if (owner.HoldsTitles()) {
        // The stream is held in a variable so that the loop can add one tag after another to the
        // same message.
        CLogStream line = Log(SOURCE, __LINE__, LOGCAT_ERROR);
        line << "Character " << DisplayName(owner) << " (" << owner.GetId().GetId()
             << ") dies while holding titles: ";
        for (const CLandedTitle* title : owner.GetDemesne().GetTitles()) line << title->GetTag() << " ";
    }
    if (m_manager) m_manager->MarkDead(m_owner);
    // The date is that of the command and not the value in the script. For an undated death the
    // two agree, because AddCommand files it under the date its value gives.
    owner.SetDeathDate(GetDate());
    // Asked a second time because MarkDead has run since the first test; only titles held at this
    // point are moved.
    if (owner.HoldsTitles()) owner.GetDemesne().MoveTitlesToOldHoldings();
}

void CCharacterCommand::ExecuteObjective(bool forward) {
    if (!forward) {
        m_owner->RemoveAmbitionByName(m_text, false);
        return;
    }
    // The pointer owns the objective until it is known to be valid. An objective that is not valid
    // is deleted on return, and a valid one is released to SetAmbition, which must then be its
    // only owner.
    std::unique_ptr<CObjective> objective(new CObjective());
    objective->InitByName(m_owner, m_text);
    if (objective->IsValid()) m_owner->SetAmbition(false, 0, objective.release());
}

// Relies on ReadValue having dropped commands without a valid title, so m_title is not tested. A
// minor title has to be named when it is removed, while the job title is taken away without saying
// which.
void CCharacterCommand::ExecuteTitle(bool give) {
    CCharacter& owner = *m_owner;
    if (m_title->IsMinorTitle()) {
        CMinorTitle* minor = static_cast<CMinorTitle*>(m_title);
        if (give) {
            owner.AddMinorTitle(minor);
        } else {
            owner.RemoveMinorTitle(minor, false);
        }
    } else if (give) {
        owner.SetJobTitle(static_cast<CJobTitle*>(m_title));
    } else {
        owner.RemoveJobTitle(false);
    }
}

// Moves the clan title, and with it the subclan, to or from the owner. The subclan is the first de
// jure vassal of the clan title, and there is none when the title is invalid or has no vassals. An
// owner without a dynasty is passed over.
void CCharacterCommand::ExecuteClanLeader(bool forward) {
    CCharacter& owner = *m_owner;
    CDynasty* dynasty = owner.GetDynasty();
    if (!dynasty) return;
    CLandedTitle* clan = ClanTitle();
    const bool clanValid = clan && clan->IsValid();
    CLandedTitle* subclan =
        clanValid && !clan->GetDeJureVassals().empty() ? clan->GetDeJureVassals().front() : nullptr;
    if (!forward) {
        // A null id means nobody valid held the clan before, so the titles go back to having no
        // holder.
        CCharacter* holder = m_previousId.IsNull() ? nullptr : GetCharacterById(m_previousId);
        if (CLandedTitle* found = owner.FindClan()) found->SetHolder(holder, false, true, false);
        if (subclan) subclan->SetHolder(holder, false, true, false);
        return;
    }
    CCharacter* holder = clanValid ? clan->GetHolder() : nullptr;
    const bool formerLeader = holder == m_owner;
    m_previousCharacter = holder;
    // A holder who is not valid is remembered as nobody.
    m_previousId = IsValidCharacter(holder) ? holder->GetId() : CId();
    // Only a real change acts. "yes" for someone who already leads and "no" for someone who does
    // not fall through both branches and leave the titles alone.
    if (m_flag && !formerLeader) {
        // A clan that is already taken is logged as an error, but the owner still replaces its
        // holder below.
        if (IsValidCharacter(holder)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Character " << owner.GetId().GetId()
                << " scripted as clan leader for already taken dynasty " << dynasty->GetId().GetId();
        }
        if (subclan && IsValidCharacter(subclan->GetHolder())) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Character " << owner.GetId().GetId()
                << " scripted as subclan leader for already taken dynasty " << dynasty->GetId().GetId();
        }
        if (clanValid) {
            clan->SetHolder(m_owner, false, true, false);
            if (subclan) subclan->SetHolder(m_owner, false, true, false);
        } else {
            // Without a valid clan title there is nothing to hand over, so the owner founds a clan
            // with the default options.
            owner.FormClan(CCharacter::FormClanOptions());
        }
    } else if (!m_flag && formerLeader) {
        // The clan can't be null here: the owner is not null, so equalling the holder means the
        // holder was read from a valid clan title.
        clan->SetHolder(nullptr, false, true, false);
        if (subclan) subclan->SetHolder(nullptr, false, true, false);
    }
}

// Writes the command in the form ReadValue takes. The switch goes by value kind and not by
// keyword, so a new command of an existing kind needs nothing here.
int CCharacterCommand::Write(CWriter& writer) const {
    switch (m_value) {
        case VALUE_TEXT:
        case VALUE_CLAIM:
        case VALUE_TITLE_KEY:
        case VALUE_OBJECTIVE:
            writer.WriteString(m_keyword, m_text);
            break;
        case VALUE_FLAG:
            writer.WriteBool(m_keyword, m_flag);
            break;
        case VALUE_FIXED:
            writer.WriteFixedPoint(m_keyword, m_fixed);
            break;
        case VALUE_BIRTH:
        case VALUE_DEATH:
            // Birth and death write the date the command stands at, since the date that was read
            // is not kept in the record.
            writer.WriteString(m_keyword, GetDate().ToString());
            break;
        case VALUE_CULTURE:
            writer.WriteString(m_keyword, m_culture ? m_culture->GetKey() : std::string());
            break;
        case VALUE_TRAIT:
            // Neither the trait nor the title below is tested for null, because ReadValue drops a
            // command without a valid one.
            writer.WriteString(m_keyword, m_trait->GetKey());
            break;
        case VALUE_OFFICE:
            writer.WriteString(m_keyword, m_title->GetTag());
            break;
        case VALUE_EVENT:
            // An event whose block gave no id writes nothing at all, not even an empty block.
            if (m_eventId.IsNull()) break;
            writer.WriteKey(TOKEN_EVENT);
            writer.BeginBlock();
            writer.WriteId(TOKEN_ID, m_eventId);
            // Option 0 is the value of a block without an option, so it is left out and reads back
            // as 0.
            if (m_int > 0) writer.WriteInt(TOKEN_OPTION, m_int);
            writer.EndBlock();
            break;
        case VALUE_NUMBER:
        case VALUE_UNUSED_NUMBER:
        case VALUE_PROVINCE:
            writer.WriteInt(m_keyword, m_int);
            break;
    }
    return 0;
}

// The log text of the command. The change texts compare the new value with the one remembered by a
// forward Execute; before that the old value is 0, so martial 8 would count as a gain of 8 and not
// of 3 over an earlier 5.
std::string CCharacterCommand::GetName() const {
    switch (m_keyword) {
        case TOKEN_MARTIAL:
            return ChangeText("CH_MARTIAL_CHANGE", m_int - m_previousInt);
        case TOKEN_DIPLOMACY:
            return ChangeText("CH_DIPLOMACY_CHANGE", m_int - m_previousInt);
        case TOKEN_INTRIGUE:
            return ChangeText("CH_INTRIGUE_CHANGE", m_int - m_previousInt);
        case TOKEN_STEWARDSHIP:
            // The scripted number is not kept, so the text reports a change of 0.
            return ChangeText("CH_STEWARDSHIP_CHANGE", 0);
        case TOKEN_FERTILITY:
            // Raw fixed-point values count thousandths, so dividing by 1000 gives whole units and
            // drops the rest: from 1.5 to 4 is a raw difference of 2500, shown as 2.
            return ChangeText("CH_FERTILITY_CHANGE", (m_fixed.GetRaw() - m_previousFixed.GetRaw()) / 1000);
        case TOKEN_HEALTH:
            return ChangeText("CH_HEALTH_CHANGE", (m_fixed.GetRaw() - m_previousFixed.GetRaw()) / 1000);
        case TOKEN_HONOR:
            return ChangeText("CH_HONOR_CHANGE", (m_fixed.GetRaw() - m_previousFixed.GetRaw()) / 1000);
        case TOKEN_WEALTH:
            return ChangeText("CH_WEALTH_CHANGE", (m_fixed.GetRaw() - m_previousFixed.GetRaw()) / 1000);
        case TOKEN_ADD_TRAIT:
            return MakeFromKeyWith1("CH_GAIN_TRAIT", "TRAIT", m_trait->GetName());
        case TOKEN_REMOVE_TRAIT:
            return MakeFromKeyWith1("CH_LOST_TRAIT", "TRAIT", m_trait->GetName());
        case TOKEN_GIVE_JOB_TITLE:
            return MakeFromKeyWith1("CH_GAINED_TITLE", "TITLE", m_title->GetLocalizedName());
        case TOKEN_CULTURE:
            return MakeFromKeyWith1("CH_CULTURE_CHANGE", "CULTURE",
                                    m_culture ? m_culture->GetLocalisedName() : "");
        case TOKEN_DYNASTY: {
            CDynastyDatabase* dynasties = GetDynastyDatabase();
            CDynasty* dynasty = dynasties ? dynasties->FindDynasty(m_int) : nullptr;
            return dynasty ? MakeFromKeyWith1("CH_FAMILY_CHANGE", "FAMILY", dynasty->GetDisplayName())
                           : std::string();
        }
        case TOKEN_BIRTH:
            return MakeFromKeyWith1("CH_BORN", "", "");
        case TOKEN_DEATH:
            return MakeFromKeyWith1("CH_DIED", "", "");
        case TOKEN_EMPLOYER: {
            CCharacter* employer = GetCharacterById(CId(CHARACTER_ID_TYPE, static_cast<uint32_t>(m_int)));
            return MakeFromKeyWith1("CH_ALLEGIANCE", "WHERE",
                                    IsValidCharacter(employer) ? employer->GetFullName() : "");
        }
        case TOKEN_ADD_SPOUSE:
        case TOKEN_REMOVE_SPOUSE: {
            CCharacter* spouse = GetCharacterById(static_cast<uint32_t>(m_int));
            // With no valid spouse there is no name to show, and the text stays empty.
            if (!IsValidCharacter(spouse)) return std::string();
            return MakeFromKeyWith1(m_keyword == TOKEN_ADD_SPOUSE ? "CH_MARRIED" : "CH_DIVORCE", "WHO",
                                    spouse->GetFullName());
        }
        case TOKEN_REBEL:
        case TOKEN_IS_CIVIL_WAR:
        case TOKEN_IS_CIVIL_WAR_LEADER:
        case TOKEN_IS_CLAN_LEADER:
            return CHistory::GetName();
        case TOKEN_EVENT:
            return std::string();  // no event can be looked up by its id yet
        default:
            // Commands without a text of their own end here, among them name, dna, parents, claims
            // and a removed office.
            return std::string();
    }
}

}  // namespace

CCharacterHistory::CCharacterHistory(CCharacter* owner, CCharacterManager* manager)
    : m_owner(owner), m_manager(manager) {}

int CCharacterHistory::GetKeyword() const { return TOKEN_CHARACTER; }

int CCharacterHistoryBlock::GetKeyword() const { return TOKEN_CHARACTER; }

// A key that is a date, such as 1.1.1, opens a block that gathers the commands of that day for the
// same owner. Any other key is an undated command and is added to this node itself.
void CCharacterHistory::ReadField(CParser& parser, int keyId) {
    if (IsDateKeyText(parser.GetKeyToken().GetText())) {
        ReadDatedBlock(parser, new CCharacterHistoryBlock(m_owner, m_manager));
    } else {
        ReadCommand(*this, parser, keyId, m_owner, m_manager);
    }
}

// Dates are not looked for here, so a date inside a dated block is treated like any other key.
void CCharacterHistoryBlock::ReadField(CParser& parser, int keyId) {
    CCharacterHistory::ReadCommand(*this, parser, keyId, m_owner, m_manager);
}

namespace {

// The node a character's history commands are added to, and what they act on.
struct SCharacterCommands {
    // A reference, as the struct lives only for the one Dispatch call that ReadCommand makes.
    CHistory& m_receiver;
    CCharacter* m_owner;
    CCharacterManager* m_manager;
};

void AddCommand(SCharacterCommands& target, CParser& parser) {
    // "who" becomes "employer" before the record is made, so executing, naming and writing know a
    // single keyword, and a script's "who" is written back as "employer".
    const int keyId = parser.GetKeyId() == TOKEN_WHO ? TOKEN_EMPLOYER : parser.GetKeyId();
    CCharacterCommand* command = new CCharacterCommand(keyId, target.m_owner, target.m_manager);
    // The value is read before the record is added to a node. Until then nothing else holds it, so
    // a refused record has to be deleted here.
    if (!command->ReadValue(parser)) {
        delete command;
        return;
    }
    // An undated birth or death takes the date its value gives: at 1.1.1 it would be passed over by
    // every application of history that starts there, and the dead would live on.
    if (target.m_receiver.IsContainer() && (keyId == TOKEN_BIRTH || keyId == TOKEN_DEATH)) {
        CDate date;
        // A text that does not parse as a date falls through to the plain path below.
        if (date.Parse(parser.GetValueToken().GetText())) {
            CCharacterHistoryBlock* block = new CCharacterHistoryBlock(target.m_owner, target.m_manager);
            block->SetDate(date);
            block->AddAtOwnDate(command);
            target.m_receiver.AddEntry(block);
            return;
        }
    }
    target.m_receiver.AddAtOwnDate(command);
}

const CKeyTable<SCharacterCommands>& CommandKeys() {
    typedef CKeyTable<SCharacterCommands> T;
    // Built on the first call and kept for later ones.
    static const T KEYS = [] {
        std::vector<T::SRow> rows;
        // The rows share one handler, which asks the parser which key it is at.
        for (const SCommandKey& key : COMMAND_KEYS) rows.emplace_back(key.m_key, KEY_ANY, &AddCommand);
        // A guardian is passed over without a message.
        rows.emplace_back(TOKEN_GUARDIAN, KEY_IGNORED);
        // The fallback row catches a key that none of the rows above names and reports it with the
        // file's name.
        return T(rows, T::SRow(KEY_ANY, [](SCharacterCommands&, CParser& p) {
                     CHistory::ReportUnknownCommand(p, "'<==  for Character" + p.GetFileName(), SOURCE);
                 }));
    }();
    return KEYS;
}

}  // namespace

// Shared by the undated node and the dated block. The receiver alone decides where the record
// lands; owner and manager are what it will act on.
void CCharacterHistory::ReadCommand(CHistory& receiver, CParser& parser, int keyId, CCharacter* owner,
                                    CCharacterManager* manager) {
    SCharacterCommands target{receiver, owner, manager};
    CommandKeys().Dispatch(target, parser, keyId);
}

void CCharacterHistory::OnExecuted(bool forward) {
    // Only after a forward run, when scripted values have already been set and just the gaps are
    // left. Going back does not clear the numbers filled in.
    if (forward && m_owner) CompleteAttributes(*m_owner);
}

void CCharacterHistory::CompleteAttributes(CCharacter& character) {
    // Seeded with the character's id, so the same character with the same gaps gets the same
    // numbers on each run.
    CLcgRandom random(character.GetId().GetId());
    // The order of this list is part of the result: the attributes and then honour draw from one
    // sequence, and an attribute that is already set uses up no draw. Reordering it would change
    // the numbers of existing characters.
    for (int32_t attribute : {CAttributes::DIPLOMACY, CAttributes::MARTIAL, CAttributes::INTRIGUE}) {
        // A base of -1 marks an attribute no command has set; a scripted 0 is kept.
        if (character.GetAttributes().GetBase(attribute) == -1)
            character.SetAttribute(attribute, random.Next() % 10);
    }
    if (character.GetHonor().GetRaw() == 0) {
        // The step is a whole unit above 28: a remainder of 3 gives raw 31000, which is 31. Raw
        // honour of 0 is what counts as unset here.
        character.SetHonor(CFixedPoint::FromRaw(28000 + (random.Next() % 5) * 1000));
    }
}

namespace {

// None of these three is a key of COMMAND_KEYS, so such entries do not come from the commands read
// here.
bool IsSkippedInWrite(const CHistory* entry) {
    const int keyword = entry->GetKeyword();
    return keyword == TOKEN_BATTLE || keyword == TOKEN_RULER || keyword == TOKEN_GOVERNOR;
}

// A dated block as written in a character's history: its commands without battle, ruler and governor
// entries.
class CWrittenBlock : public CPersistent {
public:
    // Keeps only a reference, so the block must outlive the wrapper; WriteFields below uses it as
    // a temporary for one WriteObject call.
    explicit CWrittenBlock(const CHistory& block) : m_block(block) {}
    void WriteFields(CWriter& writer) const override {
        for (const CHistory* command : m_block.GetChildren()) {
            if (!IsSkippedInWrite(command)) command->Write(writer);
        }
    }

private:
    const CHistory& m_block;
};

}  // namespace

// Only dated blocks are written; a block whose one entry is a battle, ruler or governor entry is left out.
void CCharacterHistory::WriteFields(CWriter& writer) const {
    for (const CHistory* block : GetChildren()) {
        // Undated commands sit directly in this node and have no children, so this test passes
        // over them as well as over empty blocks.
        if (!block->HasChildren()) continue;
        if (block->GetChildCount() == 1 && IsSkippedInWrite(block->GetChildren().front())) continue;
        // The date's text becomes the key, which ReadField recognises as a date when the file is
        // read again.
        writer.WriteObject(block->GetDate().ToString(), CWrittenBlock(*block));
    }
}

// Writes the block's entries unfiltered. The character's own history does not come through here:
// it wraps its blocks in CWrittenBlock, which leaves battle, ruler and governor entries out.
void CCharacterHistoryBlock::WriteFields(CWriter& writer) const {
    for (const CHistory* command : GetChildren()) command->Write(writer);
}
