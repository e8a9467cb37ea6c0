// The questions before armies or levies are disbanded: CDisbandUnitDialog for one army (with the
// forecast of the levy men who return home) and CDisbandSelectedLeviesDialog for the levies of every
// selected army.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "source/ingame/dialog.h"

class CCharacter;
class CGameIdler;
class CProvince;
class CUnit;

// What disbanding an army's levies gives back: the levy men in the field of the army's home provinces
// (each province counted once), how many of them return, and the player's own retinue in the army.
struct SDisbandForecast {
    CFixedPoint raised;
    CFixedPoint returned;
    CFixedPoint ownRetinue;
    // "FRIENDLY_TERRITORY", "NEUTRAL_TERRITORY" or "HOSTILE_TERRITORY".
    std::string territoryKey;
    // The home province of every levy regiment, in regiment order (repeated for each regiment).
    std::vector<const CProvince*> provinces;
};
// The forecast for the army where it stands; the retinue is counted unless levy-only.
SDisbandForecast ForecastDisband(const CUnit& army, const CCharacter* player, bool levyOnly);

class CDisbandUnitDialog : public CDialog {
public:
    CDisbandUnitDialog(CGameIdler& screen, CUnit* army, bool levyOnly);
    // Posts disband_levy (levy-only) or disband_unit, then asks for the open view's refresh.
    void OnAgree() override;
    // The army still exists.
    bool IsValid() override;
    const SDisbandForecast& GetForecast() const { return m_forecast; }
    bool IsLevyOnly() const { return m_levyOnly; }
    // The texts the question was given.
    const std::string& GetTitleText() const { return m_title; }
    const std::string& GetDescriptionText() const { return m_description; }

private:
    CGameIdler& m_screen;
    CId m_army;
    std::string m_title;
    std::string m_description;
    SDisbandForecast m_forecast;
    bool m_levyOnly;
};

class CDisbandSelectedLeviesDialog : public CDialog {
public:
    CDisbandSelectedLeviesDialog(CGameIdler& screen, const std::vector<CUnit*>& armies);
    void OnAgree() override;
    // At least one levy regiment was among the armies.
    bool IsValid() override { return !m_provinces.empty(); }
    const std::vector<const CProvince*>& GetProvinces() const { return m_provinces; }

private:
    CGameIdler& m_screen;
    std::vector<const CProvince*> m_provinces;
};
