// CCharacterAI: the AI holder of one AI-run character, worked once a day from the game state's AI queue.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "source/characters/aiwishes.h"
#include "source/characters/characterstypes.h"

class CAIKing;
class CEventScope;
class CFormClanInteraction;
class COfferMarrigeInteraction;
class CTransferVassalInteraction;
class CProvince;
class CTrigger;
class CUnit;

struct SAIHolderHooks;

// Runs the AI of one character that no human plays. Holders exist only on the machine that orders the
// commands; the game state keeps them by character id, queues every living one each day and calls
// Update from the front of the queue a slice of frame time at a time. Everything the AI changes in the
// world leaves it as a command posted to the session.
class CCharacterAI : public CAIWishes {
public:
    // The holder of the owner (not owned).
    explicit CCharacterAI(CCharacter* owner);
    // Shuts the holder down and clears the owner's link to it when it still names this holder.
    virtual ~CCharacterAI();
    CCharacterAI(const CCharacterAI&) = delete;
    CCharacterAI& operator=(const CCharacterAI&) = delete;

    // One AI step of the owner for the day, all its slices at once. Does nothing while disabled, when the
    // owner holds no landed title or when he is a rebel; repairs the owner's link to this holder.
    void Update();
    // The parts of a step, each run as one slice of the AI queue so that no single call holds a frame
    // long: the army targets and the King's funding; the King's standing plans, up to one whose timer runs
    // out at a time; the King's defence; the decision; the interactions up to the marriage search; the
    // marriage search, a bounded share of its candidates at a time; the rest of the interactions.
    enum ESlice {
        SLICE_KING,
        SLICE_KING_PLANS,
        SLICE_KING_DEFENCE,
        SLICE_DECISION,
        SLICE_INTERACTIONS,
        SLICE_MARRIAGE,
        SLICE_LATE_INTERACTIONS
    };
    // Runs the next slice of the step; true when the step has more slices, which the queue runs next,
    // before any other holder (the slices of a step run in the order of the unsliced step, so the AI's
    // draws come in the same order). Nothing that must outlive the day is kept between slices.
    virtual bool UpdateSlice();
    // The part of the step the next call of UpdateSlice runs.
    ESlice GetNextSlice() const { return m_slice; }
    // Whether the next slice is the King's defence with a defence plan that steps today (its timer runs
    // out): its step weighs where the armies of the owner's clan are headed, which the defence of the
    // clan's other holders sets, and reads the ids of the plans the King's slice made. A defence in which
    // no plan steps only counts the plans' timers down, and writes nothing but what is the holder's own.
    bool IsSharedDefenceNext() const;
    // Whether the next slice reads and writes nothing but what is the holder's own (its King's plans, its
    // own fields and its draw stream): a King's defence in which no plan steps, or, on a day without the
    // owner's decision, the interactions when the draw that opens them says they rest today (the stream
    // installed on the calling thread is read ahead, not drawn from). Such a slice may run with the King's
    // slice, before the other holders' steps, without changing any result. False when unsure (no stream).
    bool IsNextSliceOwn() const;
    // Asks the processor to fetch what the steps of the holders a few places after `next` in the queue
    // begin with (the holders, their owners' records, their Kings and the Kings' agents, and what a religion
    // plan due to step reads); changes nothing.
    // The queue calls it as each holder's step begins: the records lie scattered on the heap, last
    // written by other cores in the day's parallel passes, and a step is short next to the wait for them.
    // While other threads step the holders ahead (`alone` false), only the addresses that do not change
    // in a step are read: the Kings' agent lists and plan timers are left alone.
    static void PrefetchAhead(const std::vector<CCharacterAI*>& queue, size_t next, bool alone = true);
    // The same for the defences that the queue runs one after another on one thread, over the list of
    // those defences (`count` of them from `defenders`).
    static void PrefetchDefenceAhead(CCharacterAI* const* defenders, size_t count, size_t next);
    // Destroys the AI objects the holder owns (its agents); the holder itself stays.
    void Shutdown();
    // For each army of the owner: its AI target becomes the last province of its path (0: none).
    void RefreshArmyTargets();
    // The monthly choice of one decision, posted as an order when one weighs above 0.
    void ChooseDecision();
    // One day's use of interactions: on one day in ten (a draw of the AI's generator), the owner seeks
    // peace, then war; a clan leader invites kin into his clan or joins a neighbour's; then gifts,
    // marriage, an alliance by exchanging hostages, a clan of his own, seppuku demands and revocations,
    // land grants, a daimyo petition and the moving of a vassal. He sends at most one proposal.
    void UseInteractions();
    // Whether the draw that opens the day's interactions lets them run (one draw in ten).
    static bool IsInteractionsDraw(uint32_t draw);
    // The sections of UseInteractions; each returns true when it sent a proposal.
    bool SeekPeace();
    bool SeekWar();
    bool SeekAlliance();
    // The clan, court and family sections (characteraifamily.cpp), in the order UseInteractions runs them.
    bool InviteIntoClan();
    bool JoinNeighbourClan();
    bool SendGift();
    // The whole marriage search at once (the queue's slices run it a share at a time).
    bool SeekMarriage();
    // The marriage search's first part: false (and no search) when no search is due or no one is to wed.
    bool StartMarriageSearch();
    // Goes on with the started search for a bounded share of its candidates; true once it is over (then
    // `sent` tells whether a proposal went out).
    bool ContinueMarriageSearch(bool& sent);
    bool FormClan();
    bool DemandSeppukuOrRevoke();
    // A land grant; `ended` is set when a grant was asked about, which ends the day's call either way.
    bool GrantLand(bool& ended);
    bool PetitionForDaimyoTitle();
    // Moves a vassal under another, else (on an even draw) invites into his own plot; ends the call.
    bool MoveVassalOrInvite();

