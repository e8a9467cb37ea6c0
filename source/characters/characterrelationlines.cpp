// CCharacter: his message keys and the lines that show his clan's wars, truces, hostages and
// negotiation rights.
#include <algorithm>
#include <string>
#include <vector>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/charactertext.h"
#include "source/characters/demesne.h"
#include "source/characters/localisedtext.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/war.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titlerelations.h"

namespace {

constexpr int32_t TIER_CLAN = 5;

// Appends one entry to each vector, so lines[i] and titles[i] describe the same row as long as
// both vectors come in equally long. The title is dereferenced and must not be null.
void AddLine(std::vector<std::string>& lines, std::vector<int32_t>& titles, std::string line,
             const CLandedTitle* title) {
    lines.push_back(std::move(line));
    titles.push_back(title->GetIndex());
}

// Folds the whole list into one line. An empty list adds nothing, and that early return also keeps
// front() valid. The row carries only the first title's index, however many titles the text names.
void AddListLine(std::vector<std::string>& lines, std::vector<int32_t>& titles, const char* key,
                 const std::vector<const CLandedTitle*>& list) {
    if (list.empty()) return;
    AddLine(lines, titles, MakeFromKeyWith1(key, "LIST", FormatTitleList(list)), list.front());
}

}  // namespace

void CCharacter::FillTextScope(CTextParameterList& parameters) const {
    const CCharacter* employer = m_employer ? m_employer : this;
    parameters.Append("MONARCHNAME", employer->GetFullName());
    parameters.Append("COUNTRY", GetRealmTitle(this)->GetName());
    // The title texts may come from one step further up than MONARCHNAME: an employer without
    // titles gives way to his own employer, if he has one. The climb stops there, even if that one
    // holds no titles either.
    const CCharacter* ruler = employer;
    if (!ruler->HoldsTitles() && ruler->GetEmployer()) ruler = ruler->GetEmployer();
    const CLandedTitle* title = ruler->GetDemesne().GetPrimaryTitle();
    // Without a valid primary title both keys are still set, to empty text.
    parameters.Append("MONARCHTITLE", title->IsValid() ? title->GetFormOfAddress() : std::string());
    parameters.Append("RULERTITLE", title->IsValid() ? title->GetTitledName() : std::string());
    parameters.Append("NAME", GetFullName());
}

// Appends without clearing either vector. The first pass over the relations only collects, so the
// rows come out grouped: wars, truces, hostages, then negotiators.
void CCharacter::GetRelationLines(std::vector<std::string>& lines, std::vector<int32_t>& titles) const {
    const CLandedTitle* clan = GetClan();
    if (!clan->IsValid() || clan->GetTier() != TIER_CLAN) return;
    const auto& pairs = clan->GetRelationTable()->GetPairs();

    std::vector<const CLandedTitle*> outgoing;
    std::vector<const CLandedTitle*> incoming;
    std::vector<const CWar*> wars;
    std::vector<std::pair<const CLandedTitle*, CDate>> truces;
    for (const auto& pair : pairs) {
        const CDiplomaticRelation* relation = pair.first;
        const CLandedTitle* other = relation->GetOther(clan);
        const CLandedTitle* negotiator = relation->GetNegotiator();
        // A negotiator who is neither of the two clans puts the relation in neither list.
        if (negotiator == clan)
            outgoing.push_back(other);
        else if (negotiator == other)
            incoming.push_back(other);
        const CWar* war = relation->GetWar();
        // Several relations can point to the same war, for instance one for each of two enemies,
        // so it is kept once and gets a single line.
        if (war && std::find(wars.begin(), wars.end(), war) == wars.end()) wars.push_back(war);
        if (relation->HasTruce()) truces.emplace_back(other, relation->GetTruceDate());
    }

    CLandedTitle* const ownClan = const_cast<CLandedTitle*>(clan);
    for (const CWar* war : wars) {
        // A clan that is not among the attackers is taken to be a defender.
        const CList<CLandedTitle*>& side =
            war->GetAttackers().Contains(ownClan) ? war->GetDefenders() : war->GetAttackers();
        std::vector<const CLandedTitle*> enemies;
        for (const CLandedTitle* enemy : side) enemies.push_back(enemy);
        if (enemies.empty()) continue;
        // Only the first enemy decides the wording for the whole side.
        const char* key = enemies.front() == clan->GetCivilWarOpponent() ? "ATCIVILWARWITH" : "ATWARWITH";
        AddListLine(lines, titles, key, enemies);
    }
    for (const auto& truce : truces) {
        AddLine(
            lines, titles,
            LocalizeKeyWithArgs("TRUCE_WITH", "WHO", truce.first->GetName(), "DATE", truce.second.ToString()),
            truce.first);
    }
    for (const auto& pair : pairs) {
        const CDiplomaticRelation* relation = pair.first;
        const CLandedTitle* other = relation->GetOther(clan);
        // keepers and keys run in parallel: index 0 asks for the hostage our clan keeps, index 1
        // for the one the other clan keeps. A relation with both gives two lines.
        const CLandedTitle* keepers[] = {clan, other};
        const char* keys[] = {"HAS_HOSTAGE", "GIVEN_HOSTAGE"};
        for (int32_t i = 0; i < 2; ++i) {
            if (!IsValidCharacter(relation->GetHostage(keepers[i]))) continue;
            const std::string until =
                relation->GetHostageEndFor(keepers[i]).ToDisplayString(false, GetLocalizationContext());
            AddLine(lines, titles, LocalizeKeyWithArgs(keys[i], "CLAN", other->GetName(), "UNTIL", until),
                    other);
        }
    }
    AddListLine(lines, titles, "CHIEF_NEGOTIATOR", outgoing);
    AddListLine(lines, titles, "OTHER_CHIEF_NEGOTIATOR", incoming);
}
