// CCharacter: parents, children and siblings, and the kinship between two characters.
#include <algorithm>
#include <cstddef>
#include <vector>

#include "source/characters/character.h"

namespace {

// A family tree read from bad data may loop; a real line of sons is far shorter.
constexpr int32_t MAX_GENERATIONS = 256;

// Compares pointers only, so an unknown parent could match another unknown one; IsSiblingOf
// therefore tests that the parent is valid before it asks.
bool IsParentPair(const CCharacter* parent, const CCharacter* child) {
    return parent == child->GetFather() || parent == child->GetMother();
}

// Looks at all direct children before going down through the sons. The person sought may be a
// woman, but no line is followed through one: a son's daughter is found, a daughter's son is not.
// The depth limit ends the search when the tree loops.
bool DescendsThroughSons(const CCharacter* ancestor, const CCharacter* other, int32_t depth) {
    if (depth > MAX_GENERATIONS) return false;
    for (const CCharacter* child : ancestor->GetChildren()) {
        if (child == other) return true;
    }
    for (const CCharacter* child : ancestor->GetChildren()) {
        if (!child->IsFemale() && DescendsThroughSons(child, other, depth + 1)) return true;
    }
    return false;
}

}  // namespace

void InsertCharacterByBirthDate(CList<CCharacter*>& list, CCharacter* character) {
    // The list has no insertion in the middle: it is rebuilt, which is cheap for a family.
    std::vector<CCharacter*> entries;
    for (CCharacter* entry : list) entries.push_back(entry);
    // Walks back from the end to the last entry born earlier and inserts after it. With births in
    // 1050, 1055 and 1060, a new child of 1055 goes from position 3 down to 1, so he stands before
    // the one born on the same date.
    size_t position = entries.size();
    while (position > 0 && !(entries[position - 1]->GetBirthDate() < character->GetBirthDate())) --position;
    entries.insert(entries.begin() + static_cast<std::ptrdiff_t>(position), character);
    list.Clear();
    for (CCharacter* entry : entries) list.AddTail(entry);
}

void CCharacter::InsertChildByBirthDate(CCharacter* child) { m_family.InsertChildByBirthDate(child); }

void CCharacter::AddChild(CCharacter* child) {
    m_family.AddChild(child);
    // A father's new child may enter the lines of succession of his titles: the demesne rebuilds them
    // once it keeps its titles-dirty mark.
}

bool CCharacter::IsParentOf(const CCharacter* child) const { return child && IsParentPair(this, child); }

// One shared known parent is enough, so half-siblings count. It also holds for a character and
// himself once a parent is known; GetKinship rules that case out before each of its calls.
bool CCharacter::IsSiblingOf(const CCharacter* other) const {
    if (!other) return false;
    return (GetFather()->IsValid() && IsParentPair(GetFather(), other)) ||
           (GetMother()->IsValid() && IsParentPair(GetMother(), other));
}

std::vector<CCharacter*> CCharacter::GetSiblings() const {
    std::vector<CCharacter*> siblings;
    for (const CCharacter* parent : {GetFather(), GetMother()}) {
        if (!parent || !parent->IsValid()) continue;
        for (CCharacter* child : parent->GetChildren()) {
            // Full siblings stand in the lists of both parents, so the search keeps them from
            // being added twice. The father's children come first, then those the mother adds.
            if (child != this && std::find(siblings.begin(), siblings.end(), child) == siblings.end())
                siblings.push_back(child);
        }
    }
    return siblings;
}

int32_t CCharacter::CountLivingChildren() const { return m_family.CountLivingChildren(); }

int32_t CCharacter::CountLivingSons() const { return m_family.CountLivingSons(); }

CCharacter* CCharacter::GetEldestLivingSon() const { return m_family.GetEldestLivingSon(); }

bool CCharacter::IsDescendantThroughSons(const CCharacter* ancestor, const CCharacter* other) {
    return ancestor && DescendsThroughSons(ancestor, other, 0);
}

