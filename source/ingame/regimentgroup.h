// CRegimentGroup: the regiments of one army that share an origin (the levies of one province, or the
// retinue of one owner), and how the army windows name, count and describe such a group.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/tooltip.h"

class CCharacter;
class CSubUnit;
class CUnit;

// Where a regiment comes from: the home province of a levy regiment (kind 0), or the owning character
// of a regiment without a home (kind 1). Compared by kind, then by the origin's id, so that groups
// list in an order that does not change between runs.
struct SRegimentOrigin {
    int32_t kind = -1;
    uint32_t id = 0;
    bool operator==(const SRegimentOrigin& other) const { return kind == other.kind && id == other.id; }
    bool operator<(const SRegimentOrigin& other) const {
        return kind != other.kind ? kind < other.kind : id < other.id;
    }
};
SRegimentOrigin GetRegimentOrigin(const CSubUnit& regiment);

// The army's regiments split by origin: one list per origin, each in the army's order, the lists in
// ascending order of their origin.
std::vector<std::vector<CSubUnit*>> GroupRegimentsByOrigin(const CUnit& army);

class CRegimentGroup {
public:
    enum EKind : int32_t { KIND_LEVY = 0, KIND_RETINUE = 1, KIND_EMPTY = 2 };

    // The first regiment gives the group its key; a regiment listed already is not added again.
    void Add(const CSubUnit* regiment);
    // The regiments that still exist, in the order they were added (looked up by id on every read).
    std::vector<CSubUnit*> GetRegiments() const;
    int32_t GetReferenceCount() const { return static_cast<int32_t>(m_regiments.size()); }
    const SRegimentOrigin& GetKey() const { return m_key; }
    // "LEVY_OF" and the home province's name, or "RETINUE_OF" the owner; empty once the first regiment
    // is gone.
    std::string GetName() const;
    // Whole men of the category (0 infantry, 1 cavalry, 2 arquebusiers); a regiment with any strength
    // left counts at least one man.
    int32_t GetMen(int32_t category) const;
    // The mean of morale over the owner's land morale (each capped at 1.000), in thousandths, over the
    // regiments that still exist; -1 when none does.
    int32_t GetMoraleRatio() const;
    // The morale bar's frame, 0..100.
    int32_t GetMoraleFrame() const;
    int32_t GetKind() const;
    // The owner of the first regiment, or the null character.
    CCharacter* GetOwner() const;
    // The title by the element's name: the category of a count or icon, the kind and owner of the name
    // and portrait; empty for any other.
    CTooltip GetTooltip(const std::string& elementName) const;

private:
    CSubUnit* First() const;

    std::vector<CNamedObjectRef> m_regiments;
    SRegimentOrigin m_key;
};
