// CCharacterInteraction: the parties and state of a proposal, its factories by keyword, its costs and
// its save form. The test and the requirement texts are in characterinteractiontest.cpp.
#include "source/characters/characterinteraction.h"

#include <map>
#include <memory>
#include <ostream>
#include <typeinfo>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/eventscope.h"
#include "source/characters/localisedtext.h"
#include "source/characters/textscopecontext.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldevents.h"
#include "source/world/worldplayers.h"

namespace {

// The factories by keyword; ordered, so that nothing depends on hash order.
std::map<int, CCharacterInteraction::Factory>& Factories() {
    // Built on the first call, so a type can be registered during another file's static
    // initialisation, whatever order the files are initialised in.
    static std::map<int, CCharacterInteraction::Factory> factories;
    return factories;
}

// These hooks are null until set, and each use tests for that: Send answers false, ResolveAtOnce
// logs an error and CreateDialog returns null.
CCharacterInteraction::Sender g_sender = nullptr;
CCharacterInteraction::Resolver g_resolver = nullptr;
CCharacterInteraction::DialogMaker g_dialogMaker = nullptr;

// Does not answer null: a reference that leads to no object, or to one that is no character, gives
// the null character, so callers can call through the result directly.
CCharacter* Resolved(CNamedObjectRef& reference) {
    CIdHolder* holder = reference.Resolve();
    if (!holder) return GetNullCharacter();
    // A plain character (nearly every party) without the cross-cast's walk of the class tree: each waiting
    // offer resolves its two parties every day.
    if (typeid(*holder) == typeid(CCharacter)) return static_cast<CCharacter*>(holder);
    // Needed for classes derived from CCharacter, which the exact type comparison above does not
    // match.
    CCharacter* character = dynamic_cast<CCharacter*>(holder);
    return character ? character : GetNullCharacter();
}

// Turns a null pointer into the null character before it enters a reference.
CIdHolder* Holder(CCharacter* character) { return character ? character : GetNullCharacter(); }

}  // namespace

CCharacterInteraction::CCharacterInteraction() : CCharacterInteraction(nullptr, nullptr) {}

CCharacterInteraction::CCharacterInteraction(CCharacter* actor, CCharacter* recipient)
    : m_actor(Holder(actor)), m_recipient(Holder(recipient)) {}

// The copy keeps the parties, the answer and the interaction id, but starts without a window: a
// dialog opened for the original does not belong to it.
CCharacterInteraction::CCharacterInteraction(const CCharacterInteraction& other)
    : CPersistent(other),
      m_actor(other.m_actor),
      m_recipient(other.m_recipient),
      m_answer(other.m_answer),
      m_window(false),
      m_interactionId(other.m_interactionId) {}

CCharacterInteraction::~CCharacterInteraction() = default;

// ---- Factory ----

CCharacterInteraction* CCharacterInteraction::Create(int keywordToken) {
    // An unknown keyword gives null, which callers must test. The factory is handed the keyword,
    // so one function can serve several keywords.
    const auto found = Factories().find(keywordToken);
    return found == Factories().end() || !found->second ? nullptr : found->second(keywordToken);
}

// A later registration replaces the earlier one for the same keyword. A null factory takes the
// keyword out, after which IsInteractionKeyword no longer knows it.
void CCharacterInteraction::RegisterType(int keywordToken, Factory factory) {
    if (factory)
        Factories()[keywordToken] = factory;
    else
        Factories().erase(keywordToken);
}

bool CCharacterInteraction::IsInteractionKeyword(int keywordToken) {
    return Factories().count(keywordToken) != 0;
}

// ---- Identity and parties ----

bool CCharacterInteraction::IsSameOffer(const CCharacterInteraction& other) const {
    // Compares ids, so the two parties need not be resolved.
    return GetActorId() == other.GetActorId() && GetRecipientId() == other.GetRecipientId() &&
           m_interactionId == other.m_interactionId;
}

// Leaves the interaction id out and compares the type instead: offers with ids 7 and 8, of one
// type between the same two parties, are the same kind but not the same offer.
bool CCharacterInteraction::IsSameKind(const CCharacterInteraction& other) const {
    return GetActorId() == other.GetActorId() && GetRecipientId() == other.GetRecipientId() &&
           GetType() == other.GetType();
}

void CCharacterInteraction::SetActor(CCharacter* actor) { m_actor.SetObject(Holder(actor)); }

