// CCharacter: the opinion of one character of another, term by term with its breakdown, the like and
// dislike thresholds, and the one-way and two-way opinion texts.
#include <algorithm>
#include <vector>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/core/tooltip.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/localisedtext.h"
#include "source/characters/opinionmodifierentrylist.h"
#include "source/map/modifier.h"
#include "source/map/modifiertype.h"
#include "source/military/diplomaticrelation.h"
#include "source/titles/jobtitle.h"
#include "source/titles/landedtitle.h"
#include "source/titles/opinionmodifier.h"
#include "source/titles/opinionmodifierdatabase.h"
#include "source/titles/opinionmodifierentry.h"
#include "source/titles/titlerelations.h"
#include "source/titles/trait.h"

namespace {

// The rank of a marriage tie: the spouse's place in the husband's list (0 primary, 1 secondary, 2 and
// later lesser), NO_MARRIAGE_TIE when there is none.
constexpr int32_t LESSER_MARRIAGE_RANK = 2;
constexpr int32_t NO_MARRIAGE_TIE = 3;

// The running sum of the opinion terms, with the breakdown lines when the caller keeps them.
class COpinionSum {
public:
    explicit COpinionSum(std::string* breakdown) : m_breakdown(breakdown) {}

    int32_t GetValue() const { return m_value; }
    bool KeepsLines() const { return m_breakdown != nullptr; }

