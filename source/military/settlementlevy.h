// CSettlementLevy: a castle's levy: its troops by kind, their maximum, and the regiments raised from it.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/list.h"
#include "brennagardlib/script/persistent.h"
#include "source/characters/characterstypes.h"
#include "source/map/maptypes.h"
#include "source/military/militarytypes.h"

struct SRecordTable;

// The pool of troops a castle raises for its clan. Current and maximum troops are counted in regiments
// (1.000 is one) for the three kinds infantry, cavalry and arquebusiers. The maximum follows the
// province's modifiers; the current troops grow every month, are raised as regiments of an army, come
// back (partly) when the levy is disbanded and suffer when the garrison has to give troops.
//
// Its own save record is `troops` = { i c a } and `maxValue` = { i c a }. The castle that holds it also
// saves the raised regiments, one `unit` id each (WriteRaisedRegiments, ReadRaisedRegiment). Whatever
// the levy needs of the castle, its province and the owner it takes as arguments.
class CSettlementLevy : public CPersistent {
public:
    // What RaiseLevy needs besides the levy: where it stands and whom the regiments serve.
    struct SRaise {
        // The castle's province: the army's place and the regiments' home and names.
        CProvince* m_province = nullptr;
        // The province owner: the regiments' owner.
        CCharacter* m_owner = nullptr;
        // The clan leader of the owner: his demesne gets the army.
        CCharacter* m_clanLeader = nullptr;
        // The holding type's regiment types for infantry and cavalry (the default type when null).
        const CSubUnitType* m_infantryType = nullptr;
        const CSubUnitType* m_cavalryType = nullptr;
    };
    // The retention factor of a regiment disbanded where its army stands (the army's province, or null).
    typedef std::function<CFixedPoint(const CProvince* where)> RetentionFunction;

    CSettlementLevy();
    ~CSettlementLevy() override;

    // The fields of the record in their written order: troops and maxValue, each a braced list of three
    // fixed-point numbers.
    static SRecordTable Table();
    void WriteFields(CWriter& writer) const override;
    // troops and maxValue; a list with more than three numbers keeps the first three and is reported as
    // malformed with file and line. Other keys are reported and skipped.
    void ReadField(CParser& parser, int keyId) override;
    // A levy read from a save counts as filled: it keeps its saved troops below the maximum.
    void PostRead() override { m_filled = true; }

    CFixedPoint GetCurrent(int32_t kind) const { return IsKind(kind) ? m_current[kind] : CFixedPoint(); }
    CFixedPoint GetMaximum(int32_t kind) const { return IsKind(kind) ? m_maximum[kind] : CFixedPoint(); }
    void SetCurrent(int32_t kind, CFixedPoint value) {
        if (IsKind(kind)) m_current[kind] = value;
    }
    void SetMaximum(int32_t kind, CFixedPoint value) {
        if (IsKind(kind)) m_maximum[kind] = value;
    }
    // The sums of the three current or maximum values.
    CFixedPoint GetTotal() const;
    CFixedPoint GetTotalMaximum() const;

    // Over the sets: levy_size S, infantry_levy I, cavalry_levy V, artillery_levy A summed; each maximum
    // is the whole part of (share x S x TROOPAMOUNT_PER_LEVY_SIZE), never below 0. Null sets count nothing.
    void SetMaximumFrom(std::initializer_list<const CModifier*> sets);
    // Each current value into [0, its maximum].
    void Clamp();
    // current = maximum.
    void Refill();
    // current = 0 (a conquered castle).
    void ClearCurrent();
    // Takes `amount` regiments from the troops in proportion: each current value loses current x
    // min(amount / total, 1) (truncated). Nothing while the total is 0.
    void TakeLosses(CFixedPoint amount);

    // ---- The castle's levy operations ----

