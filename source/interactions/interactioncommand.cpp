// CInteractionCommand: the command's stream form, its sender's rights and the four paths of an
// interaction's resolution.
#include "source/interactions/interactioncommand.h"

#include <ostream>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/messagehandler.h"
#include "brennagardlib/session/messagevalue.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/characters/playermessage.h"
#include "source/interactions/aiacceptance.h"
#include "source/interactions/offerpeaceinteraction.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

const char* const SOURCE = "interactioncommand";

// Shared by all commands and null until SetAIWaker is called; WakeAI does nothing until then.
CInteractionCommand::AIWaker g_aiWaker = nullptr;
// Called at the end of every Resolve, even for a command without an interaction, so a listener
// cannot conclude from the call that something has changed.
CInteractionCommand::ResolvedListener g_resolved = nullptr;

void LogRandom(const std::string& text) {
    if (IsRandomLogEnabled()) Log(SOURCE, __LINE__, LOGCAT_RANDOM) << text << std::endl;
}

// The interaction's block in the text form, without its state: two offers are the same offer with the
// same fields whatever their answer.
std::string FormWithoutState(const CCharacterInteraction& interaction) {
    // The answer is reset on a clone, so the offer being compared keeps its state. Without the
    // reset a queued offer and its acceptance would differ in the answer alone.
    std::unique_ptr<CCharacterInteraction> copy(interaction.Clone());
    copy->SetAnswer(CCharacterInteraction::ANSWER_NEW);
    CByteBuffer bytes;
    {
        // The writer lives in a block of its own so that it is destroyed, and its output complete,
        // before the buffer is read below.
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
        writer.WriteObject(copy->GetType(), *copy);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

// The offer queued at the recipient that the answer answers; null when none is.
const CCharacterInteraction* QueuedOffer(const CCharacter& recipient, const CCharacterInteraction& answer) {
    // The first matching record wins. The returned pointer still belongs to the recipient's record
    // and is good only as long as that record stays queued.
    for (const auto& record : recipient.GetIncomingActions()) {
        if (record->GetInteraction()->IsSameOffer(answer)) return record->GetInteraction();
    }
    return nullptr;
}

// Turns an invalid character into null, so callers need to test only one pointer.
CCharacter* LocalPlayer() {
    CCharacter* player = FindLocalPlayerCharacter();
    return IsValidCharacter(player) ? player : nullptr;
}

}  // namespace

const SCommandDeclaration& CInteractionCommand::Declaration() {
    static constexpr SCommandDeclaration DECLARATION =
        DeclareCommand(TOKEN_CHARACTER_INTERACTION_COMMAND, SENDER_ANYONE, COMMAND_NOT_RECORDED);
    return DECLARATION;
}

CInteractionCommand::CInteractionCommand() = default;

// Takes ownership: the interaction is deleted with the command, so callers that keep their own
// pass a clone.
CInteractionCommand::CInteractionCommand(CCharacterInteraction* interaction) : m_interaction(interaction) {}

// A deep copy, because each command owns its interaction and Resolve changes its answer; a shared
// one would carry that change into the other command.
CInteractionCommand::CInteractionCommand(const CInteractionCommand& other)
    : TDeclaredCommand(other), m_interaction(other.m_interaction ? other.m_interaction->Clone() : nullptr) {}

// Defined here, where the full interaction type is included, since deleting the owned interaction
// needs it.
CInteractionCommand::~CInteractionCommand() = default;

void CInteractionCommand::SetAIWaker(AIWaker waker) { g_aiWaker = waker; }

void CInteractionCommand::SetResolvedListener(ResolvedListener listener) { g_resolved = listener; }

// ---- Stream form ----

void CInteractionCommand::WriteFields(CWriter& writer) const {
    // The interaction's type token serves as the key of its block; ReadField creates the matching
    // kind from that key.
    if (m_interaction) writer.WriteObject(m_interaction->GetType(), *m_interaction);
    CCommand::WriteFields(writer);
}

void CInteractionCommand::ReadField(CParser& parser, int keyId) {
    // Only the first block whose key names a known interaction is taken. Later blocks, and keys
    // that Create does not know, go to the base class.
    if (!m_interaction && parser.IsBlockStatement()) {
        std::unique_ptr<CCharacterInteraction> interaction(CCharacterInteraction::Create(keyId));
        if (interaction) {
            parser.ReadObject(*interaction);
            // Stored only after the whole block has been read, so the command never holds an
            // interaction still being filled.
            m_interaction = std::move(interaction);
            return;
        }
    }
    CCommand::ReadField(parser, keyId);
}

// ---- Validity ----

SSenderNeeds CInteractionCommand::GetSenderNeeds() const {
    SSenderNeeds needs;
    needs.world = true;
    // Without an interaction the command is invalid whoever sent it.
    needs.character = m_interaction != nullptr;
    return needs;
}

std::string CInteractionCommand::DescribeForRefusal() const {
    return m_interaction ? "interaction " + GetTokenText(m_interaction->GetType())
                         : TDeclaredCommand::DescribeForRefusal();
}

bool CInteractionCommand::IsAllowedFrom(const SCommandSender& sender, std::string& reason) const {
    // Nothing is objected to here because IsValidHere refuses a command without an interaction
    // anyway.
    if (!m_interaction) return true;
    const CCharacterInteraction& interaction = *m_interaction;
    const CCharacter* player = GetCharacterById(sender.character);
    CCharacter* actor = interaction.GetActor();
    CCharacter* recipient = interaction.GetRecipient();
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient)) {
        // The ids are reported and not names, since at least one of the two does not resolve to a
        // valid character.
        reason = "unknown character " + std::to_string(interaction.GetActorId().GetId()) + " or " +
                 std::to_string(interaction.GetRecipientId().GetId());
        return false;
    }
    // The further characters a kind names (a marriage's two partners, a third party) must be known too.
    if (!interaction.AreFurtherCharactersKnown()) {
        reason = "a further character it names is unknown";
        return false;
    }
    // The kind's title must exist as well (its further characters are checked above).
    if (interaction.HasTitle() && !interaction.HasValidChosenTitle()) {
        reason = "an unknown title or character";
        return false;
    }
    switch (interaction.GetAnswer()) {
        case CCharacterInteraction::ANSWER_NEW:
            // The sender is compared with the actor named in the interaction, so a player can make
            // offers only in the name of his own character.
            if (player == actor) return true;
            reason = "a new offer not by its character";
            return false;
        case CCharacterInteraction::ANSWER_ACCEPTED:
        case CCharacterInteraction::ANSWER_DECLINED: {
            if (player != recipient) {
                reason = "an answer not by the recipient";
                return false;
            }
            const CCharacterInteraction* queued = QueuedOffer(*recipient, interaction);
            // Two steps: the lookup finds the offer being answered, and the comparison of the text
            // forms then makes sure that no other field was altered. An acceptance that names the
            // queued offer but carries changed terms is refused.
            if (!queued || FormWithoutState(*queued) != FormWithoutState(interaction)) {
                reason = "an answer to no offer queued at the recipient";
                return false;
            }
            return true;
        }
        // This covers the queued state too, which Resolve sets itself and which no sender may
        // claim.
        default:
            reason = "state " + std::to_string(interaction.GetAnswer());
            return false;
    }
}