    // ---- The marriage search ----

    // k as q's partner: 0 for no match, else his score above `bestScore` (the offer then names k).
    static int32_t ScoreMatch(CCharacter* k, CCharacter* q, COfferMarrigeInteraction& offer,
                              int32_t bestScore);
    // k's score as q's partner from their own fields alone (into `score`); false when they rule the
    // match out. The cheap half of ScoreMatch. `qLivingSons` is q's count of living sons when the
    // caller has it (a search asks this of many candidates for the same q), else negative.
    static bool PreScoreMatch(const CCharacter* k, const CCharacter* q, int32_t& score,
                              int32_t qLivingSons = -1);
    // The full half of ScoreMatch: `score` when the offer to k is possible and k's answer reaches 40,
    // else 0 (the offer keeps k when it is possible, else stays as it was).
    static int32_t TestMatch(CCharacter* k, COfferMarrigeInteraction& offer, int32_t score);
    // The worth of k as a match by her gifts (a woman) and by the titles held by him or his employer.
    static int32_t GetMatchBaseValue(const CCharacter* k);
    // How willing the clan leader would be to see the actor leave with a clan of his own (0 .. 100): the
    // leader's form_clan answer, its same-clan refusal only with `sameClanTest`.
    static int32_t GetFormClanValue(CCharacter* leader, const CFormClanInteraction& interaction,
                                    std::string* reasons, bool sameClanTest);
    // The rules of forming a clan that read fields only (the leader's direct vassal, with more honour than
    // the leader): a character who fails them cannot form one, whatever the rest of the interaction's test.
    static bool MeetsFormClanFields(const CCharacter* a, const CCharacter* leader);
    // Fills the transfer with the new liege and the vassal to move; true when it is then possible.
    static bool ChooseVassalTransfer(CCharacter* a, CTransferVassalInteraction& transfer);
    // The plot plan's answers the sections ask for, through the hooks installed by SetPlotHooks: how
    // gladly the vassal would join a plot of the schemer (above 40: gladly; 0 without a hook), and the
    // schemer's invitations into his own plot (true when one was sent; none without a hook).
    static int32_t JoinPlotScore(CCharacter* vassal, CCharacter* schemer);
    static bool InviteToOwnPlot(CCharacter* schemer);
    static void SetPlotHooks(int32_t (*joinPlotScore)(CCharacter* vassal, CCharacter* schemer),
                             bool (*inviteToOwnPlot)(CCharacter* schemer));
    // How much the character wishes to rise against his liege (above 99: he does). Computed only from
    // what every machine holds; 0 for a character a player plays.
    static int32_t GetCivilWarDesire(const CCharacter* character);

    // ---- The evaluations the AI's answers and proposals rest on (strengths, honour in thousandths) ----