    // Adds the value and the line (made only when lines are kept) with its line break.
    template <class MakeLine>
    void Add(int32_t value, MakeLine makeLine) {
        m_value += value;
        if (m_breakdown) {
            *m_breakdown += makeLine();
            *m_breakdown += '\n';
        }
    }
    // Adds the modifier's opinion times the multiplier with its breakdown line. A fixed slot that the
    // data file leaves empty holds the null modifier, which adds nothing and writes no line.
    void AddModifier(const COpinionModifier* modifier, int32_t multiplier = 1) {
        if (!modifier->IsValid()) return;
        Add(modifier->GetOpinion() * multiplier, [modifier, multiplier]() {
            std::string line;
            modifier->GetBreakdownLine(line, multiplier);
            return line;
        });
    }
    void AddSlot(EOpinionModifierSlot slot) { AddModifier(GetOpinionModifierDatabase()->GetSlot(slot)); }

private:
    int32_t m_value = 0;
    std::string* m_breakdown;
};

// The same dynasty by its id pair; two characters without one share nothing.
bool SameDynasty(const CCharacter& a, const CCharacter& b) {
    return !a.GetDynastyId().IsNull() && a.GetDynastyId() == b.GetDynastyId();
}

// 1. The other's diplomacy, base and modifier total in whole points (at least 0): 3 per point above 4,
// -12 at none. Only an adult has a say.
void AddDiplomaticSkill(const CCharacter& b, COpinionSum& sum) {
    if (b.GetAge() < CCharacter::GetAdultAge()) return;
    int32_t diplomacy = b.GetAttributes().GetBase(CAttributes::DIPLOMACY) +
                        b.GetModifierTotal().GetValue(MODIFIER_DIPLOMACY).GetRaw() / 1000;
    diplomacy = std::max(diplomacy, 0);
    const int32_t term = 3 * diplomacy - 12;
    if (term == 0) return;
    sum.Add(term, [term]() { return LocalizeKey("DIPLOMATIC_SKILL") + ": " + CTrait::ColouredValue(term); });
}

// 2. Every entry he holds towards the other, in list order.
void AddHeldModifiers(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    auto found = a.GetOpinionModifiers().find(const_cast<CCharacter*>(&b));
    if (found == a.GetOpinionModifiers().end()) return;
    for (const COpinionModifierEntry* entry : found->second->GetEntries()) {
        const COpinionModifier* modifier = entry->GetModifier();
        sum.Add(modifier->GetOpinion(), [modifier]() {
            std::string line;
            modifier->GetBreakdownLine(line, 1);
            return line;
        });
    }
}

// 4. The relation of the two clans: at war, then allied (both may count).
void AddClanRelation(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    const CDiplomaticRelation* relation = a.GetRelationWith(&b);
    if (relation->HasWar()) sum.AddSlot(OPINION_SLOT_AT_WAR);
    if (relation->IsAlliance()) sum.AddSlot(OPINION_SLOT_ALLY);
}

// 5. Mother and child, else father and child, else siblings through a valid parent of his.
void AddKin(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    if (a.GetMother() == &b || b.GetMother() == &a) {
        sum.AddSlot(OPINION_SLOT_MOTHER_CHILD);
    } else if (a.GetFather() == &b || b.GetFather() == &a) {
        sum.AddSlot(OPINION_SLOT_FATHER_CHILD);
    } else {
        for (const CCharacter* parent : {a.GetFather(), a.GetMother()}) {
            if (parent->IsValid() && (parent == b.GetFather() || parent == b.GetMother())) {
                sum.AddSlot(OPINION_SLOT_SIBLINGS);
                return;
            }
        }
    }
}

// 6. Between liege and vassal, the other's high or low honour.
void AddHonour(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    if (a.GetLiege() != &b && b.GetLiege() != &a) return;
    if (b.GetHonor() > NDefines::NCharacter::HIGH_HONOR) {
        sum.AddSlot(OPINION_SLOT_HIGH_HONOR);
    } else if (b.GetHonor() < NDefines::NCharacter::LOW_HONOR) {
        sum.AddSlot(OPINION_SLOT_LOW_HONOR);
    }
}

// 7. The other as his liege: the liege's debts (one step more per whole unit of monthly loss) and the
// office he gives.
void AddLiegeTerms(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    if (a.GetLiege() != &b) return;
    const CFixedPoint income = b.GetEstimatedMonthlyIncome();
    if (b.GetWealth() < CFixedPoint() && income < CFixedPoint()) {
        const int32_t multiplier = 1 - income.GetRaw() / 1000;
        sum.AddModifier(GetOpinionModifierDatabase()->GetSlot(OPINION_SLOT_LIEGE_DEFICIT), multiplier);
    }
    const CJobTitle* office = a.GetJobTitle();
    if (!office->IsValid() || office->GetOpinionEffect() == 0) return;
    const int32_t value = office->GetOpinionEffect();
    sum.Add(value,
            [office, value]() { return office->GetLocalizedName() + ": " + CTrait::ColouredValue(value); });
}

// The place of the spouse in the husband's spouse list, capped at the lesser rank; NO_MARRIAGE_TIE when
// she is not in it.
int32_t SpouseRank(const CCharacter& husband, const CCharacter* spouse) {
    int32_t position = 0;
    for (const CCharacter* entry : husband.GetSpouses()) {
        if (entry == spouse) return std::min(position, LESSER_MARRIAGE_RANK);
        ++position;
    }
    return NO_MARRIAGE_TIE;
}

// The rank of the first spouse of the husband whose father is the other; NO_MARRIAGE_TIE when none.
int32_t RankOfSpouseFathered(const CCharacter& husband, const CCharacter& father) {
    int32_t position = 0;
    for (const CCharacter* spouse : husband.GetSpouses()) {
        if (spouse->GetFather() == &father) return std::min(position, LESSER_MARRIAGE_RANK);
        ++position;
    }
    return NO_MARRIAGE_TIE;
}

// 8. Ties by the marriages of their children and of themselves to the other's daughters: the best rank
// of marriage, else a betrothal.
void AddMarriageTies(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    if (a.IsFemale() || b.IsFemale()) return;
    int32_t rank = NO_MARRIAGE_TIE;
    bool betrothed = false;
    // Every pair of a child of each, of opposite sexes. The other's children are listed once with their
    // sex, and each wife's current spouse is looked up once (the lookup walks her spouses and asks each
    // whether he lives), instead of once for every pair: the AI asks opinions of many pairs each day.
    struct SChild {
        const CCharacter* child;
        bool female;
        // Her current spouse once looked up; null until then.
        const CCharacter* spouse;
    };
    thread_local std::vector<SChild> others;
    others.clear();
    if (!a.GetChildren().IsEmpty()) {
        for (const CCharacter* d : b.GetChildren()) others.push_back({d, d->IsFemale(), nullptr});
    }
    for (const CCharacter* c : a.GetChildren()) {
        if (others.empty()) break;
        const bool female = c->IsFemale();
        const CCharacter* ownSpouse = nullptr;
        for (SChild& d : others) {
            if (d.female == female) continue;
            const CCharacter* wife = female ? c : d.child;
            const CCharacter* husband = female ? d.child : c;
            const CCharacter*& spouse = female ? ownSpouse : d.spouse;
            if (!spouse) spouse = wife->GetCurrentSpouse();
            if (spouse == husband) {
                rank = std::min(rank, SpouseRank(*husband, wife));
            } else if (wife->GetBetrothed() == husband) {
                betrothed = true;
            }
        }
    }
    rank = std::min(rank, RankOfSpouseFathered(a, b));
    rank = std::min(rank, RankOfSpouseFathered(b, a));
    betrothed = betrothed || a.GetBetrothed()->GetFather() == &b || b.GetBetrothed()->GetFather() == &a;
    if (betrothed && rank > 0) {
        sum.AddSlot(OPINION_SLOT_BETROTHAL);
        return;
    }
    static const EOpinionModifierSlot RANK_SLOTS[] = {
        OPINION_SLOT_PRIMARY_MARRIAGE, OPINION_SLOT_SECONDARY_MARRIAGE, OPINION_SLOT_LESSER_MARRIAGE};
    if (rank < NO_MARRIAGE_TIE) sum.AddSlot(RANK_SLOTS[rank]);
}

// 9. The other's traits as his dynasty and his vassals see them.
void AddTraitsOfOther(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    const bool sameDynasty = SameDynasty(a, b);
    const bool otherIsLiege = a.GetLiege() == &b;
    for (const CTrait* trait : b.GetTraits()) {
        if (trait->GetDynastyOpinion() != 0 && sameDynasty)
            sum.Add(trait->GetDynastyOpinion(), [trait]() { return trait->GetDynastyViewLine(); });
        if (trait->GetVassalOpinion() != 0 && otherIsLiege)
            sum.Add(trait->GetVassalOpinion(), [trait]() { return trait->GetVassalViewLine(); });
    }
}

// 10. His own traits: towards his liege, towards one who shares them, against each opposite trait.
void AddOwnTraits(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    const bool otherIsLiege = a.GetLiege() == &b;
    for (const CTrait* trait : a.GetTraits()) {
        if (trait->GetLiegeOpinion() != 0 && otherIsLiege)
            sum.Add(trait->GetLiegeOpinion(), [trait]() { return trait->GetLiegeViewLine(); });
        if (trait->GetSameOpinion() != 0 && b.HasTrait(trait))
            sum.Add(trait->GetSameOpinion(), [trait]() { return trait->GetSameViewLine(); });
        if (trait->GetOppositeOpinion() == 0) continue;
        for (const CTrait* other : b.GetTraits()) {
            if (trait->IsOppositeOf(other))
                sum.Add(trait->GetOppositeOpinion(),
                        [trait, other]() { return trait->GetOppositeViewLine(other); });
        }
    }
}

// 11. A parent or liege who nominated him for one of his titles; answers that title (null when none).
const CLandedTitle* AddNominee(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    if (a.GetFather() != &b && a.GetMother() != &b && a.GetLiege() != &b) return nullptr;
    for (const CLandedTitle* title : b.GetDemesne().GetTitles()) {
        if (title->GetNomineeOf(&b) == &a) {
            sum.AddSlot(OPINION_SLOT_NOMINEE);
            return title;
        }
    }
    return nullptr;
}

// 12. He stands in the line of the other's primary title or of one below clan rank, but not first, and
// was not nominated for it. True when the term was added.
bool AddPretender(const CCharacter& a, const CCharacter& b, const CLandedTitle* nominated, COpinionSum& sum) {
    const CLandedTitle* primary = b.GetDemesne().GetPrimaryTitle();
    for (const CLandedTitle* title : b.GetDemesne().GetTitles()) {
        if (title != primary && title->GetTier() >= CLandedTitle::TIER_KING) continue;
        const std::vector<CCharacter*>& candidates = title->GetCandidates();
        if (title == nominated || candidates.empty()) continue;
        if (std::find(candidates.begin() + 1, candidates.end(), &a) == candidates.end()) continue;
        sum.AddSlot(OPINION_SLOT_PRETENDER);
        return true;
    }
    return false;
}

// 13. As head of his clan: the other's nomination as successor when he is not the heir, and the
// factions of the two clans when the other heads one too.
void AddClanHead(const CCharacter& a, const CCharacter& b, COpinionSum& sum) {
    const CLandedTitle* clan = a.GetClan();
    if (clan->GetHolder() != &a) return;
    for (const CNomination& nomination : clan->GetNominations()) {
        if (nomination.m_nominee == &b && a.GetHeir() != &b) {
            sum.AddSlot(OPINION_SLOT_BACKS_PRETENDER);
            break;
        }
    }
    const CLandedTitle* otherClan = b.GetClan();
    if (otherClan->GetHolder() != &b) return;
    const int32_t faction = clan->GetRelationTable()->GetFaction();
    const int32_t otherFaction = otherClan->GetRelationTable()->GetFaction();
    if (faction == CTitleRelations::NO_FACTION || otherFaction == CTitleRelations::NO_FACTION) return;
    sum.AddSlot(faction == otherFaction ? OPINION_SLOT_SAME_FACTION : OPINION_SLOT_DIFFERENT_FACTION);
}

// The name of the tooltip's "OPINION_OF_CHAR": the current name, else the birth name.
std::string OpinionName(const CCharacter* character) { return character->GetDisplayName(); }

// One "OPINION_OF_INSTANT" line: the first's opinion of the second, coloured.
std::string InstantLine(const CCharacter* first, const CCharacter* second, int32_t value) {
    return MakeFromKeyWith3("OPINION_OF_INSTANT", "FIRST", first->GetFullName(), "SECOND",
                            second->GetFullName(), "VALUE", FormatColouredInt(value, true));
}

// True when the character has died: a death date from year 2 on that the world's date has reached.
bool HasDied(const CCharacter* character) {
    return character->GetDeathDate().GetYear() >= 2 && !character->IsAlive();
}

}  // namespace