bool CInteractionCommand::IsValidHere() const {
    if (!m_interaction) return false;
    // Determined before the log branch and returned unchanged, so switching the random log on
    // cannot alter the verdict. The requirement texts are built only for that log.
    const bool possible = m_interaction->IsPossible(false);
    if (IsRandomLogEnabled()) {
        std::string lines;
        std::string description;
        m_interaction->GetRequirementTexts(lines, false, description);
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "interaction valid check " << m_interaction->GetName() << (possible ? "yes" : "no") << "\n"
            << lines << "\nActor: " << m_interaction->GetActorId().GetId()
            << " recipient: " << m_interaction->GetRecipientId().GetId() << std::endl;
    }
    return possible;
}

// ---- Resolution ----

void CInteractionCommand::Execute() { Resolve(true); }

// Money and honour are worked out separately and a zero amount is skipped, so a free interaction
// leaves the actor untouched. Resolve decides whether and when this runs.
void CInteractionCommand::PayCost() {
    CCharacter* actor = m_interaction->GetActor();
    if (!IsValidCharacter(actor)) return;
    CFixedPoint money;
    m_interaction->GetMoneyCost(money, nullptr);
    if (money != CFixedPoint()) actor->AddWealth(-money);
    CFixedPoint honor;
    m_interaction->GetHonorCost(honor, nullptr);
    if (honor != CFixedPoint()) actor->AddHonor(-honor);
}