    // Whether the character keeps his honour reserve after paying the cost; when not, the honour missing
    // goes to `missing` (may be null).
    static bool HasHonorReserve(const CCharacter* character, int64_t cost, int64_t* missing);
    // How much the character's wars press him towards peace (thousandths; 0 when they go well).
    static int64_t GetWarPressure(const CCharacter* character);
    // The character's strength and the other's as the character weighs a war between them (thousandths).
    static void CompareStrength(const CCharacter* character, const CCharacter* other, int64_t& own,
                                int64_t& theirs);
    // Declares war on the other when the strengths and the honour allow; the running shortfalls of the
    // call (strength, honour) are updated when not. True when war was declared.
    static bool ConsiderWar(CCharacter* character, CCharacter* other, int64_t& strengthShortfall,
                            int64_t& honorShortfall);
    // The relations of the character's clan that hold a hostage plus the exchanges of hostages offered to
    // him that he has decided to accept but not yet answered.
    static int32_t CountHeldAlliances(const CCharacter* character);
    // The running shortfalls of the last call of UseInteractions.
    int64_t GetStrengthShortfall() const { return m_strengthShortfall; }
    int64_t GetHonorShortfall() const { return m_honorShortfall; }
    // The owner's top agent (null once shut down).
    CAIKing* GetKing() const { return m_king; }
    static bool HasArmyTarget(const CUnit* army);
    static void SetArmyTarget(CUnit* army, int32_t provinceId);
    // The province of the stored target; else the destination of a moving army; else null.
    static CProvince* GetArmyTarget(const CUnit* army);
    // Whether the owner chooses a decision on the date: the day of the month (from 0) equals the
    // owner's id modulo the month's length.
    static bool IsDecisionDay(uint32_t ownerId, int32_t dayOfMonth, int32_t month);
    // The goal refresh: the wishes are forgotten, then the goals of the condition block (the success
    // block of the owner's ambition, asked about the ambition's scope) are collected with weight 400. No
    // block (no ambition): no wishes. Ambitions come with the objectives; until then nothing calls it.
    void RefreshGoals(const CTrigger* success, const CEventScope& scope);

    CCharacter* GetOwner() const { return m_owner; }
    // A disabled holder (released by the game state, waiting to be destroyed) does nothing in Update.
    bool IsDisabled() const { return m_disabled; }
    void SetDisabled(bool disabled) { m_disabled = disabled; }
    // The day number of the last marriage search (0: never).
    int32_t GetLastMarriageSearch() const { return m_lastMarriageSearch; }
    void SetLastMarriageSearch(int32_t day) { m_lastMarriageSearch = day; }
    // For tests: the running shortfalls as the war section would leave them.
    void SetShortfalls(int64_t strength, int64_t honor) {
        m_strengthShortfall = strength;
        m_honorShortfall = honor;
    }

private:
    struct SMarriageSearch;
    // Runs the started search to its end; true when a proposal went out.
    bool FinishMarriageSearch();
    // The family walk of the search: h, else his courtiers from where the last share stopped.
    bool WalkFamily(SMarriageSearch& search, CCharacter* h, int32_t& budget);
    // The interactions of the day up to the marriage search; true when the day's use ends there.
    bool UseEarlyInteractions();
    // The interactions after the marriage search.
    void UseLateInteractions();
    // Takes, or clears, the snapshots of the owner's armies.
    void TakeArmySnapshots();
    void ClearArmySnapshots();
    // Runs the work with snapshots of the owner's armies taken; its answer.
    template <class TWork>
    bool WithArmySnapshots(const TWork& work);

    CCharacter* m_owner;
    CAIKing* m_king = nullptr;
    bool m_disabled = false;
    int32_t m_lastMarriageSearch = 0;
    int64_t m_strengthShortfall = 0;
    int64_t m_honorShortfall = 0;
    // Set by SeekPeace when an enemy clan without a war between them ends the day's use of interactions.
    bool m_peaceSearchEnded = false;
    // The vassal the clan invitation valued but did not invite, for the gift section of the same call.
    CCharacter* m_giftCandidate = nullptr;
    // The slice the next UpdateSlice runs and the marriage search under way between slices.
    ESlice m_slice = SLICE_KING;
    // Set by the King's slice for the defence slice after it: a defence plan steps in it.
    bool m_defenceDue = false;
    // Set by a defence slice in which a plan stepped: the next slice lists the King's agents.
    bool m_agentsToNote = false;
    std::unique_ptr<SMarriageSearch> m_marriage;
};

// The hooks through which the game state makes, disables and destroys real holders.
SAIHolderHooks GetCharacterAIHooks();
// Installs GetCharacterAIHooks in the game state (the machine that orders the commands runs the AI).
// Defined by the game state, which sits above the AI.
void InstallCharacterAIHooks();
