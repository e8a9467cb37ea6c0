// CCharacterModifiers: a character's modifier total, the component sets it is built from, and the
// combat tactics of his traits.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CCharacter;
class CModifier;
class CTrait;

// The modifier state of one character: the total every query reads, the component sets that the total's
// source list points at for the breakdowns (made at the first recalculation), and which of the five combat
// tactics his traits give. The dirty mark and the timed modifiers are read by every daily walk and stay at
// the front of his record; the character drives a recalculation in the order of its sources.
class CCharacterModifiers {
public:
    CCharacterModifiers();
    ~CCharacterModifiers();
    CCharacterModifiers(const CCharacterModifiers&) = delete;
    CCharacterModifiers& operator=(const CCharacterModifiers&) = delete;

    // The text keys of the names of the councillors' and the spouse's sets.
    static constexpr const char* COUNCILLORS_SET_KEY = "COUNCILLORS";
    static constexpr const char* SPOUSE_SET_KEY = "FAM_SPOUSE";
    // The number of combat tactics a trait may give (the tactics of the traits, 0..4).
    static constexpr int32_t TACTIC_COUNT = 5;

    // The total empty, the component sets dropped (made again by the next recalculation), no tactic.
    void Reset();

    const CModifier& GetTotal() const { return *m_total; }
    CModifier& GetTotal() { return *m_total; }
    // The spouse share of martial, diplomacy and intrigue; the councillors' share (named, always empty).
    // Empty sets before the first recalculation.
    const CModifier& GetSpouseModifier() const;
    const CModifier& GetCouncillorsModifier() const;

    // True when a held trait gives the combat tactic (0..4).
    bool HasTactic(int32_t tactic) const { return tactic >= 0 && tactic < TACTIC_COUNT && m_tactics[tactic]; }
    // Marks the trait's combat tactic, when it has one.
    void MarkTactic(const CTrait* trait);
    // The tactics of exactly the traits of the list.
    void SetTactics(const std::vector<CTrait*>& traits);

    // The steps of a recalculation, in the order the character runs them (the timed modifiers add between
    // the own and the realm sources). Begin empties the total and the sets that are rewritten (a landed
    // character's realm sets are filled again) and answers the total.
    CModifier& BeginRecalculation(bool landed);
    // The base values, every trait (with its tactic) and the difficulty of a human or an AI character.
    void AddOwnSources(const std::vector<CTrait*>& traits, bool human);
    // The sources of a landed character: the spouse share, the religions of his realm (ratios and
    // temples), his provinces, his clan's religious faction, the demesne limit, debt, his clan leader's
    // bankruptcy and peace.
    void AddRealmSources(const CCharacter& owner);
    // The attributes (scaled by the effective attribute of the total built so far), war exhaustion, the
    // tier of his primary title and its laws that are not summed by the law modifier.
    void AddRankSources(const CCharacter& owner);

    // A loaded character's total as the save gave it (`modifier_sum`): the unbroken game's total may
    // stand behind his state (a change that does not mark him waits for his next recalculation), so
    // the recalculations while the save is read and the game started end with its values
    // (ApplySavedTotal). The game's start drops it (DropSavedTotal).
    void SetSavedTotal(std::unique_ptr<CModifier> total);
    void ApplySavedTotal();
    void DropSavedTotal();
    // What a save writes as his total: the saved one while it stands (a loaded world not yet started may
    // not have recalculated him), else the total.
    const CModifier& GetTotalToSave() const { return m_savedTotal ? *m_savedTotal : *m_total; }
    bool HasSavedTotal() const { return m_savedTotal != nullptr; }

    // Looks both set names up, so that the recalculations of a parallel pass find their text entries made
    // (main thread only).
    static void MakeSetNames();

private:
    struct SSets;
    struct SRealmSets;
    // The sets of his rank, made at the first recalculation; the realm sets, made at the first
    // recalculation as a landed character.
    SSets& GetSets();
    SRealmSets& GetRealmSets();

    std::unique_ptr<CModifier> m_total;
    std::unique_ptr<SSets> m_sets;
    std::unique_ptr<SRealmSets> m_realmSets;
    std::unique_ptr<CModifier> m_savedTotal;
    bool m_tactics[TACTIC_COUNT] = {false, false, false, false, false};
};