// The player's text scope goes in first, then the interaction adds its own parameters while it
// takes effect. The two names are appended last and so are read after the effect has changed the
// characters.
void CInteractionCommand::Answer(bool accepted, CTextParameterList& parameters) {
    if (CCharacter* player = LocalPlayer()) player->FillTextScope(parameters);
    if (accepted)
        m_interaction->Accept(parameters);
    else
        m_interaction->Decline(parameters);
    parameters.Append("ACTOR", m_interaction->GetActor()->GetFullName());
    parameters.Append("RECIPIENT", m_interaction->GetRecipient()->GetFullName());
    parameters.Append("MESSAGE_HEAD_CHAN", CMessageHandler::LocalizeKey("MESSENGER"));
}

void CInteractionCommand::AddAnswerOpinion(const char* suffix) const {
    CCharacter* actor = m_interaction->GetActor();
    CCharacter* recipient = m_interaction->GetRecipient();
    if (!IsValidCharacter(actor) || !IsValidCharacter(recipient)) return;
    // The modifier's name is the interaction's name plus the suffix, for instance
    // GRANT_LANDED_TITLE_INTERACTION_ON_ACCEPT, so renaming an interaction also changes which
    // modifier is looked for.
    actor->AddOpinionModifier(recipient, m_interaction->GetName() + suffix);
}

void CInteractionCommand::UpdateParties() const {
    for (CCharacter* party : {m_interaction->GetActor(), m_interaction->GetRecipient()}) {
        // Runs the daily update of both parties straight after the answer instead of leaving them
        // until the next day. A party that is no longer valid is skipped.
        if (IsValidCharacter(party)) party->DailyUpdate(CDayContext::FromWorld({}));
    }
}

void CInteractionCommand::WakeAI() const {
    if (!g_aiWaker) return;
    // Each kind of interaction chooses which of its parties are woken; the waker itself receives
    // the character without a validity check here.
    if (m_interaction->WakesActorAI()) g_aiWaker(m_interaction->GetActor());
    if (m_interaction->WakesRecipientAI()) g_aiWaker(m_interaction->GetRecipient());
}

void CInteractionCommand::PlayAnswerSound(bool accepted) const {
    const CCharacter* player = LocalPlayer();
    // Heard only on the machine whose local player is the actor, the one who was waiting for the
    // answer. The sound has no part in the shared game state.
    if (!player || player->GetId() != m_interaction->GetActorId()) return;
    CSoundSystem::GetInstance()->PlayEffect(accepted ? "diplomaticsuccess" : "diplomaticfailure");
}

void CInteractionCommand::PostAnswerMessage(const char* suffix, const CTextParameterList& parameters) const {
    if (!m_interaction->PostsMessage()) return;
    PostEffectMessage(m_interaction->GetName() + suffix, parameters, m_interaction->GetActor(), nullptr,
                      m_interaction->GetRecipient());
}

