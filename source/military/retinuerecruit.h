// CRetinueRecruit: a pending recruitment of retinue regiments, one hired ronin band or single regiments
// queued one after another.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"

class CRetinue;

// A recruitment: the recruiting character, either the ronin band he hired (owned here until it joins
// him) or a queue of regiment categories (0 infantry, 1 cavalry, 2 arquebusiers), and the recruiting
// days left of the item paid for (-1: nothing paid yet).
class CRetinueRecruit : public CPersistent {
public:
    CRetinueRecruit();
    ~CRetinueRecruit() override;
    CRetinueRecruit(const CRetinueRecruit&) = delete;
    CRetinueRecruit& operator=(const CRetinueRecruit&) = delete;

    // id, retinue (the hired band, when any), owner, one line per queued item ("infantry", "cavalry" or
    // "arquebus" = yes) and days.
    void WriteFields(CWriter& writer) const override;
    // The same keys; an owner or band the world does not know is noted (GetReadProblem) and the
    // recruitment is skipped by its reader. Other keys get "Unexpected".
    void ReadField(CParser& parser, int keyId) override;
    const std::string& GetReadProblem() const { return m_readProblem; }

    int32_t GetId() const { return m_id; }
    void SetId(int32_t id) { m_id = id; }
    // The recruiting character; the null character when none.
    CCharacter* GetOwner() const;
    void SetOwner(CCharacter* owner) { m_owner = owner; }
    // The hired band, or null.
    CRetinue* GetBand() const { return m_band.get(); }
    void SetBand(std::unique_ptr<CRetinue> band);
    const std::vector<int32_t>& GetQueue() const { return m_queue; }
    // Appends an item of the category.
    void Queue(int32_t category) { m_queue.push_back(category); }
    int32_t GetDays() const { return m_days; }
    void SetDays(int32_t days) { m_days = days; }

    // Pays for the band or the first queued item when nothing is paid (days 0 or less) and the owner has
    // the money and arquebuses and holds a province: days become RECRUIT_TIME.
    void TryPay();
    // Whether the recruitment may go on today; with a text, the reason it may not.
    bool CanComplete(std::string* reason = nullptr) const;
    // The owner is a living character whose demesne's first province is a real one.
    bool IsOwnerLanded() const;
    // The recruitment is done: the band joins the owner as a new army, or the first queued regiment is
    // raised (and the next one paid for); either counts as a retinue recruited in the year's chronicle.
    void Complete();
    // Strikes queued items off from the end: up to the counts of each category.
    void RemoveQueued(int32_t cavalry, int32_t infantry, int32_t arquebus);
    // The number of queued items of the category.
    int32_t CountQueued(int32_t category) const;

private:
    void CompleteBand();
    void CompleteRegiment();
    // A queue line: appends the category when its value is yes.
    void ReadQueued(CParser& parser, int32_t category);

    int32_t m_id = -1;
    std::unique_ptr<CRetinue> m_band;
    std::vector<int32_t> m_queue;
    CCharacter* m_owner = nullptr;
    int32_t m_days = -1;
    std::string m_readProblem;
};