void CCharacterInteraction::SetRecipient(CCharacter* recipient) { m_recipient.SetObject(Holder(recipient)); }

CCharacter* CCharacterInteraction::GetActor() const { return Resolved(m_actor); }

CCharacter* CCharacterInteraction::GetRecipient() const { return Resolved(m_recipient); }

// ---- Further objects ----

bool CCharacterInteraction::AreFurtherCharactersKnown() const {
    // A further character is demanded only where the interaction says it has one, so an
    // interaction with just an actor and a recipient passes.
    const bool partners = !HasTwoCharacters() ||
                          (IsValidCharacter(GetFirstCharacter()) && IsValidCharacter(GetSecondCharacter()));
    return partners && (!HasThirdCharacter() || IsValidCharacter(GetThirdCharacter()));
}

// The base class stores no further objects: the getters from here to SetSecondCharacter answer
// null objects and the setters drop their argument.
CLandedTitle* CCharacterInteraction::GetChosenTitle() const { return GetNullLandedTitle(); }

// Calls through the result untested, so GetChosenTitle must answer the null title rather than a
// null pointer.
bool CCharacterInteraction::HasValidChosenTitle() const { return GetChosenTitle()->IsValid(); }

void CCharacterInteraction::SetChosenTitle(CLandedTitle*) {}

CCharacter* CCharacterInteraction::GetThirdCharacter() const { return GetNullCharacter(); }

void CCharacterInteraction::SetThirdCharacter(CCharacter*) {}

CCharacter* CCharacterInteraction::GetFirstCharacter() const { return GetNullCharacter(); }

void CCharacterInteraction::SetFirstCharacter(CCharacter*) {}

CCharacter* CCharacterInteraction::GetSecondCharacter() const { return GetNullCharacter(); }

void CCharacterInteraction::SetSecondCharacter(CCharacter*) {}

// ---- Costs ----

CFixedPoint CCharacterInteraction::GetCostValue(int kind) const {
    return NDefines::GetInteractionCost(GetCostIndex(), kind);
}

void CCharacterInteraction::GetMoneyCost(CFixedPoint& value, std::string* text) const {
    value = GetCostValue(NDefines::COST_MONEY);
    // At a cost of 0 the text is not written, unlike the prestige text below, which shows the 0.
    if (text && value != CFixedPoint()) *text = FixedToStringDecimals(value, 2);
}

void CCharacterInteraction::GetPrestigeCost(CFixedPoint& value, std::string* text) const {
    value = GetCostValue(NDefines::COST_PRESTIGE);
    if (text) *text = FixedToStringDecimals(value, 2);
}

// Answers thousandths of the extra honour cost, so a better opinion makes the offer dearer. Each
// bound belongs to the step above it: -26 gives 0, -25 gives 200, 74 gives 800 and 75 gives 1000.
int32_t CCharacterInteraction::HonorFactorForOpinion(int32_t opinion) {
    if (opinion < -25) return 0;
    if (opinion < 0) return 200;
    if (opinion < 25) return 400;
    if (opinion < 50) return 600;
    if (opinion < 75) return 800;
    return 1000;
}

void CCharacterInteraction::CalcHonorCost(CFixedPoint& value, std::string* text) const {
    const CFixedPoint base = GetCostValue(NDefines::COST_HONOR_BASE);
    const CFixedPoint extra = GetCostValue(NDefines::COST_HONOR_EXTRA);
    const CCharacter* actor = GetActor();
    const CCharacter* recipient = GetRecipient();
    // When either party is not valid the opinion counts as 0, which still charges 400 thousandths
    // of the extra cost.
    const int32_t opinion =
        IsValidCharacter(actor) && IsValidCharacter(recipient) ? actor->CalcOpinionOf(recipient) : 0;
    // Held in 64 bits so that the product with the raw extra cost does not overflow before it is
    // divided.
    const int64_t factor = HonorFactorForOpinion(opinion);
    const CFixedPoint fromOpinion =
        CFixedPoint::FromRaw(static_cast<int32_t>(factor * extra.GetRaw() / 1000));
    // With a base of 5, an extra of 10 and an opinion of 30, the factor is 600: 600 x 10000 / 1000
    // is raw 6000, so 6 is added and the cost is 11.
    value = base + fromOpinion;
    if (!text || value == CFixedPoint()) return;
    if (base != CFixedPoint())
        *text +=
            "\n   " + MakeFromKeyWith1("BASE_HONOR_COST", "COST", FormatColouredSignedFixed(base, 2, false));
    if (fromOpinion != CFixedPoint())
        *text +=
            "\n   " + LocalizeKeyWithArgs("HONOR_FROM_OPINION", "OPINION", FormatColouredInt(opinion, true),
                                          "COST", FormatColouredSignedFixed(fromOpinion, 2, false));
}

