// CCharacter: the offers waiting for his answer and the refusals he remembers; their save blocks, the
// daily walk of the offers and the monthly forgetting of refusals.
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"
#include "source/characters/rejectedaction.h"
#include "source/world/idcounters.h"
#include "source/world/worldcontext.h"
#include "source/world/worldplayers.h"

namespace {

// Keeps two lists for a character: the offers waiting for his answer and the refusals he
// remembers. An offer enters through AddIncomingAction, and the daily ProcessIncomingQueue first
// decides and dates an answer, then on a later day sends or executes it. Without an installed
// executor the answer ends in QueueAnswer, which takes the offer off the list and may record or
// clear a refusal. ForgetRejectedActions drops refusals that have run out or that a changed
// opinion has overtaken. After reading a save, DropLostOfferRecords has to run once the characters
// can be looked up by id.
const char* const SOURCE = "characteroffers";

// The hooks are shared by all characters and may be null. Without an executor the answer goes to
// QueueAnswer, without a sender it is executed locally, without an acceptance rule the offer is
// declined, and without an answer draw the delay comes from OfferDraw.
CCharacter::InteractionExecutor g_executor = nullptr;
CCharacter::InteractionExecutor g_sender = nullptr;
CCharacter::InteractionAcceptance g_acceptance = nullptr;
CCharacter::AnswerDraw g_answerDraw = nullptr;

// The execution of an answer: the installed executor, else the queues' own part on the recipient.
void Execute(CCharacterInteraction& interaction) {
    if (g_executor) {
        g_executor(interaction);
        return;
    }
    // A null or invalid recipient leaves the answer without effect, so a caller can't count on the
    // offer being gone afterwards.
    CCharacter* recipient = interaction.GetRecipient();
    if (recipient && recipient->IsValid()) recipient->QueueAnswer(interaction);
}

bool IsAIPlayed(const CCharacter* character) {
    // Before the world has its players, the character's own human flag decides.
    const CWorldPlayers* players = GetWorldPlayers();
    return players ? players->IsAIControlled(character) : !character->IsHuman();
}

// A draw of a generator of its own for the offer: seeded with the recipient's id, the offer's number and
// the day, so that every machine, every thread count and a loaded game draw the same.
int32_t OfferDraw(const CCharacter& recipient, const CCharacterInteraction& interaction, CDate today) {
    // The arithmetic is unsigned, so the products wrap instead of overflowing. The same recipient,
    // offer number and day give the same draw however often this is called, so two draws for one
    // offer on one day are not independent.
    CLcgRandom random(static_cast<uint32_t>(recipient.GetId().GetId()) * 2654435761u ^
                      static_cast<uint32_t>(interaction.GetInteractionId()) * 40503u ^
                      static_cast<uint32_t>(today.GetRaw()));
    return random.Next();
}

// Appends the records of a save block to the list, up to and including the block's end. Entries of
// another form are reported and skipped. The parties are not checked here; DropLost does that
// later.
template <typename Record>
void ReadRecords(CParser& parser, std::vector<std::unique_ptr<Record>>& records, const CCharacter& owner,
                 const char* what) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        // Each record is a block without a key.
        if (!parser.IsValueBlock() || parser.IsBlockStatement()) {
            parser.ReportUnexpected();
            continue;
        }
        // Taken before the record is read, because reading moves the parser on and the log lines
        // should point at the record's start.
        const int line = parser.GetLineNumber();
        auto record = std::make_unique<Record>();
        record->SetReadLine(line);
        parser.ReadObject(*record);
        // The rest of the code dereferences a record's interaction without a null check, so a
        // record without one must not enter the list.
        if (!record->GetInteraction()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "A " << what << " of character " << owner.GetId().GetId()
                                                << " holds no interaction, dropped, in file "
                                                << parser.GetFileName() << " : " << line << std::endl;
            continue;
        }
        records.push_back(std::move(record));
    }
    parser.ConsumeBlockEnd();
}

