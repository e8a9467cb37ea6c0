// CEvent: reading an event, its filters, condition, chance, options and the AI's pick.
#include "source/effects/event.h"

#include <cstring>

#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/conditions/trigger.h"
#include "source/effects/eventoption.h"
#include "source/effects/meantimetohappen.h"

namespace {

// True exactly when the statement's value is the word yes (any other word gives false, unlogged).
bool IsYes(const CParser& parser) {
    const CToken& token = parser.GetValueToken();
    // The length is compared as well because strncmp over three characters would also accept a
    // longer word that begins with yes. The comparison is case-sensitive, so Yes counts as false.
    return token.GetLength() == 3 && std::strncmp(token.GetText(), "yes", 3) == 0;
}

}  // namespace

// The immediate block, the trigger and the mean time exist from the start, because the reader and
// the query methods use them without a null test. An event whose file leaves one of them out works
// with the empty object.
CEvent::CEvent(EKind kind)
    : m_kind(kind),
      m_immediate(new CEventOption()),
      m_trigger(new CAndTrigger()),
      m_meanTimeToHappen(new CMeanTimeToHappen()) {}

CEvent::~CEvent() = default;

void CEvent::ReadField(CParser& parser, int keyId) {
    // The table is built once and shared by all events, so its functions capture nothing and get
    // the event as an argument. A repeated trigger or immediate block is read into the same object
    // as the first, while each option block makes a new option.
    static const CKeyTable<CEvent> KEYS(
        {{TOKEN_ID, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadInt(e.m_number); }},
         {TOKEN_TITLE, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadString(e.m_title); }},
         {TOKEN_DESC, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadString(e.m_desc); }},
         {TOKEN_PICTURE, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadString(e.m_picture); }},
         {TOKEN_BACKGROUND, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadString(e.m_background); }},
         {TOKEN_TRIGGER, KEY_BLOCK, [](CEvent& e, CParser& p) { e.m_trigger->Read(p); }},
         {TOKEN_MEAN_TIME_TO_HAPPEN, KEY_BLOCK, [](CEvent& e, CParser& p) { e.m_meanTimeToHappen->Read(p); }},
         {TOKEN_OPTION, KEY_BLOCK, &CEvent::ReadOption},
         {TOKEN_IMMEDIATE, KEY_BLOCK, [](CEvent& e, CParser& p) { e.m_immediate->Read(p); }},
         {TOKEN_IS_TRIGGERED_ONLY, KEY_VALUE, [](CEvent& e, CParser& p) { e.m_triggeredOnly = IsYes(p); }},
         {TOKEN_MAJOR, KEY_VALUE, [](CEvent& e, CParser& p) { e.m_major = IsYes(p); }},
         {TOKEN_MIN_AGE, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadInt(e.m_minAge); }},
         {TOKEN_MAX_AGE, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadInt(e.m_maxAge); }},
         {TOKEN_ONLY_RULERS, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadBool(e.m_onlyRulers); }},
         {TOKEN_ONLY_INDEPENDENT, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadBool(e.m_onlyIndependent); }},
         {TOKEN_ONLY_PLAYABLE, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadBool(e.m_onlyPlayable); }},
         {TOKEN_ONLY_MEN, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadBool(e.m_onlyMen); }},
         {TOKEN_ONLY_WOMEN, KEY_VALUE, [](CEvent& e, CParser& p) { p.ReadBool(e.m_onlyWomen); }}},
        // Any other key is passed over without a message.
        CKeyTable<CEvent>::SRow(KEY_IGNORED));
    // A bad value of the event's own keys makes the event faulty. The readers of nested blocks log and
    // clear the parser's errors (the event's own pending ones with theirs), so the count is compared
    // around each plain value only.
    const int64_t errorsBefore = parser.GetErrorCount();
    // Asked before Dispatch, which consumes the value.
    const bool plain = !parser.IsValueBlock();
    KEYS.Dispatch(*this, parser, keyId);
    // The mark is only ever set here, so a later good value for the same key does not clear it.
    // The keys read through IsYes raise no error and cannot set it.
    if (plain && parser.GetErrorCount() > errorsBefore) m_faulty = true;
}

void CEvent::ReadOption(CParser& parser) {
    // Options are appended in file order, and that position is the index by which ExecuteOption,
    // GetOptionTooltip and PickAIOption know them.
    m_options.emplace_back(new CEventOption());
    m_options.back()->Read(parser);
}

// The id is built from the number that the event's id key stores, so this has to be called after
// the event has been read.
void CEvent::Register() { SetId(CId(ID_TYPE_EVENT, static_cast<uint32_t>(m_number))); }

// Collects what the filters ask about a character. Members are initialised in the order of their
// declaration, so the four flags must be declared before traits, which is computed from them. A
// character is independent when he is his own liege. An independent title holder who is male and
// not playable gets RULER | INDEPENDENT.
CEvent::SFilterSubject::SFilterSubject(const CCharacter& character)
    : age(character.GetAge()),
      female(character.IsFemale()),
      playable(character.IsPlayable()),
      ruler(character.HoldsTitles()),
      independent(character.GetLiege() == &character),
      traits(static_cast<uint8_t>((female ? SFilter::FEMALE : 0) | (playable ? SFilter::PLAYABLE : 0) |
                                  (ruler ? SFilter::RULER : 0) | (independent ? SFilter::INDEPENDENT : 0))) {}