void CCharacterInteraction::GetHonorCost(CFixedPoint& value, std::string* text) const {
    // CalcHonorCost appends its lines, so they are gathered apart and set behind the heading,
    // which overwrites the caller's text. Without a text no breakdown is built.
    std::string breakdown;
    CalcHonorCost(value, text ? &breakdown : nullptr);
    if (text)
        *text = MakeFromKeyWith1("INTERACTION_REQUIRES_HONOR", "COST", FixedToStringDecimals(value, 2)) +
                breakdown;
}

// Joins the honour and money texts only. When no money is asked, the amount stays empty and the
// text ends with the line break.
std::string CCharacterInteraction::GetCostText() const {
    CFixedPoint honor;
    std::string text;
    GetHonorCost(honor, &text);
    CFixedPoint money;
    std::string amount;
    GetMoneyCost(money, &amount);
    return text + "\n" + amount;
}

// ---- Answers ----

void CCharacterInteraction::Accept(CTextParameterList& parameters) { OnAccept(parameters); }

void CCharacterInteraction::Decline(CTextParameterList& parameters) { OnDecline(parameters); }

void CCharacterInteraction::OnDecline(CTextParameterList&) {}

void CCharacterInteraction::OnSent() {}

// Also answers false when no sender is set, so false does not tell a refusal by the sender from a
// missing one.
bool CCharacterInteraction::Send() const { return g_sender && g_sender(*this); }

void CCharacterInteraction::SetSender(Sender sender) { g_sender = sender; }

bool CCharacterInteraction::ResolveAtOnce(int keywordToken, CCharacter* actor, CCharacter* recipient) {
    // Without a resolver nothing is created, since nobody could take the object over; that case
    // and an unknown keyword share the error below.
    std::unique_ptr<CCharacterInteraction> interaction(g_resolver ? Create(keywordToken) : nullptr);
    if (!interaction) {
        Log("characterinteraction", __LINE__, LOGCAT_ERROR)
            << "No interaction " << GetTokenText(keywordToken) << " can be made between "
            << (actor ? actor->GetFullName() : "nobody") << " and "
            << (recipient ? recipient->GetFullName() : "nobody") << ": skipped" << std::endl;
        return false;
    }
    interaction->SetActor(actor);
    interaction->SetRecipient(recipient);
    // Ownership passes to the resolver here, so both parties must be set before this and the
    // object not touched after. The true that follows means handed over, not accepted.
    g_resolver(interaction.release());
    return true;
}

void CCharacterInteraction::SetResolver(Resolver resolver) { g_resolver = resolver; }

CDiploOfferDialog* CCharacterInteraction::CreateDialog(CGameIdler& screen) {
    // Set before the maker is asked, so the flag is on even when no dialog comes back.
    m_window = true;
    return g_dialogMaker ? g_dialogMaker(screen, *this) : nullptr;
}

void CCharacterInteraction::SetDialogMaker(DialogMaker maker) { g_dialogMaker = maker; }