// Gives a man's living children without a known mother to his current spouse; dead children and
// those with a mother stay as they are.
void CCharacter::AssignSpouseAsMother() {
    if (m_female || m_family.GetChildren().IsEmpty()) return;
    CCharacter* spouse = GetCurrentSpouse();
    if (!spouse->IsValid()) return;
    for (CCharacter* child : m_family.GetChildren()) {
        if (!child->IsValid() || !child->IsLiving() || child->GetMother()->IsValid()) continue;
        // Both directions of the link are written: IsParentPair reads the mother from the child,
        // while GetSiblings walks the mother's list of children.
        child->m_family.SetMother(spouse);
        spouse->m_family.GetChildren().AddTail(child);
    }
}

// The code says what this character is to the other, in the form for his own sex. The first match
// wins, so the order of the steps is part of the result: blood ties come before marriage, and a
// cousin who is also the wife is reported as a cousin.
int32_t CCharacter::GetKinship(const CCharacter* other) const {
    if (!other || !other->IsValid() || !IsValid()) return KINSHIP_NONE;
    const bool female = m_female;
    const auto bySex = [female](int32_t male, int32_t woman) { return female ? woman : male; };
    const CCharacter* father = GetFather();
    const CCharacter* mother = GetMother();
    const CCharacter* otherFather = other->GetFather();
    const CCharacter* otherMother = other->GetMother();

    if (this == otherMother) return KINSHIP_MOTHER;
    if (this == otherFather) return KINSHIP_FATHER;
    if (other == father || other == mother) return bySex(KINSHIP_SON, KINSHIP_DAUGHTER);
    if (father->IsValid() && IsParentPair(other, father))
        return bySex(KINSHIP_GRANDSON_THROUGH_FATHER, KINSHIP_GRANDDAUGHTER_THROUGH_FATHER);
    if (mother->IsValid() && IsParentPair(other, mother))
        return bySex(KINSHIP_GRANDSON_THROUGH_MOTHER, KINSHIP_GRANDDAUGHTER_THROUGH_MOTHER);
    // Has to follow the parent test above: a father with a known parent counts as his own sibling,
    // and his son would come out as his nephew.
    if (father->IsValid() && father->IsSiblingOf(other))
        return bySex(KINSHIP_NEPHEW_THROUGH_FATHER, KINSHIP_NIECE_THROUGH_FATHER);
    if (mother->IsValid() && mother->IsSiblingOf(other))
        return bySex(KINSHIP_NEPHEW_THROUGH_MOTHER, KINSHIP_NIECE_THROUGH_MOTHER);
    // The validity tests keep two characters with unknown fathers from passing as brothers. Full
    // siblings need both parents known and shared; otherwise the shared one makes them
    // half-siblings.
    if (father->IsValid() && father == otherFather) {
        if (mother->IsValid() && mother == otherMother) return bySex(KINSHIP_BROTHER, KINSHIP_SISTER);
        return bySex(KINSHIP_HALF_BROTHER, KINSHIP_HALF_SISTER);
    }
    if (mother->IsValid() && mother == otherMother) return bySex(KINSHIP_HALF_BROTHER, KINSHIP_HALF_SISTER);

    // Grandparents, great-grandparents, uncles and aunts through one of the other's parents, whose
    // parents are G: the codes of the side, and C's parent of the same sex as G to match as a sibling.
    struct SSide {
        const CCharacter* parent;
        int32_t grandfather, grandmother, greatGrandfather, greatGrandmother, uncle, aunt;
    };
    const SSide sides[2] = {{otherMother, KINSHIP_MATERNAL_GRANDFATHER, KINSHIP_MATERNAL_GRANDMOTHER,
                             KINSHIP_MATERNAL_GREAT_GRANDFATHER, KINSHIP_MATERNAL_GREAT_GRANDMOTHER,
                             KINSHIP_MATERNAL_UNCLE, KINSHIP_MATERNAL_AUNT},
                            {otherFather, KINSHIP_PATERNAL_GRANDFATHER, KINSHIP_PATERNAL_GRANDMOTHER,
                             KINSHIP_PATERNAL_GREAT_GRANDFATHER, KINSHIP_PATERNAL_GREAT_GRANDMOTHER,
                             KINSHIP_PATERNAL_UNCLE, KINSHIP_PATERNAL_AUNT}};
    // The mother's side is searched first, so someone related through both parents gets the
    // maternal code.
    for (const SSide& side : sides) {
        if (!side.parent->IsValid()) continue;
        const CCharacter* grandparents[2] = {side.parent->GetFather(), side.parent->GetMother()};
        const CCharacter* ownParents[2] = {father, mother};
        for (int32_t i = 0; i < 2; ++i) {
            const CCharacter* grandparent = grandparents[i];
            // Without this test an unknown grandparent could equal an unknown parent of this
            // character below, and a stranger would become an uncle.
            if (!grandparent->IsValid()) continue;
            if (this == grandparent) return i == 0 ? side.grandfather : side.grandmother;
            if (this == grandparent->GetFather()) return side.greatGrandfather;
            if (this == grandparent->GetMother()) return side.greatGrandmother;
            // For a brother of the other's mother, her father equals his own father at i = 0,
            // which gives the maternal uncle. The mother herself shares that father too, but she
            // was answered at the top.
            if (grandparent == ownParents[i]) return bySex(side.uncle, side.aunt);
        }
        // Cousins: the other's parent of this side is a sibling of C's parent of the same side.
        if (side.parent->IsSiblingOf(side.parent == otherMother ? mother : father)) return KINSHIP_COUSIN;
    }

    const CCharacter* otherSpouse = other->GetCurrentSpouse();
    // The spouse needs no validity test here: this character is known to be valid, so a null
    // spouse cannot be him.
    if (this == otherSpouse) return bySex(KINSHIP_HUSBAND, KINSHIP_WIFE);
    if (this == otherSpouse->GetMother()) return KINSHIP_MOTHER_IN_LAW;
    if (this == otherSpouse->GetFather()) return KINSHIP_FATHER_IN_LAW;
    if (IsSiblingOf(otherSpouse)) return bySex(KINSHIP_BROTHER_IN_LAW, KINSHIP_SISTER_IN_LAW);
    const CCharacter* spouse = GetCurrentSpouse();
    if (spouse->IsValid() && IsParentPair(other, spouse))
        return bySex(KINSHIP_SON_IN_LAW, KINSHIP_DAUGHTER_IN_LAW);
    return KINSHIP_NONE;
}

