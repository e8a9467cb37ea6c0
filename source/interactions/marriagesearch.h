// The AI holder's marriage search under way between slices of the AI queue.
#pragma once

#include <cstddef>
#include <cstdint>

#include "brennagardlib/core/list.h"
#include "source/interactions/characterai.h"
#include "source/interactions/offermarrigeinteraction.h"

// The marriage search under way: the offer it shapes, whom it seeks a partner for, the best match so
// far, and where it stands among the families it visits (the character's threats; when they give no
// match, his own family and then his realm vassals').
struct CCharacterAI::SMarriageSearch {
    SMarriageSearch(CCharacter* actor, CCharacter* groom) : offer(actor, actor), q(groom) {
        offer.SetFirstCharacter(groom);
    }
    enum EPhase { THREATS, OWN, VASSALS, ANSWER };
    COfferMarrigeInteraction offer;
    CCharacter* q;
    CCharacter* best = nullptr;
    int32_t bestScore = 0;
    EPhase phase = THREATS;
    // The next threat or vassal of the phase.
    size_t next = 0;
    // The family being walked: its head was asked, its courtiers are asked from `courtier` on.
    bool familyOpen = false;
    size_t courtier = 0;
    // The node of the courtier at `courtier` when the last share stopped before him, with the family's head
    // and the build count of the AI's day tables then: while both are the same, no command has run since
    // (the queue gathers the tables again at each run) and the walk goes on from that node; else it counts
    // its way from the head of the court again.
    const CListNode<CCharacter*>* resumeNode = nullptr;
    const CCharacter* resumeFamily = nullptr;
    int64_t resumeRun = -1;
    CCharacter* familyBest = nullptr;
    // q's living sons, counted at the start of each share for the candidates' scores.
    int32_t qLivingSons = -1;
};