void CCharacterInteraction::FireAnswerOnAction(bool accepted) const {
    // Fired on every machine alike whenever a player's character made the offer (events change the
    // world, so a machine of its own must not fire them alone).
    CCharacter* actor = GetActor();
    const CWorldPlayers* players = GetWorldPlayers();
    // An offer made by a character without a human controller fires no event.
    if (!IsValidCharacter(actor) || !players || !players->HasHumanController(actor)) return;
    CWorldEvents* events = GetWorldEvents();
    if (!events) return;
    // The events' generator is seeded from the offer itself, so that the shared one is not drawn.
    const CDate today = GetWorldDate();
    // The unsigned products wrap the same way everywhere, so the same offer on the same day gives
    // the same seed on every machine. The differing multipliers keep actor and recipient from
    // being interchangeable. All four scopes below take this seed.
    const uint32_t seed = static_cast<uint32_t>(GetActorId().GetId()) * 2654435761u ^
                          static_cast<uint32_t>(GetRecipientId().GetId()) * 40503u ^
                          static_cast<uint32_t>(m_interactionId) * 69069u ^
                          static_cast<uint32_t>(today.GetRaw());
    // The scopes are filled from the inside outwards, each complete before another takes it in.
    // The actor is the main scope, the recipient its from, and the further character or title its
    // root.
    CEventScope from(seed);
    from.SetDate(today);
    from.SetCharacter(GetRecipient());
    CEventScope root(seed);
    root.SetDate(today);
    CEventScope fromRoot(seed);
    fromRoot.SetDate(today);
    // The first match wins: with two characters set, a third character or a title does not reach
    // the root. Only this case gives the from scope a root of its own, holding the second
    // character.
    if (HasTwoCharacters()) {
        root.SetCharacter(GetFirstCharacter());
        fromRoot.SetCharacter(GetSecondCharacter());
        from.SetRoot(fromRoot);
    } else if (HasThirdCharacter()) {
        root.SetCharacter(GetThirdCharacter());
    } else if (HasTitle() && GetChosenTitle()->IsValid()) {
        root.SetTitle(GetChosenTitle());
    } else {
        // Also reached when the interaction has a title but the chosen one is not valid.
        root.SetCharacter(GetNullCharacter());
    }
    CEventScope scope(seed);
    scope.SetDate(today);
    scope.SetCharacter(actor);
    scope.SetFrom(from);
    scope.SetRoot(root);
    events->Fire(GetName() + (accepted ? "_ACCEPT_EVENT" : "_DECLINE_EVENT"), scope);
}

// ---- Texts ----

std::string CCharacterInteraction::GetTitleText() const { return LocalizeKey(GetName() + "_TITLE"); }

std::string CCharacterInteraction::GetOfferText() const {
    CTextScopeContext context;
    // Must come before the substitution, which can fill in this interaction's parts only once it
    // is bound.
    context.Bind(CTextScope::ACTION, this);
    return context.Substitute(LocalizeKey(GetName() + "_OFFER"));
}

std::string CCharacterInteraction::GetFullText() const {
    CTextScopeContext context;
    context.Bind(CTextScope::ACTION, this);
    return context.Substitute(LocalizeKey(GetName() + "_FULL"));
}

void CCharacterInteraction::GetClassRequirementText(std::string& text, bool,
                                                    std::vector<std::string>& arguments) const {
    // Both outputs are emptied, so a caller that reuses them does not see the previous
    // interaction's requirements.
    text.clear();
    arguments.clear();
}

// ---- Save form ----

void CCharacterInteraction::WriteFields(CWriter& writer) const {
    // The answer state is what goes under TOKEN_TYPE. Neither the interaction's own type nor the
    // window flag is among the fields written here.
    writer.WriteInt(TOKEN_TYPE, m_answer);
    writer.WriteId(TOKEN_ACTOR, GetActorId());
    writer.WriteId(TOKEN_RECIPIENT, GetRecipientId());
    writer.WriteInt(TOKEN_INTERACTION_ID, m_interactionId);
}

void CCharacterInteraction::ReadField(CParser& parser, int keyId) {
    CId id;
    switch (keyId) {
        case TOKEN_TYPE: {
            int32_t answer = ANSWER_NEW;
            parser.ReadInt(answer);
            // A value out of range is logged and leaves the present answer in place, and reading
            // goes on with the next field.
            if (answer < ANSWER_NEW || answer > ANSWER_ACCEPTED) {
                Log("characterinteraction", __LINE__, LOGCAT_ERROR)
                    << "Interaction state " << answer << " is none of 0 to 3, skipped, in file "
                    << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
                break;
            }
            m_answer = answer;
            break;
        }
        case TOKEN_ACTOR:
            parser.ReadId(id);
            // Only the id is stored. GetActor looks the character up when asked, so his record may
            // come later in the save.
            m_actor.SetId(id);
            break;
        case TOKEN_RECIPIENT:
            parser.ReadId(id);
            m_recipient.SetId(id);
            break;
        case TOKEN_INTERACTION_ID:
            parser.ReadInt(m_interactionId);
            break;
        default:
            // Keys not handled here are left to the base class.
            CPersistent::ReadField(parser, keyId);
    }
}
