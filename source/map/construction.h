// CConstruction: a building or a trade-post extension in progress in a province's castle; the settlement
// construction and the shared null construction.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/script/persistent.h"
#include "source/map/selectable.h"

struct SRecordTable;

class CBuilding;
class CCharacter;
class CProvince;
class CSettlement;

// A construction in progress: a start and an end date that both move forward on every stalled day, the
// percent done, and the province it stands in. The daily step of the province advances it until its end
// date and then asks it to finish.
class CConstruction : public CPersistent, public CSelectable {
public:
    ~CConstruction() override;

    // `start_date`, `date` (the end) and `country` (when its key does not begin with "-").
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;
    // Restarts the construction on the dates read (without moving them for a stalled day).
    void PostRead() override;

    // False only for the null construction.
    virtual bool IsActive() const { return true; }
    // Completes the work; true when the construction is done and may be deleted.
    virtual bool Finish() = 0;
    // The keyword id under which the construction is saved.
    virtual int GetSaveKey() const = 0;
    virtual bool IsSettlementConstruction() const { return false; }
    // True on a day the work does not advance.
    virtual bool IsStalled() const { return false; }

    // Stores both dates, counts the days between them and updates the progress as of the world's date.
    void Start(CDate start, CDate end);
    // The daily advance: on a stalled day, or while the province is besieged, both dates move a day later;
    // then progress = elapsed days x 100 / total days (a total of 0 counts as 1).
    void UpdateProgress(CDate today);
    // Brings the end date `days` days earlier and recounts the total days.
    void MoveEndBy(int32_t days);

    CDate GetStartDate() const { return m_startDate; }
    CDate GetEndDate() const { return m_endDate; }
    // The key of the country that builds, or "---".
    const std::string& GetCountry() const { return m_country; }
    int32_t GetTotalDays() const { return m_totalDays; }
    int32_t GetProgress() const { return m_progress; }
    CProvince* GetProvince() const { return m_province; }

    // The selection interface: kind 5, never selectable; the tooltip names the end date.
    int32_t GetSelectableKind() const override { return KIND_CONSTRUCTION; }
    bool IsSelectable() const override { return false; }
    std::string GetTooltip(const STooltipContext& context) const override;
    // The selection drops a construction again at once.
    void OnSelected(CSelectionList& list) override;
    std::string GetSelectableName() const override { return std::string(); }

    // The saved fields: the start and end dates and the country.
    static SRecordTable Table();

protected:
    explicit CConstruction(CProvince* province);
    // progress = elapsed days x 100 / total days (a total of 0 counts as 1).
    void ComputeProgress(CDate today);

    CDate m_startDate;
    CDate m_endDate;
    int32_t m_totalDays = 0;
    CProvince* m_province;
    // The model and the progress bar on the map come with the map graphics.
    int32_t m_progress = 0;
    std::string m_country = "---";
};

// The construction of a settlement: a building type, or one more trade-post slot, driven by a builder
// character who must stay in the province at his building action (none: it never stalls).
class CSettlementConstruction : public CConstruction {
public:
    // A construction of the settlement: default dates, no builder, "nobuilding", no trade post.
    explicit CSettlementConstruction(CSettlement* settlement);

    // The base keys, then `building` (the type's index, when valid), `trade_post` (when set) and
    // `character` (the builder's id, when valid).
    void WriteFields(CWriter& writer) const override;
    void ReadField(CParser& parser, int keyId) override;

    // Adds the building to the settlement, or one trade-post slot when it may still extend; true.
    bool Finish() override;
    int GetSaveKey() const override;
    bool IsSettlementConstruction() const override { return true; }
    // True when the builder is dead, away from the province or no longer at a building action.
    bool IsStalled() const override;
    // "Building <type> until <end>" or the trade-post text, with a line when stalled.
    std::string GetTooltip(const STooltipContext& context) const override;

    CCharacter* GetBuilder() const;
    // Null sets the null character.
    void SetBuilder(CCharacter* builder);
    CBuilding* GetBuilding() const;
    // Null sets the null building.
    void SetBuilding(CBuilding* building);
    bool IsTradePost() const { return m_tradePost; }
    void SetTradePost(bool tradePost) { m_tradePost = tradePost; }
    CSettlement* GetSettlement() const { return m_settlement; }

private:
    // Null stands for the null character and the null building, looked up when asked: the shared null
    // construction outlives databases that tests make afresh.
    CCharacter* m_builder = nullptr;
    CSettlement* m_settlement;
    CBuilding* m_building = nullptr;
    bool m_tradePost = false;
};

// The shared stand-in for no construction: inactive, never finishes, saved under `none`.
class CNullConstruction : public CSettlementConstruction {
public:
    CNullConstruction();
    bool IsActive() const override { return false; }
    bool Finish() override { return false; }
    int GetSaveKey() const override;
};

// Builds the shared null construction unless it exists.
void CreateNullConstruction();
// The shared null construction, built on first use.
CConstruction* GetNullConstruction();
