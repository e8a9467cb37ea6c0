// CDemesne: the part of a character that holds his realm: armies, held titles, provinces and vassals.
#pragma once

#include <cstdint>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"
#include "source/titles/titlestypes.h"

// Every character carries one demesne, constructed and destroyed with him. It keeps his units, the
// landed titles he holds (the first is the primary title), the provinces of those titles and the
// vassals of his realm. None of these lists owns its entries.
class CDemesne : public CPersistent {
public:
    // An empty demesne of the owner.
    explicit CDemesne(CCharacter* owner);
    ~CDemesne() override;
    CDemesne(const CDemesne&) = delete;
    CDemesne& operator=(const CDemesne&) = delete;

    // The owning character.
    CCharacter* GetOwner() const { return m_owner; }

    // Appends the unit to the armies unless it is there already.
    void AddUnit(CUnit* unit);
    // Takes the unit out of the armies (nothing when absent).
    void RemoveUnit(CUnit* unit);
    // The armies, in order of adding.
    const CList<CUnit*>& GetUnits() const { return m_army; }

    // Appends the title to the held titles unless it is there already.
    void AddTitle(CLandedTitle* title);
    // Takes the title out of the held titles.
    void RemoveTitle(CLandedTitle* title);
    // The held titles.
    const CList<CLandedTitle*>& GetTitles() const { return m_titles; }
    // The first landed title held, else the null landed title.
    CLandedTitle* GetPrimaryTitle() const;

    // Appends the province unless it is there already.
    void AddProvince(CProvince* province);
    // Takes the province out.
    void RemoveProvince(CProvince* province);
    // The provinces of the owner's own titles, in order of adding.
    const std::vector<CProvince*>& GetProvinces() const { return m_provinces; }
    // The number of provinces of the owner's own titles.
    int32_t GetProvinceCount() const { return static_cast<int32_t>(m_provinces.size()); }
    // The first province of the owner's own titles, else null.
    CProvince* GetFirstProvince() const { return m_provinces.empty() ? nullptr : m_provinces.front(); }
    // The provinces of the realm: the owner's own, plus with `withVassals` those of every realm vassal.
    // Each vassal counts once, also when he stands twice in the vassal lists.
    int32_t CountProvinces(bool withVassals) const;

    // ---- Court (each add appends only a character not yet in the list) ----

    // Characters living at this court.
    void AddCourtier(CCharacter* character);
    void RemoveCourtier(CCharacter* character);
    const CList<CCharacter*>& GetCourtiers() const { return m_courtiers; }
    // Characters of this court staying elsewhere.
    void AddAbroad(CCharacter* character);
    void RemoveAbroad(CCharacter* character);
    const CList<CCharacter*>& GetAbroad() const { return m_abroad; }
    // Characters holding a job title at this court.
    void AddCouncillor(CCharacter* character);
    void RemoveCouncillor(CCharacter* character);
    const CList<CCharacter*>& GetCouncillors() const { return m_councillors; }

    // Titles held before, highest rank first; a title is added once.
    void AddOldHolding(CLandedTitle* title);
    const CList<CLandedTitle*>& GetOldHoldings() const { return m_oldHoldings; }
    // The first old holding, else the null landed title.
    CLandedTitle* GetFirstOldHolding() const;
    // True when the title is among the held titles.
    bool HoldsTitle(const CLandedTitle* title) const;

    // Appends a direct vassal unless he is there already.
    void AddVassal(CCharacter* vassal);
    // The direct vassals.
    const std::vector<CCharacter*>& GetVassals() const { return m_vassals; }

    // Stand-ins until the demesne keeps its war exhaustion and limit: no war exhaustion; the limit is the
    // MAX_DEMESNE_SIZE define.
    CFixedPoint GetWarExhaustion() const { return CFixedPoint(); }
    static int32_t GetDemesneLimit();

    // Empties every list (a character reset).
    void Clear();

private:
    CCharacter* m_owner;
    CList<CUnit*> m_army;
    CList<CLandedTitle*> m_titles;
    CList<CLandedTitle*> m_oldHoldings;
    CList<CCharacter*> m_courtiers;
    CList<CCharacter*> m_abroad;
    CList<CCharacter*> m_councillors;
    std::vector<CProvince*> m_provinces;
    std::vector<CCharacter*> m_vassals;
};