// Takes one of four paths: no interaction, accepted automatically, an answer to an earlier offer,
// or a new offer to be queued. payCost is false for interactions that another rule resolves at
// once.
void CInteractionCommand::Resolve(bool payCost) {
    if (!m_interaction) {
        if (g_resolved) g_resolved();
        return;
    }
    CCharacterInteraction& interaction = *m_interaction;
    LogRandom("execute with cost " + interaction.GetName());
    CTextParameterList parameters;
    CCharacter* recipient = interaction.GetRecipient();
    // Tested before the answer state, so an automatically accepted interaction takes effect at
    // once and never enters the recipient's queue.
    if (interaction.IsAutoAccept()) {
        LogRandom("autoaccepted");
        // Paid before the effect, so the cost is worked out from the actor's position before the
        // interaction changes it.
        if (payCost) PayCost();
        Answer(true, parameters);
        AddAnswerOpinion("_ON_ACCEPT");
        WakeAI();
        UpdateParties();
        PlayAnswerSound(true);
        PostAnswerMessage("_ACCEPT", parameters);
    } else if (interaction.GetAnswer() == CCharacterInteraction::ANSWER_ACCEPTED ||
               interaction.GetAnswer() == CCharacterInteraction::ANSWER_DECLINED) {
        // This path charges nothing, whatever payCost says: the actor has already paid when the
        // offer was sent.
        bool accepted = interaction.GetAnswer() == CCharacterInteraction::ANSWER_ACCEPTED;
        // An acceptance of an offer that can no longer take effect (the war a peace would end is over,
        // the vassal offered became the actor's liege...) is carried out as a refusal, on every machine
        // alike: it must not be reported as accepted.
        if (accepted && !interaction.IsPossible()) {
            LogRandom("no longer possible");
            // The state itself is changed and not just the local flag, because QueueAnswer below
            // reads the answer from the interaction.
            interaction.SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
            accepted = false;
        }
        LogRandom(accepted ? "accepted" : "declined");
        Answer(accepted, parameters);
        AddAnswerOpinion(accepted ? "_ON_ACCEPT" : "_ON_DECLINE");
        UpdateParties();
        if (accepted) WakeAI();
        PlayAnswerSound(accepted);
        interaction.FireAnswerOnAction(accepted);
        PostAnswerMessage(accepted ? "_ACCEPT" : "_DECLINE", parameters);
        // The remembered refusal and the queued entry (only where exactly one party is the AI's).
        if (IsValidCharacter(recipient)) recipient->QueueAnswer(interaction);
    } else {
        // Set before OnSent and before the clone, so the copy in the recipient's queue carries the
        // queued state. Rules that apply to new offers only depend on it: CFormClanInteraction
        // stops requiring the recipient to be the actor's liege once the answer is no longer
        // ANSWER_NEW.
        interaction.SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
        interaction.OnSent();
        // The queue gets a clone made after OnSent, because this command's own interaction is
        // deleted along with the command.
        if (IsValidCharacter(recipient)) recipient->AddIncomingAction(interaction.Clone());
        // The offer is paid for when it is sent, whatever the answer turns out to be; this step
        // gives nothing back on a refusal.
        if (payCost) PayCost();
    }
    parameters.Clear();
    if (g_resolved) g_resolved();
}

// ---- Hooks of the offer queues ----

namespace {

// Works on a clone, since the command deletes what it owns while the caller still holds the
// original. Execute asks for the cost to be paid, but an answer takes the path that does not
// charge.
void ExecuteAnswer(CCharacterInteraction& interaction) {
    CInteractionCommand command(interaction.Clone());
    command.Execute();
}

// Returns false when there is no session to take commands, so that the caller can carry the
// interaction out locally. Otherwise only a clone is posted and nothing has taken effect yet when
// this returns.
bool SendInteraction(const CCharacterInteraction& interaction) {
    CSessionRole* role = GetSessionRole();
    if (!role || !role->HasCommandSink()) return false;
    role->PostCommand(new CInteractionCommand(interaction.Clone()));
    return true;
}

// An answer decided on the host goes out through the session; without one it is executed here.
void SendAnswer(CCharacterInteraction& interaction) {
    if (!interaction.Send()) ExecuteAnswer(interaction);
}

// Another rule's interaction, resolved here and now without its cost.
void ResolveAtOnce(CCharacterInteraction* interaction) {
    // The command on the stack takes ownership and deletes the interaction on return, so the
    // caller must hand over a heap object and not touch it afterwards.
    CInteractionCommand command(interaction);
    command.Resolve(false);
}

}  // namespace

// Connects the character and interaction classes to this command through function pointers. It has
// to run before offers are sent or answered, since sending and resolving go through the functions
// installed here.
void InstallInteractionCommandHooks() {
    CCharacterInteraction::SetSender(&SendInteraction);
    CCharacterInteraction::SetResolver(&ResolveAtOnce);
    CCharacter::SetInteractionHooks(&ExecuteAnswer, &SendAnswer, nullptr);
    InstallAIAcceptanceHooks();
    RegisterPeaceMaker();
}