int32_t CCharacter::CalcOpinionOf(const CCharacter* other, std::string* breakdown) const {
    // An empty reference is nobody: its empty parent and spouse slots would pass for kinship.
    if (!other || !other->IsValid()) return 0;
    const CCharacter& a = *this;
    const CCharacter& b = *other;
    COpinionSum sum(breakdown);
    AddDiplomaticSkill(b, sum);
    AddHeldModifiers(a, b, sum);
    if (SameDynasty(a, b)) sum.AddSlot(OPINION_SLOT_SAME_DYNASTY);
    if (IsValid()) AddClanRelation(a, b, sum);
    AddKin(a, b, sum);
    AddHonour(a, b, sum);
    AddLiegeTerms(a, b, sum);
    AddMarriageTies(a, b, sum);
    AddTraitsOfOther(a, b, sum);
    AddOwnTraits(a, b, sum);
    const CLandedTitle* nominated = AddNominee(a, b, sum);
    if (!AddPretender(a, b, nominated, sum)) AddClanHead(a, b, sum);
    return std::clamp(sum.GetValue(), -100, 100);
}

bool CCharacter::LikesCharacter(const CCharacter* other) const {
    return CalcOpinionOf(other) >= LIKE_OPINION;
}

bool CCharacter::DislikesCharacter(const CCharacter* other) const {
    return CalcOpinionOf(other) <= DISLIKE_OPINION;
}

