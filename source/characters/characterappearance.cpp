// CCharacter: effective attributes and their growth, the dna inherited through the family and the
// portrait properties; the character manager's sweep that fills in missing codes.
#include <algorithm>
#include <limits>

#include "brennagardlib/core/parallelpassmark.h"
#include "brennagardlib/core/random.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/characters/eventscope.h"
#include "source/characters/portraitoptions.h"
#include "source/map/modifier.h"
#include "source/titles/jobtitle.h"

namespace {

// Mutation probability of a child's dna between parents, and between twins.
constexpr float DNA_MUTATION_PARENTS = 0.2f;
constexpr float DNA_MUTATION_TWINS = 0.05f;
// Depth of the family walk when relatives' dna is made.
constexpr int32_t DNA_FAMILY_DEPTH = 4;
// An attribute at this value or above is not raised by growth.
constexpr int32_t GROWTH_CAP = 9;

// Whole points of a fixed-point modifier value, truncated toward zero.
int32_t WholePoints(const CModifier& modifier, int32_t type) {
    return modifier.GetValue(type).GetRaw() / 1000;
}

}  // namespace

int32_t CCharacter::GetEffectiveAttribute(int32_t attribute) const {
    const int32_t type = AttributeKindToIndex(attribute);
    const CCharacter* regent = GetRegent();
    // Summed wide: a mod's effects may raise a base or a modifier near the 32-bit limit, and the sum
    // of the parts must not wrap round to a small or negative value.
    int64_t effective;
    if (regent && regent->IsValid()) {
        // The regent's own attributes and modifiers stand in for the ruler's.
        effective = std::max<int64_t>(
            int64_t{WholePoints(regent->GetModifierTotal(), type)} + regent->m_attributes.GetBase(attribute),
            0);
        if (GetCurrentSpouse() == regent) effective += WholePoints(GetSpouseModifier(), type);
    } else {
        effective = std::max<int64_t>(
            int64_t{WholePoints(GetModifierTotal(), type)} + m_attributes.GetBase(attribute), 0);
        // A spouse in office lends nothing to the attribute the office draws on.
        if (IsMarried() && GetCurrentSpouse()->GetJobTitle()->GetAttribute() != attribute)
            effective += WholePoints(GetSpouseModifier(), type);
    }
    effective += WholePoints(GetCouncillorsModifier(), type);
    return static_cast<int32_t>(std::clamp<int64_t>(effective, 0, std::numeric_limits<int32_t>::max()));
}

void CCharacter::GrowAttribute(int32_t attributeDraw, int32_t amountDraw) {
    const int32_t amount = amountDraw % 10;
    int32_t increase;
    if (amount == 9) {
        increase = 2;
    } else if (amount >= 2) {
        increase = 1;
    } else {
        return;
    }
    const CCharacter* father = GetFather();
    const CCharacter* source = m_age < GetAdultAge() && father && father->IsValid() ? father : this;
    // The daily pass takes the morning's snapshot of the living only: a father who is dead weighs by his
    // attributes, which no longer change (his snapshot is not saved, and a loaded game would read another).
    const CAttributes& weighed = source->IsLiving() ? source->GetMorningAttributes() : source->m_attributes;
    int32_t weights[CAttributes::COUNT];
    int32_t sum = 0;
    for (int32_t i = 0; i < CAttributes::COUNT; ++i) {
        weights[i] = 2 * weighed.GetBase(i) + 2;
        sum += weights[i];
    }
    int32_t x = sum > 0 ? attributeDraw % 10 : 0;
    int32_t chosen = CAttributes::MARTIAL;
    for (int32_t i = 0; i < CAttributes::COUNT; ++i) {
        x -= weights[i];
        if (x <= 0) {
            chosen = i;
            break;
        }
    }
    // An attribute at the cap passes the increase on, in a fixed order per chosen kind.
    static const int32_t ORDER[CAttributes::COUNT][CAttributes::COUNT] = {
        {CAttributes::DIPLOMACY, CAttributes::INTRIGUE, CAttributes::MARTIAL},
        {CAttributes::MARTIAL, CAttributes::INTRIGUE, CAttributes::DIPLOMACY},
        {CAttributes::INTRIGUE, CAttributes::MARTIAL, CAttributes::DIPLOMACY}};
    for (int32_t kind : ORDER[chosen]) {
        if (m_attributes.GetBase(kind) < GROWTH_CAP) {
            AddAttribute(kind, increase);
            // His total scales the attribute modifiers by the attribute, and a landed spouse's takes a
            // share of it: both are marked, as a game loaded today builds them with the grown value.
            MarkModifiersDirty();
            if (!IsInParallelPass()) {
                for (CCharacter* spouse : m_spouses) {
                    if (spouse && spouse->IsValid()) spouse->MarkModifiersDirty();
                }
            }
            return;
        }
    }
}

