// A military context for tests: its own id counters and rebel factions, installed while it lives.
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "brennagardlib/core/id.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/militarycontext.h"
#include "source/military/rebelfaction.h"
#include "source/military/unit.h"

// Answers the military code from plain public fields and records what that code asks for. The
// constructor installs the object and the destructor installs null, so a context set earlier does
// not come back. Rebel factions are created and owned here, while deleting a unit really detaches
// and frees it.
class CTestMilitaryContext : public CMilitaryContext {
public:
    // Counters start high so that the ids do not meet those of other tests' holders.
    CTestMilitaryContext() { SetMilitaryContext(this); }
    // Uninstalls itself and deletes the rebel factions' armies that are left.
    ~CTestMilitaryContext() override {
        // The deletions below run with no context installed; the factions still exist, as members
        // go only after this body.
        SetMilitaryContext(nullptr);
        for (const auto& faction : m_factions) {
            // An object that is not a CUnit casts to null, which DeleteUnit ignores.
            for (const CId& id : faction->GetArmies()) DeleteUnit(dynamic_cast<CUnit*>(FindById(id)));
        }
    }

    // Counts up first, so the first id is 50001 and the field holds the last one given.
    int32_t TakeNextUnitId() override { return ++m_nextUnitId; }
    int32_t TakeNextRegimentId() override { return ++m_nextRegimentId; }
    CRebelFaction* FindRebelFaction(const CRebelType* type) const override {
        for (const auto& faction : m_factions) {
            if (faction->GetRebelType() == type) return faction.get();
        }
        return nullptr;
    }
    CRebelFaction* CreateRebelFaction(const CRebelType* type) override {
        m_factions.push_back(std::make_unique<CRebelFaction>(type));
        // The size is read after the push, so the first faction gets id 1 and the second id 2.
        m_factions.back()->SetId(CId(ID_TYPE_REBEL_FACTION, static_cast<uint32_t>(m_factions.size())));
        return m_factions.back().get();
    }
    bool IsAIControlled(const CCharacter* character) const override { return m_ai.count(character) > 0; }
    // Only noted: the unit stays alive until DeleteUnit is called.
    void MarkUnitForDeletion(CUnit* unit) override { m_marked.push_back(unit); }
    void DeleteUnit(CUnit* unit) override {
        if (!unit) return;
        ++m_deleted;
        // Owner and location must drop the unit before it is freed, or they would keep dangling
        // pointers. The location may be null, the owner may not.
        if (unit->GetOwner()->IsValid()) unit->GetOwner()->GetDemesne().RemoveUnit(unit);
        if (unit->GetLocation()) unit->GetLocation()->RemoveUnit(unit);
        delete unit;
    }
    void NewUnitArrived(CUnit* unit, CProvince* province) override {
        m_battleChecks.push_back({unit, province});
    }

    int32_t m_nextUnitId = 50000;
    int32_t m_nextRegimentId = 50000;
    std::vector<std::unique_ptr<CRebelFaction>> m_factions;
    std::set<const CCharacter*> m_ai;
    std::vector<CUnit*> m_marked;
    int32_t m_deleted = 0;
    std::vector<std::pair<CUnit*, CProvince*>> m_battleChecks;
};
