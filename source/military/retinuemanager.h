// CRetinueManager: the wandering ronin bands and the pending retinue recruitments of a game.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

class CRetinue;
class CRetinueRecruit;
class CRetinueManager;

// The running world's retinue manager, installed by the world's owner; null while none runs.
CRetinueManager* GetWorldRetinueManager();
void SetWorldRetinueManager(CRetinueManager* manager);

// The game's ronin bands (kept near a target number) and recruitments, with the counter their ids come
// from. The game state owns one and saves it under "retinue".
class CRetinueManager : public CPersistent {
public:
    CRetinueManager();
    ~CRetinueManager() override;
    CRetinueManager(const CRetinueManager&) = delete;
    CRetinueManager& operator=(const CRetinueManager&) = delete;

    // retinue (one block a band), recruit (one block a recruitment), total, id.
    void WriteFields(CWriter& writer) const override;
    // The same keys; a band or recruitment naming what the world does not know is logged with file and
    // line and skipped.
    void ReadField(CParser& parser, int keyId) override;

    // Deletes every band and recruitment; the target becomes STARTING_RONIN_RETINUES, the counter 0.
    void Clear();
    // The day's step while the game runs: bands count down and move on (a band without a living leader
    // goes), one new band when fewer than the target remain, then the recruitments pay, count down and
    // complete, or go when they cannot.
    void DailyUpdate();

    const std::vector<std::unique_ptr<CRetinue>>& GetBands() const { return m_bands; }
    const std::vector<std::unique_ptr<CRetinueRecruit>>& GetRecruits() const { return m_recruits; }
    int32_t GetTotal() const { return m_total; }
    void SetTotal(int32_t total) { m_total = total; }
    int32_t GetIdCounter() const { return m_id; }
    // The band with the id, or null.
    CRetinue* FindRetinue(int32_t id) const;
    // The recruitment with the id, or null.
    CRetinueRecruit* FindRecruit(int32_t id) const;

    // The character hires the band (one of the wandering bands): it leaves them for a new recruitment of
    // its id, which pays at once when it can.
    void HireRetinue(CRetinue* band, CCharacter* character);
    // The character queues one regiment of the category in his recruitment of single regiments (made
    // with a new id when he has none), which pays at once when it can.
    void QueueRegiment(int32_t category, CCharacter* character);
    // The character's retinue is released as a band in the province with the counts, avoiding the clan;
    // he becomes a ronin of his own. The target number of bands may grow.
    CRetinue* AddRetinue(CCharacter* character, CProvince* province, int32_t infantry, int32_t cavalry,
                         int32_t arquebus, CLandedTitle* enemy);
    // A new band of a new ronin in a random province, with random counts (at least two regiments).
    CRetinue* CreateRoninBand();
    // A new retinue regiment of the category (the first regiment type of the category's list) for the
    // regiment owner, held by the holder, joining the army.
    static CSubUnit* CreateRegiment(CCharacter* owner, CCharacter* holder, int32_t category, CUnit* army);

private:
    std::vector<std::unique_ptr<CRetinue>> m_bands;
    std::vector<std::unique_ptr<CRetinueRecruit>> m_recruits;
    int32_t m_total = 0;
    int32_t m_id = 0;
};