void CCharacter::GetOpinionOfTooltip(CTooltip& out, const CCharacter* other) const {
    out.Reset();
    if (other == this) return;
    const int32_t value = CalcOpinionOf(other, &out.GetText());
    const char* colour = value == 0 ? "\xA7Y" : value < 0 ? "\xA7R" : "\xA7G";
    out.GetTitle() = MakeFromKeyWith1("OPINION_OF_CHAR", "CHAR", other ? OpinionName(other) : std::string()) +
                     ": " + colour + std::to_string(value) + "\xA7W";
}

void FormatOpinionValue(const CCharacter* a, const CCharacter* b, std::string& out) {
    if (a == b) {
        out =
            "\xA7Y-\xA7"
            "b / \xA7Y-\xA7W";
        return;
    }
    out = FormatColouredInt(a->CalcOpinionOf(b), true) +
          "\xA7"
          "b / " +
          FormatColouredInt(b->CalcOpinionOf(a), true);
}

void GetOpinionTooltip(const CCharacter* a, const CCharacter* b, CTooltip& out) {
    if (a == b || HasDied(a) || HasDied(b)) return;
    std::string abBreakdown;
    std::string baBreakdown;
    const int32_t ab = a->CalcOpinionOf(b, &abBreakdown);
    const int32_t ba = b->CalcOpinionOf(a, &baBreakdown);
    const std::string first = InstantLine(a, b, ab);
    const std::string second = InstantLine(b, a, ba);
    out.GetTitle() = first + "\n" + second;
    out.GetText() = first + "\n" + abBreakdown + "\n" + second + "\n" + baBreakdown;
}
