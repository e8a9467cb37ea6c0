// The ledger's ten pages: their rows, columns, cell values, row actions, snapshots and the graph's
// series and axis labels.
#include <algorithm>
#include <cstdio>
#include <set>

#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "source/characters/character.h"
#include "source/characters/demesne.h"
#include "source/characters/statisticsseries.h"
#include "source/ingame/gameidler.h"
#include "source/ingame/gameinputhost.h"
#include "source/ingame/ledger.h"
#include "source/ingame/militaryentries.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/map/religion.h"
#include "source/map/settlement.h"
#include "source/military/diplomaticrelation.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/titles/dynastydatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"
#include "source/titles/titlerelations.h"
#include "source/world/worldcontext.h"

namespace {

// A realm whose vassal links loop (bad data) is walked this deep at most.
constexpr int32_t MAX_DEPTH = 64;

// Adds what `each` reads of every province of the titles of the character and of his vassals, each
// character once.
template <typename Each>
void ForRealmProvinces(const CCharacter* ruler, Each each) {
    // Breadth-first walk: the queue starts with the ruler at depth 0 and grows with the vassals of
    // the characters already handled. Without a current map nothing is reported, though the walk
    // still runs.
    const CMap* map = CMap::GetCurrent();
    std::set<const CCharacter*> seen;
    std::vector<std::pair<const CCharacter*, int32_t>> queue{{ruler, 0}};
    // Indexed rather than by iterator, because the loop appends to the queue and a reallocation
    // would invalidate iterators. For the same reason the character is copied out of the entry
    // first.
    for (size_t i = 0; i < queue.size(); ++i) {
        const CCharacter* character = queue[i].first;
        // The insert into `seen` is also the test: a character reached a second time, through a
        // loop or through two lords, is skipped with his vassals, so his provinces are not added
        // twice.
        if (!IsValidCharacter(character) || !seen.insert(character).second) continue;
        if (map) {
            for (const int32_t id : character->GetDemesne().GetTitleProvinceIds()) {
                // Province ids start at 1, so 0 and below mean no province; ids past the map's
                // count are dropped before the lookup.
                if (id <= 0 || id >= map->GetProvinceCount()) continue;
                if (const CProvince* province = map->GetProvince(id)) each(*province);
            }
        }
        // Checked after the provinces were read: a character at depth 64 still counts himself, but
        // his vassals are not queued.
        if (queue[i].second >= MAX_DEPTH) continue;
        for (const CCharacter* vassal : character->GetDemesne().GetVassals())
            queue.emplace_back(vassal, queue[i].second + 1);
    }
}

// The strength of the armies of the character and of his vassals, each once.
CFixedPoint SumUnitStrength(const CCharacter* ruler) {
    // The same walk as ForRealmProvinces, but it needs no map because it reads the units of the
    // characters instead of provinces.
    CFixedPoint sum;
    std::set<const CCharacter*> seen;
    std::vector<std::pair<const CCharacter*, int32_t>> queue{{ruler, 0}};
    for (size_t i = 0; i < queue.size(); ++i) {
        const CCharacter* character = queue[i].first;
        if (!IsValidCharacter(character) || !seen.insert(character).second) continue;
        for (const CUnit* unit : character->GetDemesne().GetUnits()) sum += unit->GetTotalStrength();
        // The depth limit comes after the units are added, so the last level reached still
        // contributes its armies.
        if (queue[i].second >= MAX_DEPTH) continue;
        for (const CCharacter* vassal : character->GetDemesne().GetVassals())
            queue.emplace_back(vassal, queue[i].second + 1);
    }
    return sum;
}

// Adds up the castle levies over the whole realm, vassals' provinces included. The visitor
// captures `sum` by reference, which works because the walk finishes before this returns.
CFixedPoint SumLevyStrength(const CCharacter* ruler) {
    CFixedPoint sum;
    ForRealmProvinces(ruler, [&sum](const CProvince& province) {
        sum += province.GetCastle().GetLevy().GetLevyStrength();
    });
    return sum;
}

// Counts the realm's provinces whose castle has the given religion, so a province adds at most one
// per visit, whatever has been built there.
int32_t CountTemplesByReligion(const CCharacter* ruler, int32_t religion) {
    int32_t count = 0;
    ForRealmProvinces(ruler, [&count, religion](const CProvince& province) {
        if (province.GetCastle().GetReligion() == religion) ++count;
    });
    return count;
}

// The provinces of the title's de jure counties, however deep.
int32_t CountDeJureProvinces(const CLandedTitle* title, int32_t depth) {
    // There is no set of visited titles here, so the depth limit is what ends a loop among the de
    // jure links. A title with a province of its own counts 1, and its de jure vassals are added
    // on top.
    if (!title || depth > MAX_DEPTH) return 0;
    int32_t count = title->GetProvince() > 0 ? 1 : 0;
    for (const CLandedTitle* vassal : title->GetDeJureVassals())
        count += CountDeJureProvinces(vassal, depth + 1);
    return count;
}

// The clan title of a dynasty: its top clan title.
CLandedTitle* ClanOf(const CDynasty* dynasty) {
    CLandedTitle* clan = dynasty ? dynasty->GetEmperorClanTitle() : nullptr;
    // A missing dynasty or clan gives the null title rather than a null pointer, so the result can
    // be asked IsValid() straight away.
    return clan ? clan : GetNullLandedTitle();
}

// True for a valid clan title with a valid holder. The clan pages list just such clans, which is
// why ClanValue and the religion pages read the holder without testing him again.
bool IsHeldClan(const CLandedTitle* clan) {
    return clan && clan->IsValid() && IsValidCharacter(clan->GetHolder());
}

// The kind decides which field of the cell is shown and sorted, so the kind and its field are set
// together.
void SetInteger(CLedgerValue& value, int32_t integer) {
    value.kind = 14;
    value.integer = integer;
}

// For the text kinds: the callers pass 5 for plain text or 6 for centred text.
void SetText(CLedgerValue& value, int32_t kind, const std::string& text) {
    value.kind = kind;
    value.text = text;
}

// The cell holds the translated word, so sorting such a column follows the spelling of yes and no
// in the current language, not a true or false value.
void SetYesNo(CLedgerValue& value, bool yes) {
    SetText(value, 6, LocalizeKey(yes ? "LEDGER_YES" : "LEDGER_NO"));
}

// Kind 0 shows the flag beside the name and sorts by the title's name.
void SetClan(CLedgerValue& value, CLandedTitle* title) {
    value.kind = 0;
    value.title = title;
}

// Gives text rather than a date cell, so that a column can hold "-" beside real dates; it is
// therefore compared as text. The date is formatted only when `set` is true.
std::string DateOr(bool set, const CDate& date) {
    return set ? date.ToDisplayString(false, GetLocalizationContext()) : std::string("-");
}

// "name @nnn" for each title (its holder's arms' slot in three digits), joined by ", ".
std::string ShieldList(const std::vector<CLandedTitle*>& titles) {
    std::string list;
    for (const CLandedTitle* title : titles) {
        if (!list.empty()) list += ", ";
        const CDynasty* dynasty = title->GetHolder()->GetDynasty();
        // A holder without a valid dynasty gets slot 0, and a negative slot is raised to 0 below,
        // so the digits stay free of a minus sign.
        const int32_t slot = dynasty && dynasty->IsValid() ? dynasty->GetCoatOfArms().m_atlasSlot : 0;
        char digits[16];
        // Three digits is a minimum: slot 7 becomes "007", slot 1234 stays "1234". Sixteen bytes
        // hold the longest int32_t with its terminator.
        std::snprintf(digits, sizeof(digits), "%03d", std::max(slot, 0));
        list += title->GetName() + " @" + digits;
    }
    return list;
}

// ---- Rows ----

void CollectClans(CLedger& ledger, bool rebelsToo, bool atWarOnly) {
    // Walks the dynasties rather than the titles, so a dynasty gives at most one row, that of its
    // top clan. The two flags let the wars page share this with the clan and religion pages.
    const CDynastyDatabase* dynasties = GetDynastyDatabase();
    for (int32_t i = 0; i < dynasties->GetCount(); ++i) {
        CDynasty* dynasty = dynasties->GetDynasty(i);
        CLandedTitle* clan = ClanOf(dynasty);
        // The clan is tested first, so the dynasty is asked about rebels only once its clan has
        // proved valid and held.
        if (!IsHeldClan(clan) || (!rebelsToo && dynasty->IsRebel())) continue;
        if (atWarOnly && !clan->HasEnemies()) continue;
        SLedgerRow row;
        row.title = clan;
        // The title's index goes with the row; TitleSnapshot reads the same index again once the
        // page is built.
        row.index = clan->GetIndex();
        ledger.GetRows().push_back(row);
    }
}

// Lists the clans that the player's clan has running terms with, taken from that clan's own
// relation table. Without a valid player the page stays empty.
void CollectDiplomacy(CLedger& ledger) {
    const CCharacter* player = ledger.GetPlayer();
    if (!IsValidCharacter(player)) return;
    const CLandedTitle* clan = player->GetClan();
    const CTitleRelations* table = clan->GetRelationTable();
    for (const auto& pair : table->GetPairs()) {
        const CDiplomaticRelation* relation = pair.first;
        // A pair can remain in the table with nothing in force; such relations are left out.
        if (!relation || !relation->HasActiveTerms()) continue;
        // A relation joins two clans, so the row takes the side that is not the player's.
        CLandedTitle* other = relation->GetOther(clan);
        if (!other || !other->IsValid()) continue;
        SLedgerRow row;
        row.title = other;
        row.index = other->GetIndex();
        ledger.GetRows().push_back(row);
    }
}

// Lists the land provinces whose owner belongs to the player's clan, so those of his fellow
// clansmen appear too; the last column tells which are his own.
void CollectProvinces(CLedger& ledger) {
    const CCharacter* player = ledger.GetPlayer();
    const CMap* map = CMap::GetCurrent();
    if (!IsValidCharacter(player) || !map) return;
    const CLandedTitle* clan = player->GetClan();
    // Starts at 1 because id 0 stands for no province.
    for (int32_t id = 1; id < map->GetProvinceCount(); ++id) {
        CProvince* province = map->GetProvince(id);
        if (!province || !province->IsLand()) continue;
        const CCharacter* owner = province->GetOwner();
        // The clans are compared by pointer, which works because a clan is one title object shared
        // by its members.
        if (!IsValidCharacter(owner) || owner->GetClan() != clan) continue;
        SLedgerRow row;
        row.province = province;
        ledger.GetRows().push_back(row);
    }
}

// Dynasties with no living member are left out. The row keeps the loop's position as its index,
// which DynastiesUnchanged later uses to look the dynasty up again.
void CollectDynasties(CLedger& ledger) {
    const CDynastyDatabase* dynasties = GetDynastyDatabase();
    for (int32_t i = 0; i < dynasties->GetCount(); ++i) {
        CDynasty* dynasty = dynasties->GetDynasty(i);
        if (!dynasty || dynasty->CountLivingMembers() == 0) continue;
        SLedgerRow row;
        row.dynasty = dynasty;
        row.index = i;
        ledger.GetRows().push_back(row);
    }
}

// Takes the valid titles of duke tier whether or not they are held; DaimyoValue shows "-" for
// those without a holder.
void CollectDaimyo(CLedger& ledger) {
    const CTitleDatabase* titles = GetTitleDatabase();
    for (CLandedTitle* title : titles->GetLandedTitles()) {
        if (!title || !title->IsValid() || title->GetTier() != CLandedTitle::TIER_DUKE) continue;
        SLedgerRow row;
        row.title = title;
        row.index = title->GetIndex();
        ledger.GetRows().push_back(row);
    }
}

// The series of the graph: at most 20, with a place kept for the player's dynasty's.
void CollectSeries(CLedger& ledger) {
    // Without statistics the graph simply has no rows.
    const auto* series = ledger.GetScreen().GetHost().GetStatistics();
    if (!series) return;
    std::string playerName;
    if (const CCharacter* player = ledger.GetPlayer(); IsValidCharacter(player)) {
        // The dynasty is that of the head of the player's clan, who may be someone other than the
        // player.
        const CCharacter* head = player->GetClan()->GetHolder();
        const CDynasty* dynasty = IsValidCharacter(head) ? head->GetDynasty() : nullptr;
        if (dynasty && dynasty->IsValid()) playerName = dynasty->GetName();
    }
    std::vector<SLedgerRow>& rows = ledger.GetRows();
    // With no name to look for, the player counts as met from the start, so no place is held back
    // and the first 20 series are taken.
    bool playerMet = playerName.empty();
    for (const auto& entry : *series) {
        if (!entry) continue;
        // Series carry no link to a dynasty, so the player's is recognised by name; the first
        // match settles it.
        const bool isPlayer = !playerMet && entry->GetName() == playerName;
        if (!playerMet && !isPlayer) {
            // Until the player's series turns up, the others may fill 19 places. With 25 series
            // and the player's the 23rd, the first 19 are taken, 20 to 22 are passed over, the
            // 23rd gets the last place and the loop ends at the 24th. If it never turns up, 19 are
            // shown.
            if (rows.size() >= CLedger::MAX_SERIES - 1) continue;
        } else if (rows.size() >= CLedger::MAX_SERIES) {
            // Once the player's series is in, a full list can end the search; before that the loop
            // has to go on looking.
            break;
        }
        if (isPlayer) playerMet = true;
        SLedgerRow row;
        row.series = entry.get();
        rows.push_back(row);
    }
}

// ---- Snapshots ----

void TitleSnapshot(CLedger& ledger) {
    // The snapshot follows the order of the rows, and TitlesUnchanged compares the two place by
    // place, so it has to be taken after the rows were sorted.
    std::vector<int32_t>& snapshot = ledger.GetSnapshot();
    snapshot.clear();
    for (const SLedgerRow& row : ledger.GetRows()) snapshot.push_back(row.title ? row.title->GetIndex() : -1);
}

// Looks each recorded index up in the title database and expects the very title the row points to.
// False means the rows no longer match the database and must be collected again. Changed cell
// values, such as a clan's strength, play no part in this.
bool TitlesUnchanged(CLedger& ledger) {
    const std::vector<CLandedTitle*>& landed = GetTitleDatabase()->GetLandedTitles();
    const std::vector<SLedgerRow>& rows = ledger.GetRows();
    const std::vector<int32_t>& snapshot = ledger.GetSnapshot();
    // Different sizes mean that the snapshot was taken for other rows; the test also keeps
    // snapshot[i] in range below.
    if (snapshot.size() != rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t index = snapshot[i];
        // The index is checked against the current size, since the database may have changed after
        // the snapshot was taken.
        const CLandedTitle* now = index >= 0 && index < static_cast<int32_t>(landed.size())
                                      ? landed[static_cast<size_t>(index)]
                                      : GetNullLandedTitle();
        if (now != rows[i].title) return false;
    }
    return true;
}

// The counterpart of TitleSnapshot for rows that hold dynasties; it copies the index
// CollectDynasties stored.
void DynastySnapshot(CLedger& ledger) {
    std::vector<int32_t>& snapshot = ledger.GetSnapshot();
    snapshot.clear();
    for (const SLedgerRow& row : ledger.GetRows()) snapshot.push_back(row.index);
}

// Works like TitlesUnchanged, but an index out of range gives a null pointer, which cannot equal
// the dynasty of a collected row.
bool DynastiesUnchanged(CLedger& ledger) {
    const CDynastyDatabase* dynasties = GetDynastyDatabase();
    const std::vector<SLedgerRow>& rows = ledger.GetRows();
    const std::vector<int32_t>& snapshot = ledger.GetSnapshot();
    if (snapshot.size() != rows.size()) return false;
    for (size_t i = 0; i < rows.size(); ++i) {
        const int32_t index = snapshot[i];
        const CDynasty* now =
            index >= 0 && index < dynasties->GetCount() ? dynasties->GetDynasty(index) : nullptr;
        if (now != rows[i].dynasty) return false;
    }
    return true;
}

// Used together with AlwaysUnchanged: those pages compare nothing, and emptying the list drops
// what another page recorded, since the ledger has one snapshot for all its pages.
void EmptySnapshot(CLedger& ledger) { ledger.GetSnapshot().clear(); }
bool AlwaysUnchanged(CLedger& /*ledger*/) { return true; }

// ---- Row actions ----

void ShowDiplomacyOn(CLedger& ledger, CCharacter* character) {
    // A dead or missing character opens nothing, so callers can pass a holder without testing him.
    if (IsValidCharacter(character)) ledger.GetScreen().ShowDiplomacy(CNamedObjectRef(character));
}

// Hides the ledger before opening diplomacy, which also resumes a game the ledger had paused. The
// daimyo page uses this too; there a title without a holder just closes the ledger.
void ClanAction(CLedger& ledger, const SLedgerRow& row) {
    if (!ledger.IsInteractive() || !row.title) return;
    ledger.SetShown(false);
    ShowDiplomacyOn(ledger, row.title->GetHolder());
}

void ProvinceAction(CLedger& ledger, const SLedgerRow& row) {
    // Hidden before the tests, unlike in the other two actions, so the ledger closes even when
    // there is nothing to go to.
    ledger.SetShown(false);
    if (!ledger.IsInteractive() || !row.province) return;
    ledger.GetScreen().GetInputHost().CenterOn(*row.province);
    ledger.GetScreen().QueueSelect(row.province);
}

void DynastyAction(CLedger& ledger, const SLedgerRow& row) {
    if (!ledger.IsInteractive() || !row.dynasty) return;
    ledger.SetShown(false);
    const CLandedTitle* clan = ClanOf(row.dynasty);
    // A dynasty without a held clan still has someone to talk to: its representative.
    ShowDiplomacyOn(ledger, IsHeldClan(clan) ? clan->GetHolder() : row.dynasty->GetRepresentative());
}

// ---- Values ----

void ClanValue(CLedger& /*ledger*/, const SLedgerRow& row, int32_t column, CLedgerValue& value,
               CTooltip* tooltip) {
    CLandedTitle* clan = row.title;
    const CCharacter* leader = clan->GetHolder();
    // The tooltip is null when just the value is wanted. Its title is the clan's name whatever the
    // column, so the columns need not set it.
    if (tooltip) tooltip->GetTitle() = clan->GetName();
    // The case numbers are positions in the column list that DefinePages gives this page; moving a
    // column there means renumbering here. An unlisted column leaves the cell at kind none.
    switch (column) {
        case 0:
            SetClan(value, clan);
            break;
        case 1:
            SetText(value, 5, leader->GetFullName());
            break;
        case 2:
            SetInteger(value, leader->GetDemesne().CountProvinces(true));
            break;
        case 3:
            // The leader himself plus his direct vassals: with 4 vassals the cell shows 5.
            SetInteger(value, 1 + static_cast<int32_t>(leader->GetDemesne().GetVassals().size()));
            break;
        case 4:
            // The total is worked out by the character himself, not by adding the two columns that
            // follow.
            SetInteger(value, ToMen(leader->CalcRealmStrength()));
            break;
        case 5:
            // This column and the next walk the whole realm again for each cell, so filling or
            // sorting them costs more than the others.
            SetInteger(value, ToMen(SumUnitStrength(leader)));
            break;
        case 6:
            SetInteger(value, ToMen(SumLevyStrength(leader)));
            break;
        default:
            break;
    }
}

// Makes the value function for one religion. The number is captured by value, because the function
// is kept in the page long after the loop that created it has ended.
CLedgerPage::ValueFunction ReligionValue(int32_t religion) {
    return
        [religion](CLedger&, const SLedgerRow& row, int32_t column, CLedgerValue& value, CTooltip* tooltip) {
            CLandedTitle* clan = row.title;
            const CCharacter* leader = clan->GetHolder();
            if (tooltip) tooltip->GetTitle() = clan->GetName();
            switch (column) {
                case 0:
                    SetClan(value, clan);
                    break;
                case 1:
                    // The raw value is in thousandths and the division cuts towards zero: 12750
                    // shows 12 and -500 shows 0.
                    SetInteger(value, leader->GetReligionRelation(religion).GetRaw() / 1000);
                    break;
                case 2:
                    SetInteger(value, CountTemplesByReligion(leader, religion));
                    break;
                case 3:
                    SetInteger(value, leader->GetDemesne().CountProvinces(true));
                    break;
                case 4:
                    // The faction uses the same numbers as the religions, so the two compare
                    // directly.
                    SetYesNo(value, clan->GetRelationTable()->GetFaction() == religion);
                    break;
                default:
                    break;
            }
        };
}

void ProvinceValue(CLedger& ledger, const SLedgerRow& row, int32_t column, CLedgerValue& value,
                   CTooltip* tooltip) {
    const CProvince* province = row.province;
    const CCharacter* owner = province->GetOwner();
    if (tooltip) tooltip->GetTitle() = province->GetName();
    switch (column) {
        case 0:
            SetText(value, 5, province->GetName());
            break;
        case 1:
            value.kind = 8;
            // Passed on unrounded in thousandths; how many decimals appear is settled by the
            // cell's formatting.
            value.thousandths = province->GetModifiedTaxIncome().GetRaw();
            break;
        case 2:
            SetInteger(value, province->GetCastle().CountBuildingsOfType(0));
            break;
        case 3:
            SetInteger(value, province->GetCastle().CountBuildingsOfType(1));
            break;
        case 4:
            // The key is put together from a fixed start and the religion's name, so a new
            // religion needs a text under its own key.
            SetText(value, 6,
                    LocalizeKey(std::string("LEDGER_TEMPLE_") +
                                GetReligionName(province->GetCastle().GetReligion())));
            break;
        case 5:
            SetInteger(value, province->GetCastle().CountBuildingsOfType(3));
            break;
        case 6:
            SetYesNo(value, province->IsWestern(ledger.GetScreen().GetHost().IsAllWestern()));
            break;
        case 7:
            SetText(value, 5, IsValidCharacter(owner) ? owner->GetFullName() : std::string("-"));
            break;
        case 8:
            // Compares characters, not clans: a province held by another member of the player's
            // clan is listed but shows no here.
            SetYesNo(value, owner == ledger.GetPlayer());
            break;
        default:
            break;
    }
}

void DiplomacyValue(CLedger& ledger, const SLedgerRow& row, int32_t column, CLedgerValue& value,
                    CTooltip* tooltip) {
    CLandedTitle* other = row.title;
    if (tooltip) tooltip->GetTitle() = other->GetName();
    const CCharacter* player = ledger.GetPlayer();
    // Without a valid player the null title stands in, so the relation can still be asked for.
    const CLandedTitle* mine = IsValidCharacter(player) ? player->GetClan() : GetNullLandedTitle();
    const CDiplomaticRelation* relation = mine->GetRelationWith(other);
    switch (column) {
        case 0:
            SetClan(value, other);
            break;
        case 1:
            SetYesNo(value, relation->HasWar());
            break;
        case 2:
            SetText(value, 6, DateOr(relation->HasTruce(), relation->GetTruceDate()));
            break;
        case 3:
            // This column and the next put the same question to the same relation, first for the
            // player's clan and then for the other one.
            SetText(value, 6,
                    DateOr(IsValidCharacter(relation->GetHostage(mine)), relation->GetHostageEndFor(mine)));
            break;
        case 4:
            SetText(value, 6,
                    DateOr(IsValidCharacter(relation->GetHostage(other)), relation->GetHostageEndFor(other)));
            break;
        case 5:
            // Without a valid player `mine` is the null title, and a negotiator equal to it must
            // not read as yes. The next column needs no such test, as the page lists just valid
            // clans.
            SetYesNo(value, relation->GetNegotiator() == mine && mine->IsValid());
            break;
        case 6:
            SetYesNo(value, relation->GetNegotiator() == other);
            break;
        default:
            break;
    }
}

void WarValue(CLedger& /*ledger*/, const SLedgerRow& row, int32_t column, CLedgerValue& value,
              CTooltip* tooltip) {
    CLandedTitle* clan = row.title;
    const std::vector<CLandedTitle*>& enemies = clan->GetRelationTable()->GetEnemies();
    if (tooltip) {
        tooltip->GetTitle() = clan->GetName();
        // The list goes into the tooltip for whichever column is asked, so the clan's name shows
        // it as well.
        tooltip->GetText() = LocalizeKeyWithArgs("LEDGER_WAR_DELAYED", "LIST", ShieldList(enemies), "", "");
    }
    if (column == 0) {
        SetClan(value, clan);
    } else if (column == 1) {
        value.kind = 2;
        // The cell keeps a pointer and no copy, so it must not be used after the clan's list of
        // enemies has gone or changed.
        value.titles = &enemies;
    }
}

void DynastyValue(CLedger& /*ledger*/, const SLedgerRow& row, int32_t column, CLedgerValue& value,
                  CTooltip* tooltip) {
    CDynasty* dynasty = row.dynasty;
    if (tooltip) tooltip->GetTitle() = dynasty->GetNameText();
    switch (column) {
        case 0:
            value.kind = 3;
            value.dynasty = dynasty;
            break;
        case 1:
            // Above zero when the row was collected, since CollectDynasties leaves out dynasties
            // without living members.
            SetInteger(value, dynasty->CountLivingMembers());
            break;
        case 2:
            SetYesNo(value, IsHeldClan(ClanOf(dynasty)));
            break;
        case 3:
            SetInteger(value, dynasty->CountMemberTitlesOfTier(CLandedTitle::TIER_DUKE));
            break;
        case 4:
            SetInteger(value, dynasty->CountMemberTitlesOfTier(CLandedTitle::TIER_COUNT));
            break;
        case 5:
            // The clans are collected again before the list is read, and both the shields and the
            // tooltip use that one list. As on the wars page, the cell just points at it.
            dynasty->CollectClans();
            value.kind = 2;
            value.titles = &dynasty->GetClans();
            if (tooltip)
                tooltip->GetText() = LocalizeKeyWithArgs("LEDGER_DYNASTY_DELAYED", "LIST",
                                                         ShieldList(dynasty->GetClans()), "", "");
            break;
        default:
            break;
    }
}

void DaimyoValue(CLedger& /*ledger*/, const SLedgerRow& row, int32_t column, CLedgerValue& value,
                 CTooltip* tooltip) {
    CLandedTitle* title = row.title;
    CCharacter* holder = title->GetHolder();
    const bool held = IsValidCharacter(holder);
    if (tooltip) tooltip->GetTitle() = title->GetName();
    switch (column) {
        case 0:
            SetText(value, 5, title->GetName());
            break;
        case 1:
            // Counts what belongs to the title by right, not what its holder owns, so the number
            // is the same for a vacant title.
            SetInteger(value, CountDeJureProvinces(title, 0));
            break;
        case 2:
            // `held` is tested first because the clan is read through the holder. A vacant title,
            // or a holder without a valid clan, gives a plain "-" in place of a flag.
            if (held && holder->GetClan()->IsValid()) {
                SetClan(value, holder->GetClan());
            } else {
                SetText(value, 5, "-");
            }
            break;
        case 3:
            SetText(value, 5, held ? holder->GetFullName() : std::string("-"));
            break;
        default:
            break;
    }
}

// On the graph page the column is no table column: it is the step along the x axis, or
// LEGEND_COLUMN for the series' name in its own colour.
void SeriesValue(CLedger& ledger, const SLedgerRow& row, int32_t column, CLedgerValue& value,
                 CTooltip* tooltip) {
    const CStatisticsSeries* series = row.series;
    if (tooltip) tooltip->GetTitle() = series->GetName();
    if (column == CLedger::LEGEND_COLUMN) {
        SetText(value, 5, series->GetName());
        value.colour = series->GetColor();
        return;
    }
    value.kind = 8;
    value.thousandths = ledger.GetStepValue(*series, column);
}

// Gives label z of n as a whole number: a year on the x axis, a number of provinces on the y axis.
// With n at 0 the divisions are skipped.
void AxisLabel(CLedger& ledger, bool xAxis, int32_t z, int32_t n, CLedgerValue& value) {
    const CGameIdlerHost& host = ledger.GetScreen().GetHost();
    value.kind = 14;
    if (xAxis) {
        // Turns the label into a graph step: with z = 2 and n = 5 it is 2 * 35 / 5 = 14.
        // SampleIndexOfStep then finds the sample for that step.
        const int32_t step = n > 0 ? z * CLedger::GRAPH_STEPS / n : 0;
        const int32_t index = CLedger::SampleIndexOfStep(step, host.GetStatisticsSampleCount());
        CDate start;
        host.GetGameStartDate(start);
        const int32_t startYear = start.GetYear();
        // One sample stands for one year, so sample 12 of a game begun in 1467 is labelled 1479.
        // Without samples the start year is shown.
        value.integer = index <= 0 ? startYear : startYear + index;
        return;
    }
    int32_t percent = NDefines::NCharacter::VICTORY_CONTROL_PERCENTAGE;
    const CCharacter* top = host.GetTopRuler();
    // The graph reaches at least the share needed for victory, and higher when the strongest ruler
    // already holds more.
    if (IsValidCharacter(top)) percent = std::max(percent, top->GetRealmSharePercent());
    const CWorldContext* world = GetWorldContext();
    const int32_t total = world ? world->GetLandProvinceCount() : 0;
    // Two percentage points are added as headroom. With 50 percent and 200 land provinces the top
    // is 52 * 200 / 100 = 104; for n = 5 the lowest label is 104 * 1 / 5 = 20 and the highest, z =
    // 4, is 104. The order of the integer divisions matters for the rounding.
    value.integer = n > 0 ? ((percent + 2) * total / 100) * (z + 1) / n : 0;
}

// Fills in what all pages share and leaves the sort at its defaults. The axis function stays
// empty, which makes the result a table page until the caller sets one.
CLedgerPage MakePage(const char* header, std::vector<CLedgerColumn> columns, CLedgerPage::ValueFunction value,
                     std::function<void(CLedger&, const SLedgerRow&)> action,
                     std::function<void(CLedger&)> collect, std::function<bool(CLedger&)> unchanged,
                     std::function<void(CLedger&)> afterBuild) {
    CLedgerPage page;
    page.header = header;
    page.columns = std::move(columns);
    page.value = std::move(value);
    page.action = std::move(action);
    page.collect = std::move(collect);
    page.unchanged = std::move(unchanged);
    page.afterBuild = std::move(afterBuild);
    return page;
}

}  // namespace