// Compares the codes as numbers, so the order of the kinship values is part of the rule: a value
// added or moved among them can change who counts as close. KINSHIP_NONE has to lie above
// KINSHIP_NIECE_THROUGH_MOTHER for strangers to be refused.
bool CCharacter::IsCloseKin(const CCharacter* other, bool withGrandparents, bool withUncles) const {
    const int32_t code = GetKinship(other);
    if (code <= KINSHIP_HALF_SISTER) return true;
    // Grandparents and grandchildren lie in two ranges but share one switch. The next test takes
    // whatever is left up to the nieces, so this one has to come first.
    if (code <= KINSHIP_MATERNAL_GRANDMOTHER ||
        (code >= KINSHIP_GRANDSON_THROUGH_FATHER && code <= KINSHIP_GRANDDAUGHTER_THROUGH_MOTHER))
        return withGrandparents;
    if (code <= KINSHIP_NIECE_THROUGH_MOTHER) return withUncles;
    return false;
}

bool CCharacter::IsPlayerFamily(const CCharacter* player) const {
    if (!player || !player->IsValid()) return false;
    // Every entry in the player's list of spouses counts, not just the current one; siblings and
    // grandchildren do not. The casts only match the lists' element type.
    return this == player || this == player->GetFather() || this == player->GetMother() ||
           player->m_spouses.Contains(const_cast<CCharacter*>(this)) ||
           player->m_family.GetChildren().Contains(const_cast<CCharacter*>(this));
}
