// CAIStateBlock: what the AI carries from one day to the next, in a save: its generator, the agents' id
// counter and, per AI-run character, the timers and budgets of the plans, the defence plans and the
// armies each agent commands.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/script/persistent.h"

class CCharacterAI;

// The AI holders by character id, sorted by the id; a slot may hold null.
using AIHolderTable = std::vector<std::pair<int32_t, CCharacterAI*>>;
// The first slot of the table whose id is not below `id` (a binary search): the id's slot when it has one,
// else where it would go.
AIHolderTable::const_iterator FindAIHolderSlot(const AIHolderTable& holders, int32_t id);

class CAIStateBlock : public CPersistent {
public:
    // A block that writes the holders' state (null: an empty block to read into).
    explicit CAIStateBlock(const AIHolderTable* holders = nullptr);
    ~CAIStateBlock() override;

    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    // Puts the state read back: the generator, the counter, and each holder's agents. Entries naming a
    // character without a holder, or armies that are not the character's, are logged and skipped; the
    // entry of a character a player took over (`players`, in any order) is passed over as expected.
    void Apply(const AIHolderTable& holders, const std::vector<int32_t>& players = {}) const;
    bool HasGenerator() const { return m_generatorRead; }

    struct SPlan {
        int32_t m_id = 0;
        int32_t m_timer = 0;
        int32_t m_province = 0;
        int32_t m_requested = 0;
        int32_t m_granted = 0;
        std::vector<int> m_units;
        // The plan's own fields (CAIPlan::GetSavedFields), written as one list.
        std::vector<int> m_fields;
        // The lines of the plan's province and armies in the save read (0: not read), for the log.
        int32_t m_provinceLine = 0;
        int32_t m_unitsLine = 0;
    };
    struct SHolder {
        int32_t m_reported = 0;
        // The day number of the holder's last marriage search (0: never; written only when set).
        int32_t m_marriageSearch = 0;
        std::vector<SPlan> m_plans;
        std::vector<SPlan> m_defence;
        std::vector<int> m_units;
        // The line of the King's armies in the save read (0: not read), for the log.
        int32_t m_unitsLine = 0;
    };

private:
    const AIHolderTable* m_holders;
    int32_t m_seed = 0;
    int32_t m_count = 0;
    int32_t m_counter = 0;
    bool m_generatorRead = false;
    std::map<int32_t, SHolder> m_read;
    std::string m_fileName;
};
