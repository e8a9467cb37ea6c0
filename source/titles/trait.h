// CTrait: a named quality of a character (a modifier set with opposites, opinions, AI weights and
// category flags); the null trait.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "source/map/modifier.h"
#include "source/map/namedmodifier.h"

// A trait read from "traits.txt". Its own modifier values apply to its holder; `country` and `province`
// apply to his realm and provinces. Characters hold traits by pointer and keep one presence flag per
// trait index, so the index is fixed by the file order (0 is the null trait).
class CTrait : public CModifier {
public:
    // Combat event of a trait: the five tactics, or none.
    enum ECombatEvent : int32_t {
        COMBAT_RALLY = 0,
        COMBAT_ENVELOPE = 1,
        COMBAT_WEDGE = 2,
        COMBAT_HOLD_GROUND = 3,
        COMBAT_FORCE_ATTACK = 4,
        COMBAT_NONE = 5,
    };

    // One entry of `opinions`: the other trait's key, its index once resolved (0 before), the value.
    struct SOpinion {
        std::string m_traitKey;
        int32_t m_traitIndex = 0;
        int32_t m_value = 0;
        bool m_flag = false;
    };

    // A trait with the key and the index; its display name is the localised text of the key.
    CTrait(const std::string& key, int32_t index);
    ~CTrait() override;

    // One key of the trait's block: the trait keys below, else a modifier key (CModifier::ReadField).
    void ReadField(CParser& parser, int keyId) override;
    // The display name.
    std::string GetName() const override;
    // The combat event line (when the trait has one), then the modifier lines with two decimals.
    std::string GetTraitTooltip() const;
    // True for every trait but the null trait.
    virtual bool IsValid() const { return true; }

    const std::string& GetKey() const { return m_key; }
    int32_t GetIndex() const { return m_index; }
    int32_t GetCombatEvent() const { return m_combat; }
    const CNamedModifier& GetCountryModifier() const { return m_country; }
    const CNamedModifier& GetProvinceModifier() const { return m_province; }
    // The keys of `opposites` not yet resolved (empty after loading).
    const std::vector<std::string>& GetOppositeNames() const { return m_oppositeNames; }
    const std::vector<SOpinion>& GetOpinions() const { return m_opinions; }
    // The indexes of the opposite traits; symmetric after loading.
    const std::vector<int32_t>& GetOpposites() const { return m_opposites; }

    // True when the other trait's index stands in this trait's opposites.
    bool IsOppositeOf(const CTrait* other) const;
    // Appends the other trait's index to the opposites.
    void AddOpposite(const CTrait* other);
    // The position key of the trait in a character's trait list (higher first).
    int32_t GetSortPriority() const;
    // Resolves the opposite names (symmetric) and the opinion entries through the database; logs what
    // it made and what it could not resolve. Runs once per trait after the whole file is read.
    void ResolveReferences(const class CTraitDatabase& database);

    // The lines of the opinion breakdown, the value coloured: "§G+10§W", "§R-5§W", "§Y0§W".
    std::string GetDynastyViewLine() const;
    std::string GetVassalViewLine() const;
    std::string GetLiegeViewLine() const;
    std::string GetOppositeViewLine(const CTrait* other) const;
    std::string GetSameViewLine() const;
    // The coloured value of a view line.
    static std::string ColouredValue(int32_t value);

    int32_t GetAIHonor() const { return m_aiHonor; }
    int32_t GetAIRationality() const { return m_aiRationality; }
    int32_t GetAIAmbition() const { return m_aiAmbition; }
    int32_t GetAIInnovative() const { return m_aiInnovative; }
    int32_t GetChurchOpinion() const { return m_churchOpinion; }
    int32_t GetDynastyOpinion() const { return m_dynastyOpinion; }
    int32_t GetVassalOpinion() const { return m_vassalOpinion; }
    int32_t GetLiegeOpinion() const { return m_liegeOpinion; }
    int32_t GetInfidelOpinion() const { return m_infidelOpinion; }
    int32_t GetOppositeOpinion() const { return m_oppositeOpinion; }
    int32_t GetSameOpinion() const { return m_sameOpinion; }
    bool IsLifestyle() const { return m_lifestyle; }
    bool IsHealth() const { return m_isHealth; }
    bool IsCongenital() const { return m_congenital; }
    bool IsIncapacitating() const { return m_incapacitating; }
    bool IsInbred() const { return m_inbred; }
    bool IsPriest() const { return m_priest; }
    bool IsEducation() const { return m_education; }
    bool IsPersonality() const { return m_personality; }
    bool IsKinslayer() const { return m_kinslayer; }
    void SetKinslayer(bool kinslayer) { m_kinslayer = kinslayer; }

private:
    std::string ViewLine(const char* key, int32_t value, const CTrait* other) const;

    std::string m_key;
    std::string m_name;
    CNamedModifier m_country;
    CNamedModifier m_province;
    int32_t m_combat = COMBAT_NONE;
    std::vector<std::string> m_oppositeNames;
    std::vector<SOpinion> m_opinions;
    std::vector<int32_t> m_opposites;
    int32_t m_index;
    int32_t m_aiHonor = 0;
    int32_t m_aiRationality = 0;
    int32_t m_aiAmbition = 0;
    int32_t m_aiInnovative = 0;
    int32_t m_churchOpinion = 0;
    int32_t m_dynastyOpinion = 0;
    int32_t m_vassalOpinion = 0;
    int32_t m_liegeOpinion = 0;
    int32_t m_infidelOpinion = 0;
    int32_t m_oppositeOpinion = 0;
    int32_t m_sameOpinion = 0;
    bool m_lifestyle = false;
    bool m_isHealth = false;
    bool m_congenital = false;
    bool m_incapacitating = false;
    bool m_inbred = false;
    bool m_priest = false;
    bool m_education = false;
    bool m_personality = false;
    bool m_kinslayer = false;
};

// The null trait: empty key, index 0, answers IsValid false.
class CNullTrait : public CTrait {
public:
    CNullTrait() : CTrait(std::string(), 0) {}
    bool IsValid() const override { return false; }
};

// Makes the shared null trait unless it exists.
void CreateNullTrait();
// The shared null trait, made on first use.
CTrait* GetNullTrait();
// Deletes the shared null trait (with the database).
void DestroyNullTrait();