void CCharacter::GenerateDna(int32_t depth) {
    CLcgRandom random(GetId().GetId());
    if (depth < 0) {
        m_dna.Randomize(random);
        return;
    }
    CCharacter* father = GetFather();
    CCharacter* mother = GetMother();
    // A twin: the latest sibling of the same father born the same day whose dna is set.
    if (mother->IsValid() && mother->m_dna.IsSet()) {
        for (auto* node = mother->m_family.GetChildren().GetTail(); node; node = node->GetPrevious()) {
            const CCharacter* twin = node->GetValue();
            if (twin && twin != this && twin->GetFather() == father && twin->m_birthDate == m_birthDate &&
                twin->m_dna.IsSet()) {
                m_dna = CCharacterDna::Inherit(random, twin->m_dna, twin->m_dna, DNA_MUTATION_TWINS);
                return;
            }
        }
    }
    // From the parents, the first with dna leading; a missing second parent gives a random code.
    CCharacter* first = father->IsValid() && father->m_dna.IsSet()   ? father
                        : mother->IsValid() && mother->m_dna.IsSet() ? mother
                                                                     : nullptr;
    if (first) {
        CCharacter* second = first == father ? mother : father;
        if (second->IsValid()) {
            if (!second->m_dna.IsSet()) second->GenerateDna(depth - 1);
            m_dna = CCharacterDna::Inherit(random, first->m_dna, second->m_dna, DNA_MUTATION_PARENTS);
        } else {
            const CCharacterDna other = CCharacterDna::CreateRandom(random);
            m_dna = CCharacterDna::Inherit(random, first->m_dna, other, DNA_MUTATION_PARENTS);
        }
        return;
    }
    // From the first child with dna and that child's other parent.
    for (const CCharacter* child : m_family.GetChildren()) {
        if (!child || !child->m_dna.IsSet()) continue;
        CCharacter* other = nullptr;
        if (child->GetFather() == this) {
            other = child->GetMother();
        } else if (child->GetMother() == this) {
            other = child->GetFather();
        }
        if (!other) {
            const CCharacterDna random2 = CCharacterDna::CreateRandom(random);
            m_dna = CCharacterDna::Inherit(random, child->m_dna, random2, DNA_MUTATION_PARENTS);
        } else if (other->IsValid()) {
            if (!other->m_dna.IsSet()) other->GenerateDna(depth - 1);
            m_dna = CCharacterDna::Inherit(random, child->m_dna, other->m_dna, DNA_MUTATION_PARENTS);
        }
        break;
    }
    if (!m_dna.IsSet()) m_dna.Randomize(random);
}

void CCharacter::FillRelativesDna() {
    for (CCharacter* parent : {GetFather(), GetMother()}) {
        // A code the history or the save gave stays.
        if (parent->IsValid() && !parent->m_dna.IsSet()) parent->GenerateDna(DNA_FAMILY_DEPTH);
    }
    for (CCharacter* child : m_family.GetChildren()) {
        if (child && !child->m_dna.IsSet()) child->GenerateDna(DNA_FAMILY_DEPTH);
    }
}

void CCharacter::GeneratePortraitProperties() {
    const CCharacterManager* manager = GetWorldCharacterManager();
    CEventScope scope(static_cast<uint32_t>(GetId().GetId()));
    scope.SetCharacter(this);
    for (size_t i = 0; i < CCharacterProperties::LENGTH; ++i) {
        const int32_t position = static_cast<int32_t>(i);
        const int32_t value = manager && manager->HasPortraitOptions(position)
                                  ? manager->PickPortraitOption(position, scope)
                                  : scope.Random();
        m_properties.SetValue(i, value);
    }
}

void CCharacter::RegeneratePortraitProperties() {
    const CCharacterManager* manager = GetWorldCharacterManager();
    CEventScope scope(static_cast<uint32_t>(GetId().GetId()));
    scope.SetCharacter(this);
    for (size_t i = 0; manager && i < CCharacterProperties::LENGTH; ++i) {
        const int32_t position = static_cast<int32_t>(i);
        if (manager->HasPortraitOptions(position))
            m_properties.SetValue(i, manager->PickPortraitOption(position, scope));
    }
    m_portraitRefreshPending = false;
}

void CCharacterManager::ReadPortraitProperties(const std::string& path) { m_portraitOptions->ReadFile(path); }

bool CCharacterManager::HasPortraitOptions(int32_t position) const {
    return m_portraitOptions->Has(position);
}

int32_t CCharacterManager::PickPortraitOption(int32_t position, CEventScope& scope) const {
    return m_portraitOptions->Pick(position, scope);
}

void CCharacterManager::GenerateMissingAppearance() {
    for (const std::vector<CCharacter*>* vector : {&m_dead, &m_living}) {
        for (CCharacter* character : *vector) {
            if (character->GetDnaCode().IsSet()) character->FillRelativesDna();
        }
    }
    for (const std::vector<CCharacter*>* vector : {&m_dead, &m_living}) {
        for (CCharacter* character : *vector) {
            if (!character->GetDnaCode().IsSet()) character->GenerateDna(DNA_FAMILY_DEPTH);
            if (!character->GetPropertiesCode().IsSet()) character->GeneratePortraitProperties();
        }
    }
}
