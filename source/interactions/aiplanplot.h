// CAIPlanPlot: how an AI character deals with plots: exposing those against him, leaving those that go
// badly, abandoning his own when it withers and now and then starting one; and the score with which the
// AI weighs backing a plot.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "source/interactions/aiplan.h"

class CObjective;

// The plan steps every 5 to 7 days.
class CAIPlanPlot : public CAIPlan {
public:
    // What the plan remembers of a plot the character backs. The plot is the ambition of its owner.
    struct STrackedPlot {
        CObjective* m_plot = nullptr;
        CFixedPoint m_progress;
        int32_t m_backers = 0;
        int32_t m_opinion = 0;
        int32_t m_reviews = 0;
    };

    using CAIPlan::CAIPlan;
    ~CAIPlanPlot() override;
    int32_t GetPlanType() const override { return 43; }
    void Start() override { StartConcrete(); }
    void OnTimer() override { Step(); }
    // Per tracked plot: its owner's id, progress (raw), backers, opinion, reviews; then whether the own
    // plot is remembered (1) and the most backers seen on it.
    std::vector<int> GetSavedFields() const override;
    // A record naming a character who is gone or who has no plot is logged and skipped.
    void RestoreSavedFields(const std::vector<int>& fields) override;

    void Step();
    // A plot aimed at the character: exposed, unless enough of his vassals back it that he lets it be.
    void ReactToPlot(const CObjective* plot);
    // The backed plots that go badly are weighed again and maybe left.
    void ReviewBackedPlots();
    // The character's own plot is abandoned when it withers or when he backs another against its target.
    void ManageOwnPlot();
    // Now and then the character starts a plot of his own.
    void StartPlot();

    const std::vector<STrackedPlot>& GetTrackedPlots() const { return m_tracked; }
    int32_t GetMostBackers() const { return m_mostBackers; }

private:
    bool TryAssign(CCharacter* owner, CCharacter* target, const std::string& typeName);
    void PostPick();
    bool StartAttackTitlePlot(int32_t ambitionSum);
    // False when the way to a clan-forming plot is closed.
    bool StartTakeOverClanPlot(int32_t ambitionSum);
    void StartFormClanPlot(int32_t ambitionSum);

    std::vector<STrackedPlot> m_tracked;
    const CObjective* m_ownPlot = nullptr;
    int32_t m_mostBackers = 0;
    CObjective* m_probe = nullptr;
};

// How much X wants to back the plot of its owner O (X already a backer or not; the progress ratio in
// thousandths, 1000 neutral). The reasons against it are appended to `reasons` (when given) as
// localisation keys, one a line. 0 when O has no plot.
int32_t JoinPlotScore(const CCharacter* x, const CCharacter* owner, bool backer, int32_t ratio,
                      std::string* reasons);
// The character invites the best candidate into his own plot; true when an invitation was sent.
bool InviteToOwnPlot(CCharacter* character);