// A caller that checks one character against many events can build the subject once and use the
// other overload directly.
bool CEvent::PassesFilters(const CCharacter& character) const {
    return PassesFilters(SFilterSubject(character));
}

CEvent::SFilter CEvent::GetFilter() const {
    // The mask names the trait bits that matter and wanted gives the state each of them must have;
    // a bit outside the mask is not looked at.
    SFilter filter{m_minAge, m_maxAge, 0, 0};
    if (m_onlyMen && m_onlyWomen) {
        // No subject has the NEVER bit.
        filter.mask = filter.wanted = SFilter::NEVER;
        return filter;
    }
    // For men only, FEMALE is in the mask but not in wanted, so the bit must be clear; for women
    // only it is in both, so it must be set.
    if (m_onlyMen || m_onlyWomen) filter.mask |= SFilter::FEMALE;
    if (m_onlyWomen) filter.wanted |= SFilter::FEMALE;
    // A playable character passes whether or not he rules or is independent.
    if (m_onlyPlayable) {
        filter.mask |= SFilter::PLAYABLE;
        filter.wanted |= SFilter::PLAYABLE;
        // Leaving here drops the ruler and independent filters whenever the playable one is set.
        // The sex filter, entered above, still applies.
        return filter;
    }
    if (m_onlyRulers) {
        filter.mask |= SFilter::RULER;
        filter.wanted |= SFilter::RULER;
    }
    // Filters add up from here: women only, rulers only and independent only together give FEMALE
    // | RULER | INDEPENDENT in both mask and wanted.
    if (m_onlyIndependent) {
        filter.mask |= SFilter::INDEPENDENT;
        filter.wanted |= SFilter::INDEPENDENT;
    }
    return filter;
}

bool CEvent::IsTriggered(const CEventScope& scope) const { return m_trigger->Evaluate(scope); }

bool CEvent::GetKnownTrigger(bool& answer) const { return m_trigger->GetKnownAnswer(answer); }

int32_t CEvent::GetChance(const CEventScope& scope, int32_t days) const {
    return m_meanTimeToHappen->GetChance(scope, days);
}

void CEvent::ExecuteImmediate(CEventScope& scope) const { m_immediate->Execute(scope); }

void CEvent::ExecuteOption(CEventScope& scope, int32_t index) const {
    // Any negative index stands for the immediate block, here and in GetOptionTooltip. An index
    // past the last option does nothing. Whether the option is possible is not asked here;
    // IsOptionPossible answers that.
    if (index < 0) {
        ExecuteImmediate(scope);
    } else if (const CEventOption* option = GetOption(index)) {
        option->Execute(scope);
    }
}

std::string CEvent::GetOptionTooltip(CEventScope& scope, int32_t index) const {
    if (index < 0) return m_immediate->GetTooltip(scope);
    const CEventOption* option = GetOption(index);
    return option ? option->GetTooltip(scope) : std::string();
}

const CEventOption* CEvent::GetOption(int32_t index) const {
    // The sign is tested before the cast below, which would turn a negative index into a huge one.
    if (index < 0 || index >= GetOptionCount()) return nullptr;
    return m_options[static_cast<size_t>(index)].get();
}

bool CEvent::IsOptionPossible(const CEventScope& scope, int32_t index, bool isFirstRecipient) const {
    const CEventOption* option = GetOption(index);
    return option && option->IsPossible(scope, isFirstRecipient);
}

// Returns the index of a possible option, or -1 when there is none. The caller must test for -1,
// because ExecuteOption would take it for the immediate block.
int32_t CEvent::PickAIOption(const CEventScope& scope, bool isFirstRecipient, int32_t roll) const {
    // The weight -1 marks an option that is not possible; the second loop passes over it just as
    // it does over a weight of zero.
    std::vector<float> weights(m_options.size(), -1.0f);
    float total = 0.0f;
    int32_t firstPossible = -1;
    for (size_t i = 0; i < m_options.size(); ++i) {
        if (!m_options[i]->IsPossible(scope, isFirstRecipient)) continue;
        if (firstPossible < 0) firstPossible = static_cast<int32_t>(i);
        weights[i] = m_options[i]->GetAIChance(scope);
        // Only positive weights count, so a negative chance cannot lower the total and distort the
        // shares of the others.
        if (weights[i] > 0.0f) total += weights[i];
    }
    // With no positive weight there is nothing to divide by, so the first possible option is
    // taken, whatever the roll.
    if (total <= 0.0f) return firstPossible;
    int32_t running = 0;
    int32_t lastWeighted = firstPossible;
    for (size_t i = 0; i < weights.size(); ++i) {
        if (weights[i] <= 0.0f) continue;
        lastWeighted = static_cast<int32_t>(i);
        // Each share is a whole percentage of the total, added to the running sum. Weights 3, 0
        // and 1 give a total of 4 and sums of 75 and 100: a roll up to 75 picks option 0, a roll
        // from 76 to 100 picks option 2.
        running += static_cast<int32_t>(weights[i] * 100.0f / total);
        if (roll <= running) return lastWeighted;
    }
    // Shares are cut down to whole numbers, so the sum can end below 100. Three equal weights give
    // 33, 66 and 99, and a roll of 100 falls through to the last weighted option.
    return lastWeighted;
}