// Drops the records whose interaction names a party that is no character, with a log line each.
template <typename Record>
void DropLost(std::vector<std::unique_ptr<Record>>& records, const CCharacter& owner, const char* what,
              const std::string& file) {
    // The index moves on only past a kept record; after an erase the next record already stands in
    // slot i.
    for (size_t i = 0; i < records.size();) {
        const CCharacterInteraction& interaction = *records[i]->GetInteraction();
        const bool actorLost = !IsValidCharacter(GetCharacterById(interaction.GetActorId()));
        const bool recipientLost = !IsValidCharacter(GetCharacterById(interaction.GetRecipientId()));
        if (!actorLost && !recipientLost && interaction.AreFurtherCharactersKnown()) {
            ++i;
            continue;
        }
        // When both parties are lost the actor is the one named. When just a further character is
        // lost, this id goes unused and the general wording is logged.
        const CId& lost = actorLost ? interaction.GetActorId() : interaction.GetRecipientId();
        const std::string named = actorLost || recipientLost
                                      ? "character " + std::to_string(lost.GetId()) + ", who does not exist"
                                      : "a further character who does not exist";
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "A " << what << " of character " << owner.GetId().GetId() << " names " << named
            << ", dropped, in file " << file << " : " << records[i]->GetReadLine() << std::endl;
        records.erase(records.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

}  // namespace

// Looks the parties up by id, so it must run after the characters have been read; run earlier, it
// would drop offers whose characters are merely not there yet.
void CCharacter::DropLostOfferRecords(const std::string& file) {
    DropLost(m_incomingActions, *this, "waiting offer", file);
    NoteIncomingActions();
    DropLost(m_rejectedActions, *this, "refusal", file);
}

// Replaces all three hooks at once; passing null brings back that hook's fallback.
void CCharacter::SetInteractionHooks(InteractionExecutor executor, InteractionExecutor sender,
                                     InteractionAcceptance acceptance) {
    g_executor = executor;
    g_sender = sender;
    g_acceptance = acceptance;
}

// Leaves the executor and sender as they are. The acceptance rule is the same one
// SetInteractionHooks sets, so the later of the two calls wins.
void CCharacter::SetAIAnswerHooks(InteractionAcceptance acceptance, AnswerDraw draw) {
    g_acceptance = acceptance;
    g_answerDraw = draw;
}

// The new record keeps the interaction passed in. A null is ignored and uses up no offer number.
void CCharacter::AddIncomingAction(CCharacterInteraction* interaction) {
    if (!interaction) return;
    if (IsRandomLogEnabled())
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "add incomming action " << interaction->GetName() << std::endl;
    CIdCounters* counters = GetIdCounters();
    // The number is part of the seed in OfferDraw, so it has to be set before the daily walk draws
    // for the offer. It is 0 when there are no counters.
    interaction->SetInteractionId(counters ? counters->TakeNextInteractionId() : 0);
    // A queued offer is no longer a new one: the rule that an actor has one waiting offer at a time does
    // not make it impossible by itself.
    if (interaction->GetAnswer() == CCharacterInteraction::ANSWER_NEW)
        interaction->SetAnswer(CCharacterInteraction::ANSWER_QUEUED);
    m_incomingActions.push_back(std::make_unique<CIncomingAction>(interaction, GetWorldDate()));
    NoteIncomingActions();
}

void CCharacter::RemoveIncomingAction(const CCharacterInteraction& interaction) {
    const bool logged = IsRandomLogEnabled();
    if (logged)
        Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "remove incomming action " << interaction.GetName() << " "
                                             << m_incomingActions.size() << std::endl;
    for (auto it = m_incomingActions.begin(); it != m_incomingActions.end(); ++it) {
        const CCharacterInteraction& held = *(*it)->GetInteraction();
        if (logged) {
            for (const CCharacterInteraction* shown : {&interaction, &held})
                Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                    << "remove incomming loop " << shown->GetName() << shown->GetActorId().GetId() << " "
                    << shown->GetRecipientId().GetId() << " " << shown->GetInteractionId() << std::endl;
        }
        if (!interaction.IsSameOffer(held)) continue;
        if (logged)
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "remove incomming action iter " << held.GetName() << std::endl;
        // The erase ends the life of the held interaction and invalidates the iterator, so neither
        // may be used after it. One call removes one record at most.
        m_incomingActions.erase(it);
        NoteIncomingActions();
        return;
    }
}

// The record keeps the interaction passed in, which is why QueueAnswer hands over a clone. An
// older refusal of the same kind is not looked for, so a second record can stand beside it.
void CCharacter::AddRejectedAction(CCharacterInteraction* interaction) {
    if (!interaction) return;
    const CDate today = GetWorldDate();
    // Mended: a random span of 0 or less adds nothing random (the remainder by it was undefined).
    const int32_t span = NDefines::NAI::INTERACTION_DAYS_REJECTED_RANDOM;
    const int32_t draw = OfferDraw(*this, *interaction, today);
    // With a span of 30, for example, a draw of 47 adds 17 days to the minimum.
    const int32_t days = (span > 0 ? draw % span : 0) + NDefines::NAI::INTERACTION_MIN_DAYS_REJECTED;
    // Raw dates count hours, so the days are converted before they are added.
    const CDate date(today.GetRaw() + days * CDate::HOURS_PER_DAY);
    const CCharacter* actor = interaction->GetActor();
    // Stored as the yardstick for ForgetRejectedActions, which compares it with the opinion of
    // that day. Both use 0 for an actor who is not valid.
    const int32_t opinion = IsValidCharacter(actor) ? CalcOpinionOf(actor) : 0;
    m_rejectedActions.push_back(std::make_unique<CRejectedAction>(interaction, date, opinion));
}

void CCharacter::RemoveRejectedAction(const CCharacterInteraction& interaction) {
    const bool logged = IsRandomLogEnabled();
    for (auto it = m_rejectedActions.begin(); it != m_rejectedActions.end(); ++it) {
        const CCharacterInteraction& held = *(*it)->GetInteraction();
        if (logged) {
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "remove rejected loop " << interaction.GetName() << interaction.GetActorId().GetId() << " "
                << interaction.GetRecipientId().GetId() << std::endl;
            Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                << "remove rejected loop " << held.GetName() << held.GetActorId().GetId() << std::endl;
        }
        // Refusals match by kind, while waiting offers match by IsSameOffer: an acceptance has to
        // clear the refusal of an earlier offer, not of this very one. The first match goes.
        if (!held.IsSameKind(interaction)) continue;
        m_rejectedActions.erase(it);
        return;
    }
}

bool CCharacter::HasRejectedAction(const CCharacterInteraction& interaction) const {
    for (const std::unique_ptr<CRejectedAction>& record : m_rejectedActions) {
        if (record->GetInteraction()->IsSameKind(interaction)) return true;
    }
    return false;
}

// Compares ids and ignores the state of the offer, so one that is already decided but not yet
// answered still counts.
bool CCharacter::HasIncomingActionFrom(const CCharacter* actor) const {
    if (!actor) return false;
    for (const std::unique_ptr<CIncomingAction>& record : m_incomingActions) {
        if (record->GetInteraction()->GetActorId() == actor->GetId()) return true;
    }
    return false;
}

void CCharacter::QueueAnswer(const CCharacterInteraction& interaction) {
    const CCharacter* actor = interaction.GetActor();
    // Refusals are kept when exactly one of the two is played by the AI; between two AI characters
    // or two humans nothing is remembered.
    const bool oneAI = IsValidCharacter(actor) && IsAIPlayed(actor) != IsAIPlayed(this);
    if (oneAI && interaction.GetAnswer() == CCharacterInteraction::ANSWER_ACCEPTED)
        RemoveRejectedAction(interaction);
    else if (oneAI && interaction.GetAnswer() == CCharacterInteraction::ANSWER_DECLINED)
        AddRejectedAction(interaction.Clone());
    // Runs for every answer, and last: if the caller passes the queued record's own interaction,
    // the erase destroys it, so the clone above must already be made.
    RemoveIncomingAction(interaction);
}

void CCharacter::ProcessIncomingQueue(const CDayContext& day) {
    const bool logged = IsRandomLogEnabled();
    const uint32_t id = GetId().GetId();
    if (logged)
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "check incomming before " << id << " " << m_incomingActions.size() << std::endl;
    const CSessionRole* role = GetSessionRole();
    const CWorldPlayers* players = GetWorldPlayers();
    // The host, or a game without a session role, answers for characters that no human plays.
    // Other machines skip both answering branches below and just decline offers that have become
    // impossible.
    const bool answersForHim =
        (!role || role->IsHost()) &&
        (!players || (players->GetLocalPlayerCharacter() != this && !players->HasHumanController(this)));
    const CDate today = day.GetDate();
    // Walks by index because executing an answer can erase from this very list, which would
    // invalidate an iterator.
    for (size_t i = 0; i < m_incomingActions.size();) {
        CIncomingAction& record = *m_incomingActions[i];
        CCharacterInteraction& interaction = *record.GetInteraction();
        if (logged) Log(SOURCE, __LINE__, LOGCAT_RANDOM) << "check incomming " << id << std::endl;
        // Checked before the answer date, so an offer that was already decided as accepted is
        // still declined once it is no longer possible.
        if (!interaction.IsPossible()) {
            // Declined at once on every machine; the execution removes the record (a copy is executed, as
            // the record's own interaction goes with it).
            if (logged)
                Log(SOURCE, __LINE__, LOGCAT_RANDOM)
                    << "direct execute " << interaction.GetName() << std::endl;
            interaction.SetAnswer(CCharacterInteraction::ANSWER_DECLINED);
            std::unique_ptr<CCharacterInteraction> copy(interaction.Clone());
            Execute(*copy);
            // An execution that left the record in place must not hold the walk.
            if (i < m_incomingActions.size() && m_incomingActions[i].get() == &record) ++i;
            continue;
        }
        // A raw answer date of 0 marks an offer that has not been decided yet.
        if (answersForHim && record.GetAnswerDate().GetRaw() == 0) {
            // The decision may draw from the AI's generator first; the delay is the next draw.
            const bool accepts = g_acceptance ? g_acceptance(this, interaction) : false;
            const int32_t r = g_answerDraw ? g_answerDraw() : OfferDraw(*this, interaction, today);
            int32_t days;
            // A draw of 17 gives 3 days for a quick answer (17 % 3 + 1), 3 for an acceptance (17 %
            // 15 + 1) and 8 for a refusal (17 % 8 + 7). For draws of 0 or more the ranges are 1 to
            // 3, 1 to 15 and 7 to 14 days.
            if (interaction.AnswersQuickly())
                days = r % 3 + 1;
            else
                days = accepts ? r % 15 + 1 : r % 8 + 7;
            // Stores the decision with its day; the offer stays queued, and a later walk gives the
            // answer.
            record.SetDecision(accepts, CDate(today.GetRaw() + days * CDate::HOURS_PER_DAY));
        } else if (answersForHim && record.GetAnswerDate() <= today) {
            // The stored decision is used as it stands; the acceptance rule is not asked a second
            // time.
            interaction.SetAnswer(record.IsAIAccepting() ? CCharacterInteraction::ANSWER_ACCEPTED
                                                         : CCharacterInteraction::ANSWER_DECLINED);
            // Sent as an order to every machine; without a sender it is executed here at once.
            std::unique_ptr<CCharacterInteraction> copy(interaction.Clone());
            if (g_sender)
                g_sender(*copy);
            else
                Execute(*copy);
            // A sent order may leave the record here, and then the walk steps past it. If the
            // record is gone, the next one has moved into slot i and the index must stay. The old
            // reference serves just as an address to compare.
            if (i < m_incomingActions.size() && m_incomingActions[i].get() == &record) ++i;
            continue;
        }
        ++i;
    }
    if (logged)
        Log(SOURCE, __LINE__, LOGCAT_RANDOM)
            << "end incomming " << id << " " << m_incomingActions.size() << std::endl;
}

// A refusal goes when its day is reached or when the opinion has moved too far in either
// direction. With a limit of 20, a refusal made at opinion -10 stays at 10 (a change of 20) and
// goes at 11.
void CCharacter::ForgetRejectedActions(CDate today) {
    for (size_t i = 0; i < m_rejectedActions.size();) {
        const CRejectedAction& record = *m_rejectedActions[i];
        bool drop = record.GetDate() <= today;
        if (!drop) {
            const CCharacter* actor = record.GetInteraction()->GetActor();
            // An actor who is no longer valid counts as opinion 0, so a refusal stored with a
            // strong opinion of him can be dropped early.
            const int64_t now = IsValidCharacter(actor) ? CalcOpinionOf(actor) : 0;
            // In 64 bits: a saved opinion may lie anywhere in the 32-bit range.
            drop = std::llabs(now - record.GetOpinion()) >
                   NDefines::NAI::INTERACTION_OPINION_CHANGE_TO_DISCARD_REJECTION;
        }
        if (drop)
            m_rejectedActions.erase(m_rejectedActions.begin() + static_cast<std::ptrdiff_t>(i));
        else
            ++i;
    }
}

// Adds to the offers already held. Parties that don't exist are removed later by
// DropLostOfferRecords.
void CCharacter::ReadIncomingActions(CParser& parser) {
    ReadRecords(parser, m_incomingActions, *this, "waiting offer");
    NoteIncomingActions();
}

void CCharacter::ReadRejectedActions(CParser& parser) {
    ReadRecords(parser, m_rejectedActions, *this, "refusal");
}