    // True once the levy has been filled the first time, or read from a save.
    bool IsFilled() const { return m_filled; }
    void SetFilled(bool filled) { m_filled = filled; }
    // Forgets raised regiments that no longer exist; the maximum from the province's modifiers, Clamp,
    // and the first time Refill (marking it filled). The castle calls it whenever the province
    // recomputes its modifiers.
    void Refresh(const CModifier& provinceModifiers);
    // The castle's monthly step: nothing under siege; otherwise each kind grows by its reinforce rate
    // (cavalry and arquebusiers at the cavalry rate), then Clamp.
    void Reinforce(const CModifier& provinceModifiers, const CModifier* ownerModifiers, bool underSiege);
    // BASE_LEVY_CAV_REINFORCE or BASE_LEVY_INF_REINFORCE x (1 + the province's levy_reinforce_speed + the
    // owner's global_levy_reinforce_speed). With a tooltip, the rate and its make-up in men.
    static CFixedPoint GetReinforceRate(bool cavalry, const CModifier& provinceModifiers,
                                        const CModifier* ownerModifiers, std::string* tooltip);

    // True while regiments are raised (one destroyed since the last refresh no longer counts).
    bool IsRaised() const;
    // The raised regiments that still exist.
    int32_t CountRaisedRegiments() const;
    // Nothing raised and at least 1.000 current infantry or cavalry.
    bool HasLevyToRaise() const;
    // Whether the character may raise it: only the clan leader of the province owner; not while raised
    // (asked with a reason and without force); then when a whole regiment of infantry or cavalry is
    // there, or when forced. The reason gets the localised refusal.
    bool CanRaiseLevy(bool isClanLeader, bool force, std::string* reason) const;
    // Raises the whole regiments of infantry, then cavalry, into a new army in the province, handed to the
    // clan leader's demesne; arquebusiers stay. Answers the placeholder army when regiments are raised
    // already, when no whole regiment is there (no empty army is left behind), or without a military
    // context.
    CUnit* RaiseLevy(const SRaise& raise);
    // Every raised regiment comes back as strength x the retention where its army stands and is deleted;
    // armies left without regiments are deleted. Then Refresh.
    void DisbandLevy(const RetentionFunction& retention, const CModifier& provinceModifiers);
    // LEVY_RETENTION_FRIENDLY in the own clan's land, else LEVY_RETENTION_HOSTILE in a hostile owner's,
    // else LEVY_RETENTION_NEUTRAL.
    static CFixedPoint GetRetention(bool sameClan, bool hostile);

    // 2 for a character who is not the owner's clan leader, else 1 while raised, else 0.
    int32_t GetLevyState(bool isClanLeader) const;
    // The raised regiments x 1.000 while raised, else the whole part of the total maximum.
    CFixedPoint GetLevyRegimentCount() const;
    // The raised regiments' strengths while raised, else the current total.
    CFixedPoint GetLevyStrength() const;
    // The strengths of the raised regiments of the category (3: all).
    CFixedPoint GetRaisedStrength(int32_t category) const;
    // Takes a destroyed regiment out of the raised list.
    void RemoveRaisedRegiment(const CSubUnit* regiment);
    // The raised regiments' ids, in raising order.
    const CList<CId>& GetRaisedRegiments() const { return m_raised; }

    // One `unit` id statement per raised regiment, for the castle's record.
    void WriteRaisedRegiments(CWriter& writer) const;
    // Reads one `unit` id of the castle's record and appends it: the regiments of a save may be read after
    // the castles, so the ids are checked once everything is read (DropMissingRaisedRegiments).
    void ReadRaisedRegiment(CParser& parser);
    // Drops the raised ids that name no regiment, each logged with the file and the province.
    void DropMissingRaisedRegiments(const std::string& fileName, int32_t provinceId);
    // Forgets the raised regiments (the castle's Init); the regiments themselves stay.
    void ClearRaisedRegiments() { m_raised.Clear(); }

private:
    static bool IsKind(int32_t kind) { return kind >= 0 && kind < REGIMENT_CATEGORY_COUNT; }

    CFixedPoint m_current[REGIMENT_CATEGORY_COUNT];
    CFixedPoint m_maximum[REGIMENT_CATEGORY_COUNT];
    CList<CId> m_raised;
    bool m_filled = false;
};
