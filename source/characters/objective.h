// CObjective: one character's objective (an ambition or a plot): its type, the scope it aims at, the
// owner's scope, its dates, and for a plot its backers with their honour stakes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/eventscope.h"

class CCharacter;
class CObjectiveType;

// Made on "no_objective" and set up by one of the Init functions or read from a save. Owns its scopes
// and lists, never the characters in them. Deleting it hands every backer his stake back and takes it
// off the backers' and the target's plot lists.
class CObjective : public CPersistent {
public:
    CObjective();
    // Copies type, scopes (the target's ROOT re-linked to the copy's owner scope), start and finished
    // dates, marks, backers and stakes; the expose date starts empty. The backers' lists are not touched.
    CObjective(const CObjective& other);
    CObjective& operator=(const CObjective&) = delete;
    ~CObjective() override;

    // type, scope, parent_scope, start_date, finished_date, known (plot), exposed and expose_date, then
    // a backer/honor pair per living backer.
    void WriteFields(CWriter& writer) const override;
    // The keys above. An unknown type name leaves "no_objective"; a backer whose id names nobody is
    // logged with file and line and dropped with the stake after him. Within a whole save
    // (IsWorldBeingRead) the characters are only recorded: LinkAfterRead finds them.
    void ReadField(CParser& parser, int keyId) override;
    // A known plot joins its target's known plots; each backer lists it among his backed plots. Within a
    // whole save this waits for LinkAfterRead.
    void PostRead() override;
    // The world's link pass, once every block of a save is read: the owner, the target and the backers
    // the block named become characters of the world being read; a backer who names none is logged with
    // the file and his line and dropped with his stake. Then as PostRead. Nothing when nothing waits.
    void LinkAfterRead(const std::string& fileName);

    // ---- Setting up (start date today; a named type only when valid and allowed) ----

    void InitByName(CCharacter* owner, const std::string& name);
    bool InitAgainst(CCharacter* owner, CCharacter* target, const std::string& name);
    // The owner is the ROOT of the scope, the target the scope itself.
    void InitFromScope(const CEventScope& scope, const std::string& name);
    // The weighted choice of the database (target seed `seed`, owner seed + 1).
    void InitChosen(CCharacter* owner, const std::vector<std::string>& excluded, int32_t seed);

    // ---- Type, scopes, outcomes ----

    bool IsValid() const;
    const CObjectiveType& GetType() const { return *m_type; }
    bool IsPlot() const;
    const CEventScope& GetTargetScope() const { return m_target; }
    // The character of the target scope for the kinds that aim at one (the null character otherwise).
    CCharacter* GetTargetCharacter() const;
    CCharacter* GetOwner() const;
    // Kinds 6 and 8: he holds the target title; kinds 7 and 9 to 12: he is the target.
    bool TargetsCharacter(const CCharacter* character) const;
    // `effect`, then finished today.
    void Succeed();
    // `abort_effect`, then finished today.
    void Abort();
    // `cancel_effect`; the dates stay.
    void Cancel();
    bool IsSuccessful() const;
    // False for an empty abort block.
    bool ShouldAbort() const;
    bool IsFinished() const;
    CDate GetStartDate() const { return m_startDate; }
    void SetStartDate(CDate date) { m_startDate = date; }
    CDate GetFinishedDate() const { return m_finishedDate; }
    CDate GetExposeDate() const { return m_exposeDate; }

    // ---- Texts ----

    std::string GetDescription() const;
    std::string GetDescText() const;
    std::string GetEffectText() const;

    // ---- Plots ----

    // The backers (none of them null) and their stakes at the same positions.
    const std::vector<CCharacter*>& GetBackers() const { return m_backers; }
    const std::vector<CFixedPoint>& GetStakes() const { return m_stakes; }
    bool IsBacker(const CCharacter* character) const;
    // A new backer pays the stake from his honour and lists the plot; a present one changes nothing.
    void AddBacker(CCharacter* backer, CFixedPoint stake);
    // A backer leaves: the leave effect runs for him and he takes his stake back. Others: nothing.
    void RemoveBacker(CCharacter* leaver);
    // Every backer leaves (with his stake back when refunded); the lists empty.
    void DisbandBackers(bool refund);
    // Runs the expose effect and sets the expose date EXPOSED_PLOT_MONTHS ahead, once.
    void Expose();
    // The monthly chance of the target to uncover a hidden plot (one shared draw); forced: uncovered.
    void TryUncover(bool force);
    // An ambition is known; a plot once uncovered.
    bool IsKnown() const;
    bool IsExposed() const { return m_exposed; }
    bool IsExposureOver() const;
    // The owner's and the living backers' realm troops per 1 of the target's (thousandths).
    CFixedPoint GetProgress() const;
    CFixedPoint GetBackerStrength() const;
    CFixedPoint GetVassalBackerRatio() const;
    // JOIN_PLOT_HONOR_COST, raised by how honoured `other` is when the joiner is his vassal.
    static CFixedPoint GetJoinPlotHonorCost(const CCharacter* joiner, const CCharacter* other);
    // The honour a joiner stakes on a clan-forming, clan-taking or title-attacking plot: what asking the
    // owner to join his clan would cost him when he is a vassal of the target, else what declaring war
    // on the target would. 0 for other kinds (and while those interactions are not registered).
    CFixedPoint GetHonorCost(const CCharacter* joiner) const;
    // Lets go of the backers and the known mark without telling anyone (the world is being torn down).
    void ForgetCharacters();

private:
    // Takes the named type when it is valid and allowed for the target scope.
    bool TakeNamedType(const std::string& name);
    // The owner scope as the target scope's ROOT.
    void LinkScopes();
    // A backer's stake back and the plot off his list (at position i).
    void ReleaseBacker(size_t i, bool refund);

    const CObjectiveType* m_type;
    CEventScope m_target;
    CEventScope m_owner;
    CDate m_startDate;
    CDate m_finishedDate;
    CDate m_exposeDate;
    std::vector<CCharacter*> m_backers;
    std::vector<CFixedPoint> m_stakes;
    bool m_known = false;
    bool m_exposed = false;
    // Set when a backer read from a save named nobody: the stake that follows is dropped with him.
    bool m_dropNextStake = false;
    // A backer of a whole save being read, until the link pass: his id, his line and the stake after him.
    struct SReadBacker {
        CId m_id;
        int32_t m_line = 0;
        CFixedPoint m_stake;
        bool m_staked = false;
    };
    std::vector<SReadBacker> m_readBackers;
    // Set while the characters read wait for the link pass.
    bool m_linkPending = false;
};

// Whether the character counts as living for the plots: no death date set, or alive today.
bool IsLivingForPlots(const CCharacter* character);