void CLedger::DefinePages() {
    // Emptied first, so that defining the pages again does not add a second set.
    m_pages.clear();
    // The clan page and the three religion pages list the same rows: clans with a holder, without
    // rebels, at war or not.
    const auto clans = [](CLedger& ledger) { CollectClans(ledger, false, false); };
    m_pages.push_back(MakePage("LEDGER_HEADER_CLANS",
                               {{"LEDGER_CLAN_NAME", 2},
                                {"LEDGER_CLAN_LEADER", 2},
                                {"LEDGER_CLAN_PROVINCES", 1},
                                {"LEDGER_CLAN_LANDED", 2},
                                {"LEDGER_CLAN_ARMY_TOTAL", 1},
                                {"LEDGER_CLAN_ARMY_RETINUE", 1},
                                {"LEDGER_CLAN_ARMY_LEVY", 1}},
                               ClanValue, ClanAction, clans, TitlesUnchanged, TitleSnapshot));
    // Shinto, Buddhist, Christian.
    const struct {
        const char* header;
        // The number the religion has in the game's data; it differs from the page order, so it is
        // spelled out for each page.
        int32_t religion;
    } religions[] = {
        {"LEDGER_HEADER_SHINTO", 1}, {"LEDGER_HEADER_BUDDHIST", 0}, {"LEDGER_HEADER_CHRISTIAN", 2}};
    for (const auto& religion : religions) {
        m_pages.push_back(MakePage(religion.header,
                                   {{"LEDGER_CLAN_NAME", 2},
                                    {"LEDGER_FACTION_RELATION", 1},
                                    {"LEDGER_FACTION_TEMPLES", 1},
                                    {"LEDGER_CLAN_PROVINCES", 1},
                                    {"LEDGER_FACTION_FOLLOWER", 1}},
                                   ReligionValue(religion.religion), ClanAction, clans, TitlesUnchanged,
                                   TitleSnapshot));
    }
    // The rows are not checked against a snapshot, so a province won or lost while the page is
    // open does not by itself rebuild the list.
    m_pages.push_back(MakePage("LEDGER_HEADER_PROVINCES",
                               {{"LEDGER_PROVINCE_NAME", 3},
                                {"LEDGER_PROVINCE_TAX", 1},
                                {"LEDGER_PROVINCE_CASTLE", 3},
                                {"LEDGER_PROVINCE_TOWN", 3},
                                {"LEDGER_PROVINCE_TEMPLE", 2},
                                {"LEDGER_PROVINCE_MANUFACTORIES", 3},
                                {"LEDGER_PROVINCE_WESTERN", 4},
                                {"LEDGER_PROVINCE_OWNER", 4},
                                {"LEDGER_PROVINCE_DEMESNE", 2}},
                               ProvinceValue, ProvinceAction, CollectProvinces, AlwaysUnchanged,
                               EmptySnapshot));
    m_pages.push_back(MakePage("LEDGER_HEADER_DIPLOMACY",
                               {{"LEDGER_CLAN_NAME", 3},
                                {"LEDGER_DIPLOMACY_WAR", 1},
                                {"LEDGER_DIPLOMACY_TRUCE", 2},
                                {"LEDGER_DIPLOMACY_HAS_HOSTAGE", 2},
                                {"LEDGER_DIPLOMACY_GIVEN_HOSTAGE", 2},
                                {"LEDGER_DIPLOMACY_HAS_RIGHTS", 2},
                                {"LEDGER_DIPLOMACY_GIVEN_RIGHTS", 3}},
                               DiplomacyValue, ClanAction, CollectDiplomacy, TitlesUnchanged, TitleSnapshot));
    // Here rebels are let in and clans without enemies are left out, the reverse of the clan page.
    m_pages.push_back(MakePage(
        "LEDGER_HEADER_WARS", {{"LEDGER_CLAN_NAME", 1}, {"LEDGER_WAR_WARS", 5}}, WarValue, ClanAction,
        [](CLedger& ledger) { CollectClans(ledger, true, true); }, TitlesUnchanged, TitleSnapshot));
    // The rows hold dynasties and no titles, so this page needs its own pair of snapshot
    // functions.
    m_pages.push_back(MakePage("LEDGER_HEADER_DYNASTY",
                               {{"LEDGER_DYNASTY_NAME", 2},
                                {"LEDGER_DYNASTY_MEMBERS", 2},
                                {"LEDGER_DYNASTY_CLAN", 2},
                                {"LEDGER_DYNASTY_DAIMYO", 2},
                                {"LEDGER_DYNASTY_KOKUJIN", 2},
                                {"LEDGER_DYNASTY_CLANS", 2}},
                               DynastyValue, DynastyAction, CollectDynasties, DynastiesUnchanged,
                               DynastySnapshot));
    // ClanAction serves here as well, because it just needs a title in the row and goes to that
    // title's holder.
    m_pages.push_back(MakePage("LEDGER_HEADER_DAIMYO",
                               {{"LEDGER_DAIMYO_NAME", 2},
                                {"LEDGER_CLAN_PROVINCES", 2},
                                {"LEDGER_CLAN_NAME", 2},
                                {"LEDGER_PROVINCE_OWNER", 2}},
                               DaimyoValue, ClanAction, CollectDaimyo, AlwaysUnchanged, EmptySnapshot));
    // No columns and no row action: the rows are the lines of the graph, and SeriesValue supplies
    // their points and legend.
    CLedgerPage graph = MakePage("LEDGER_HEADER_CLAN_PROVINCE_HISTORY", {}, SeriesValue, nullptr,
                                 CollectSeries, AlwaysUnchanged, EmptySnapshot);
    // Setting this is what makes IsGraph() true for the page.
    graph.axisLabel = AxisLabel;
    // Must stay the tenth page: nine tables take the places 0 to 8, and GRAPH_PAGE is 9.
    m_pages.push_back(std::move(graph));
}
