// The votes of elective succession: the score of a candidate, the choice of a voter, and the monthly
// nominations of a computer-played character.
#include "source/characters/charactervoting.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "brennagardlib/session/sessionrole.h"
#include "source/characters/character.h"
#include "source/characters/charactercommands.h"
#include "source/characters/localisedtext.h"
#include "source/titles/landedtitle.h"
#include "source/world/worldcontext.h"

namespace {

// No candidate scoring this or less is ever chosen.
constexpr int32_t NO_VOTE_SCORE = -1000;
// The self-vote base, the liege's backing of a self-vote and the penalty of a dishonoured liege's son.
constexpr int32_t SELF_VOTE_BASE = 25;
constexpr int32_t SELF_BACKED_BY_LIEGE = 100;
constexpr int32_t LIEGE_HAS_NO_HONOR_PENALTY = -100;
// The spread of a pair of ids: 0 to 9 points at factor 1.
constexpr uint32_t SPREAD_RANGE = 10;

// The personality values of the AI record (its trait sums): 0 (ambition) for the self-vote, 1
// (rationality) for the spread factor, 2 (honor) for backing the liege's nominee.
int32_t PersonalityValue(const CCharacter* character, int32_t index) {
    return character ? character->GetAIData().GetPersonalityValue(index) : 0;
}

// The voter's opinion of the other; none of a missing character.
int32_t OpinionOf(const CCharacter* voter, const CCharacter* other) {
    return other ? voter->CalcOpinionOf(other) : 0;
}

// Whole points of a fixed-point value, truncated toward zero.
int32_t WholePoints(CFixedPoint value) { return value.GetRaw() / 1000; }

void AddLine(std::string* text, const char* key, int32_t score) {
    if (text) *text += MakeFromKeyWithInt(key, "SCORE", score) + "\n";
}

// The factor of the monthly nominations: a negative second personality value's magnitude / 100.
CFixedPoint SpreadFactorOf(const CCharacter* character) {
    const int32_t value = PersonalityValue(character, 1);
    return value < 0 ? CFixedPoint::FromRaw(-value * 10) : CFixedPoint();
}

// The voter nominates the candidate on the title. The nominate-successor command comes with the
// character commands; until then the nomination is set at once, posted or not.
// A nomination is an order: posted to the session when asked and one runs (the host's alone: the other
// machines receive it from there), else built and carried out at once when it is valid.
void Nominate(CCharacter* voter, CCharacter* nominee, CLandedTitle* title, bool post) {
    std::unique_ptr<CNominateSuccessorCommand> command(new CNominateSuccessorCommand(voter, nominee, title));
    CSessionRole* role = GetSessionRole();
    if (post && role && role->HasCommandSink()) {
        if (role->IsHost()) role->PostCommand(command.release());
        return;
    }
    if (command->IsValid()) command->Execute();
}

}  // namespace

int32_t VoteScore(const CCharacter* voter, const CCharacter* candidate, const CCharacter* liege,
                  const CCharacter* liegeNominee, CFixedPoint factor, std::string* text) {
    const bool backed = liegeNominee && candidate == liegeNominee;
    int32_t score = 0;
    if (candidate == voter) {
        score = PersonalityValue(voter, 0) + SELF_VOTE_BASE;
        AddLine(text, "VOTING_MYSELF", score);
        if (backed) {
            score += SELF_BACKED_BY_LIEGE;
            AddLine(text, "BACKED_BY_LIEGE", SELF_BACKED_BY_LIEGE);
        }
    } else {
        score = OpinionOf(voter, candidate);
        AddLine(text, "VOTE_FROM_OPINION", score);
        if (backed) {
            const int32_t backing = OpinionOf(voter, liege) + PersonalityValue(voter, 2);
            score += backing;
            AddLine(text, "BACKED_BY_LIEGE", backing);
        }
    }

    // The liege's backing lends the candidate the liege's standing.
    int32_t honor = WholePoints(candidate->GetHonor());
    int32_t troops = WholePoints(candidate->CalcDemesneTroops());
    if (backed && IsValidCharacter(liege)) {
        honor = std::max(honor, WholePoints(liege->GetHonor()));
        troops += WholePoints(liege->CalcDemesneTroops());
    }
    if (honor != 0) {
        score += honor;
        AddLine(text, "VOTING_HONOR", honor);
    }
    if (troops > 0) {
        score += troops;
        AddLine(text, "MILITARY_POWER_VOTE", troops);
    }

    const uint32_t pair = voter->GetId().GetId() + candidate->GetId().GetId();
    const int32_t spread = static_cast<int32_t>(pair % SPREAD_RANGE);
    const int32_t other = WholePoints(CFixedPoint(spread) * factor);
    if (other != 0) {
        score += other;
        AddLine(text, "OTHER_VOTE_FACTORS", other);
    }

    if (IsValidCharacter(liege) && candidate->GetFather() == liege && liege->GetHonor().GetRaw() <= 0) {
        score += LIEGE_HAS_NO_HONOR_PENALTY;
        AddLine(text, "LIEGE_HAS_NO_HONOR", LIEGE_HAS_NO_HONOR_PENALTY);
    }
    return score;
}

CCharacter* ChooseVote(const CLandedTitle* title, const CCharacter* voter, CFixedPoint factor) {
    const CCharacter* liege = title->GetHolder();
    const CCharacter* nominee = nullptr;
    if (liege->GetHonor().GetRaw() > 0) {
        nominee = title->GetNomineeOf(liege);
        if (!nominee->IsValid()) nominee = nullptr;
    }
    std::vector<CCharacter*> participants;
    title->CollectElectionParticipants(participants);
    CCharacter* best = GetNullCharacter();
    int32_t bestScore = NO_VOTE_SCORE;
    for (CCharacter* participant : participants) {
        if (!title->IsCandidate(participant)) continue;
        const int32_t score = VoteScore(voter, participant, liege, nominee, factor, nullptr);
        if (score > bestScore) {
            best = participant;
            bestScore = score;
        }
    }
    return best;
}

void CCharacter::UpdateSuccessionNominations(bool post) {
    const CFixedPoint factor = SpreadFactorOf(this);
    CLandedTitle* primary = m_demesne.GetPrimaryTitle();

    // His own elective title goes to his cached heir when the heir is his son.
    CCharacter* heir = GetHeir();
    if (primary->IsValid() && primary->GetSuccessionLaw() == CLandedTitle::LAW_FEUDAL_ELECTIVE &&
        heir->IsValid() && heir->GetFather() == this && primary->GetNomineeOf(this) != heir) {
        Nominate(this, heir, primary, post);
        return;
    }

    const CWorldContext* world = GetWorldContext();
    if (!world || !world->IsGameStarted()) return;
    CCharacter* liege = GetNullCharacter();
    if (HoldsTitles() && !m_court.IsLandlessForLiege()) {
        liege = primary->GetLiegeTitle()->GetHolder();
        if (!liege->IsValid()) return;
    } else {
        liege = GetEmployer();
    }
    if (liege == this || !IsValidCharacter(liege)) return;
    CLandedTitle* liegeTitle = liege->GetDemesne().GetPrimaryTitle();
    if (!liegeTitle->IsValid() || !liegeTitle->CanVote(this) ||
        liegeTitle->GetSuccessionLaw() != CLandedTitle::LAW_FEUDAL_ELECTIVE)
        return;
    CCharacter* choice = ChooseVote(liegeTitle, this, factor);
    if (choice->IsValid() && liegeTitle->GetNomineeOf(this) != choice)
        Nominate(this, choice, liegeTitle, post);
}
