// CTitleHandOver: one hand-over of a character's landed titles to their heirs, in named steps.
#pragma once

#include <vector>

#include "source/characters/character.h"

class CDynasty;
class CLandedTitle;

// Moves the character to the employer's court through the world's character manager (nothing without
// one), with no receiver and nothing given.
void MoveToCourtOf(CCharacter* character, CCharacter* employer);

// What CCharacter::PassOnTitles does, step by step: the dishonoured ruler's vassals nominate, each title
// goes to its heir (or a fallback heir), the inherited modifiers and the council go to the main heir, the
// heirs and clans are brought up to date, the honour passes and the new top takes the realm; last, the
// realms the hand-over touched are rebuilt. One object serves one hand-over.
class CTitleHandOver {
public:
    // Reads what the hand-over needs of the passing character before anything changes: the head of his
    // clan (a realm to rebuild), his clan leader, primary title and dynasty.
    CTitleHandOver(CCharacter* from, CCharacter* forcedHeir, CCharacter::HandOverOptions options,
                   CCharacter::EDeathReason reason);
    CTitleHandOver(const CTitleHandOver&) = delete;
    CTitleHandOver& operator=(const CTitleHandOver&) = delete;

    // Runs every step in order; answers the new head of his clan or realm, the null character when none.
    CCharacter* Run();

private:
    // A dishonoured ruler of king tier or above: every vassal who may vote nominates his choice.
    void NominateAfterDishonor();
    // Every held title in order, the rebuild of realms off; an emperor clan title lets the title below
    // it go first (to the clan's heir), then follows.
    void HandOnTitles();
    // The forced heir when valid, else the title's heir.
    CCharacter* HeirOf(const CLandedTitle* title) const;
    // Hands one title on to the heir worked out for it, or to a fallback heir when he is not valid.
    void HandOn(CLandedTitle* title, CCharacter* heir);
    // The heir of a title whose own heir is not valid, by its tier: the strongest vassal for a king
    // title, the new top for an emperor title, the liege for a county or (without a new top) a duchy.
    CCharacter* FindFallbackHeir(CLandedTitle* title);
    // The vassal with the most realm troops becomes the king title's successor and the new top; his
    // dynasty's living members of the clan take the passing dynasty, and when he stays of another
    // dynasty the other vassals serve him. Rebels rise without a vassal.
    CCharacter* ChooseKingSuccessor(const CLandedTitle* title);
    // The other vassals' primary titles serve the successor's, and each takes the clan turbulence
    // modifier towards him.
    void MoveVassalsUnderSuccessor(CCharacter* successor);
    // Rebels rise once per hand-over for a title nobody inherits; the revolt manager raises them with
    // the revolts' records, and until then the title stays vacant and the log tells it.
    void RaiseRebels(const CLandedTitle* title);
    // The valid heir takes the title (an emperor-tier heir gives up a king or emperor title, or reunites
    // the split clans); the heir, his province and realm are recorded, and a newly seated heir holds his
    // own court.
    void GiveTitle(CLandedTitle* title, CCharacter* heir);
    // The main heir (the first heir who is his child) takes the inherited timed modifiers and the
    // council: a councillor whose office the heir's court fills loses it, the others serve the heir.
    void PassToMainHeir();
    void PassCouncil();
    // Every new heir recalculates and makes his portrait anew; his clan's realm is rebuilt.
    void MarkNewHeirs();
    // The emperor title's enemies are refreshed when the new top holds it; the dynasty's king clan
    // title follows its emperor clan title's holder; a new top at the head of his realm prunes his
    // clan's nominations.
    void SettleClans();
    // The cached heir of one who dies receives the honour share of the death reason.
    void PassHonor();
    // The new top inherits the demesne; of duke tier or above he takes a county of a vassal when he has
    // no province, and holds his own court.
    void InstallNewTop();
    // The realms of every leader the hand-over touched are rebuilt.
    void RebuildAffectedRealms();

    CCharacter* const m_from;
    CCharacter* const m_forcedHeir;
    const bool m_staysAlive;
    const bool m_complete;
    const CCharacter::EDeathReason m_reason;
    CCharacter* m_oldTop;
    CCharacter* const m_clanLeader;
    CLandedTitle* const m_primary;
    CDynasty* const m_dynasty;
    // The value of his first province, read once his titles are brought up to date.
    int32_t m_firstProvince = 0;
    std::vector<CCharacter*> m_affected;
    std::vector<CCharacter*> m_newHeirs;
    CCharacter* m_newTop;
    CCharacter* m_mainHeir;
    bool m_successorChosen = false;
    bool m_rebelsRaised = false;
    // The emperor clan title waiting while the title below it is handed on; a reunion takes it.
    CLandedTitle* m_deferred = nullptr;
};
