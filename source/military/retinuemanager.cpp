// CRetinueManager: the daily step of the ronin bands and recruitments, their making and the save block.
#include "source/military/retinuemanager.h"

#include <algorithm>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/attributes.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/military/retinue.h"
#include "source/military/retinuerecruit.h"
#include "source/military/subunit.h"
#include "source/military/subunittypedatabase.h"
#include "source/military/unit.h"
#include "source/titles/dynastydatabase.h"
#include "source/world/idcounters.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

namespace {

// Keeps two owning lists, wandering bands and pending recruitments, and steps both once a day.
// Hiring moves a band out of the first list into a recruitment in the second under the same id,
// while single regiments gather in a queue held by one recruitment. The daily step moves the
// bands, tops them up towards the target, then lets the recruitments pay, wait and complete;
// completing ones call back to CreateRegiment for their troops. New bands and new queues draw ids
// from one shared counter, which is saved with the lists.
const char* const SOURCE = "retinuemanager";

// The random log's tag of the draws of new bands.
constexpr int32_t DRAW_BAND = 64;

// draw % n for a define that may be 0 or less in a modder's file: such a define counts as 1.
int32_t DrawBelow(int32_t n) { return GetGameRandom(DRAW_BAND, 0) % std::max(n, 1); }

// Not owned: the setter only stores the pointer, and the destructor of the manager it points to
// resets it.
CRetinueManager* g_worldManager = nullptr;

}  // namespace

CRetinueManager* GetWorldRetinueManager() { return g_worldManager; }

void SetWorldRetinueManager(CRetinueManager* manager) { g_worldManager = manager; }

// Clear replaces the header's initial target of 0 with the define's value at this moment.
CRetinueManager::CRetinueManager() { Clear(); }

CRetinueManager::~CRetinueManager() {
    // The test lets a manager that is not the installed one be destroyed without uninstalling the
    // other.
    if (g_worldManager == this) g_worldManager = nullptr;
}

void CRetinueManager::Clear() {
    m_bands.clear();
    m_recruits.clear();
    m_total = NDefines::NMilitary::STARTING_RONIN_RETINUES;
    // Ids are taken with ++m_id, so the first one after a clear is 1.
    m_id = 0;
}

// Searches only the wandering bands; a hired band has left this list and is reached through
// FindRecruit with the same id.
CRetinue* CRetinueManager::FindRetinue(int32_t id) const {
    for (const auto& band : m_bands) {
        if (band->GetId() == id) return band.get();
    }
    return nullptr;
}

CRetinueRecruit* CRetinueManager::FindRecruit(int32_t id) const {
    for (const auto& recruit : m_recruits) {
        if (recruit->GetId() == id) return recruit.get();
    }
    return nullptr;
}

// The band is looked up by address, so the pointer is not dereferenced until it is known to be in
// the list. A null or already hired band, or a null character, changes nothing.
void CRetinueManager::HireRetinue(CRetinue* band, CCharacter* character) {
    auto found = std::find_if(m_bands.begin(), m_bands.end(),
                              [band](const std::unique_ptr<CRetinue>& entry) { return entry.get() == band; });
    if (found == m_bands.end() || !character) return;
    // Ownership is taken out before the erase, which then destroys an empty pointer and not the
    // band.
    std::unique_ptr<CRetinue> hired = std::move(*found);
    m_bands.erase(found);
    auto recruit = std::make_unique<CRetinueRecruit>();
    // The id must be read before the band is moved into the recruitment below. Reusing it cannot
    // clash with a queue's id, since both come from m_id.
    recruit->SetId(hired->GetId());
    recruit->SetOwner(character);
    recruit->SetBand(std::move(hired));
    m_recruits.push_back(std::move(recruit));
    // Goes through back() because the local pointer was emptied by the move.
    m_recruits.back()->TryPay();
}

void CRetinueManager::QueueRegiment(int32_t category, CCharacter* character) {
    if (!character) return;
    CRetinueRecruit* recruit = nullptr;
    for (const auto& entry : m_recruits) {
        // A recruitment that holds a band is passed over, so single regiments are not queued
        // behind a hired band.
        if (entry->GetOwner() == character && !entry->GetBand()) {
            recruit = entry.get();
            break;
        }
    }
    if (!recruit) {
        auto made = std::make_unique<CRetinueRecruit>();
        made->SetId(++m_id);
        made->SetOwner(character);
        m_recruits.push_back(std::move(made));
        recruit = m_recruits.back().get();
    }
    recruit->Queue(category);
    // Does nothing while an earlier item is paid for and counting down; the new regiment then
    // waits its turn in the queue.
    recruit->TryPay();
}

CRetinue* CRetinueManager::AddRetinue(CCharacter* character, CProvince* province, int32_t infantry,
                                      int32_t cavalry, int32_t arquebus, CLandedTitle* enemy) {
    if (!character || !character->IsValid()) return nullptr;
    auto band = std::make_unique<CRetinue>();
    band->SetId(++m_id);
    band->SetLeader(character);
    character->SetRonin(true);
    character->SetRebel(false);
    // A ronin serves nobody, which is expressed by making him his own employer and host.
    character->SetEmployer(character);
    character->SetHost(character);
    band->PlaceAt(province);
    band->SetCounts(infantry, cavalry, arquebus);
    band->SetEnemy(enemy);
    m_bands.push_back(std::move(band));
    const int32_t most = std::max(NDefines::NMilitary::MAX_RONIN_RETINUES, 1);
    const int32_t r = GetGameRandom(DRAW_BAND, 1) % most;
    // The fewer bands are aimed at, the likelier the target grows. With a maximum of 10 and a
    // target of 4, r runs from 0 to 9 and the six values below 6 raise it. At a target of 10 only
    // r == 0 does, so the target can still pass the maximum, at one chance in ten.
    if (r == 0 || r < most - m_total) ++m_total;
    Log(SOURCE, __LINE__, LOGCAT_GAME)
        << "RONIN: " << character->GetFullName() << " leads " << infantry << " infantry, " << cavalry
        << " cavalry and " << arquebus << " arquebusiers as ronin" << std::endl;
    return m_bands.back().get();
}

CRetinue* CRetinueManager::CreateRoninBand() {
    CWorldLists* lists = GetWorldLists();
    CCharacterManager* manager = lists ? lists->GetCharacterManager() : nullptr;
    const int32_t count = lists ? lists->GetProvinceSlotCount() : 0;
    // Also keeps the modulo below from dividing by zero on a map without provinces.
    if (!manager || count <= 0) return nullptr;
    CProvince* province = lists->GetProvinceSlot(GetGameRandom(DRAW_BAND, 2) % count);
    CDynasty* dynasty = GetDynastyDatabase()->PickRandomDynasty(province);
    // Two draws of 0 to 16 are added to 18, giving 18 to 50 with the middle, 34, the most
    // frequent.
    const int32_t first = GetGameRandom(DRAW_BAND, 3) % 17;
    const int32_t second = GetGameRandom(DRAW_BAND, 3) % 17;
    CCharacter* leader =
        manager->CreateCharacter(GetNullCharacter(), CCultureDatabase::GetInstance()->GetFirstCulture(),
                                 false, dynasty, province, 18 + first + second, false);
    leader->SetRonin(true);
    // A base martial below 6 is replaced by a draw from 3 to 9; 6 and above stay as created.
    if (leader->GetAttributes().GetBase(CAttributes::MARTIAL) < 6)
        leader->SetMartial(3 + GetGameRandom(DRAW_BAND, 4) % 7);
    int32_t cavalry = DrawBelow(NDefines::NMilitary::N_RETINUE_CAV);
    const int32_t infantry = DrawBelow(NDefines::NMilitary::N_RETINUE_INF) + 1;
    // Infantry is at least 1, so the sum falls short only with 1 infantry and 0 cavalry; the extra
    // cavalry makes that band 1 and 1.
    if (cavalry + infantry < 2) ++cavalry;
    auto band = std::make_unique<CRetinue>();
    band->SetId(++m_id);
    band->SetLeader(leader);
    band->PlaceAt(province);
    band->SetCounts(infantry, cavalry, 0);
    m_bands.push_back(std::move(band));
    Log(SOURCE, __LINE__, LOGCAT_GAME) << "RONIN_BAND: " << leader->GetFullName() << " gathers " << infantry
                                       << " infantry and " << cavalry << " cavalry" << std::endl;
    return m_bands.back().get();
}

// Owner and holder differ for a hired band (its leader owns, the hirer holds) and are the same man
// for a single regiment. Returns null, with nothing made, when there is no army or no id counters.
CSubUnit* CRetinueManager::CreateRegiment(CCharacter* owner, CCharacter* holder, int32_t category,
                                          CUnit* army) {
    CIdCounters* counters = GetIdCounters();
    if (!counters || !army) return nullptr;
    const CBuildingDatabase* buildings = CBuildingDatabase::GetInstance();
    // Any category other than cavalry and arquebusiers counts as infantry.
    const std::string& name = category == REGIMENT_CAVALRY        ? buildings->GetCavalryTypeName(0)
                              : category == REGIMENT_ARQUEBUSIERS ? buildings->GetArquebusTypeName(0)
                                                                  : buildings->GetInfantryTypeName(0);
    const CSubUnitType* type = CSubUnitTypeDatabase::GetInstance()->FindType(name);
    CSubUnit* regiment = new CSubUnit(type);
    regiment->SetId(CId(ID_TYPE_REGIMENT, static_cast<uint32_t>(counters->TakeNextRegimentId())));
    regiment->SetName(owner->GetFullName() + "_" + type->GetDisplayName());
    regiment->SetOwner(owner);
    // This list is what CRetinueRecruit searches to find the army that the owner's next single
    // regiment joins.
    owner->AddOwnedRegiment(regiment);
    regiment->SetHolder(holder);
    army->AddSubUnit(regiment);
    return regiment;
}

void CRetinueManager::DailyUpdate() {
    const CWorldContext* world = GetWorldContext();
    if (!world || !world->IsGameStarted()) return;
    // Whether the map has land, looked at once for all the bands at sea (-1 until then).
    int8_t anyLand = -1;
    // The index advances only when the band stays: after an erase the next band has slid into
    // position i and must still get its day.
    for (size_t i = 0; i < m_bands.size();) {
        CRetinue& band = *m_bands[i];
        if (!IsLivingCharacter(band.GetLeader())) {
            m_bands.erase(m_bands.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        band.SetDays(band.GetDays() - 1);
        // The same anyLand is passed for each band, so its answer carries over from one to the
        // next within the day.
        if (band.GetDays() <= 0) band.ChooseNextProvince(&anyLand);
        ++i;
    }
    // At most one band a day: three missing bands take at least three days to replace. Hired bands
    // have left m_bands, so they open a place too.
    if (static_cast<int32_t>(m_bands.size()) < m_total) CreateRoninBand();
    for (size_t i = 0; i < m_recruits.size();) {
        CRetinueRecruit& recruit = *m_recruits[i];
        bool keep;
        if (recruit.CanComplete()) {
            if (recruit.GetDays() <= 0) {
                // Nothing is paid yet, so payment is tried again daily. The countdown starts the
                // day after: paid today with a RECRUIT_TIME of 30, the item completes 30 daily
                // steps later if none is blocked.
                recruit.TryPay();
            } else {
                recruit.SetDays(recruit.GetDays() - 1);
                if (recruit.GetDays() == 0) recruit.Complete();
            }
            // Judged after Complete, which lets go of the band or shortens the queue; a
            // recruitment with neither left is finished and removed.
            keep = recruit.GetBand() || !recruit.GetQueue().empty();
        } else {
            // When it may not go on, a hired band is given up and deleted with its recruitment,
            // while a queue is kept with its days standing still.
            keep = !recruit.GetBand() && !recruit.GetQueue().empty();
        }
        if (keep) {
            ++i;
        } else {
            m_recruits.erase(m_recruits.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

// ---- Save block ----

void CRetinueManager::WriteFields(CWriter& writer) const {
    // Reading appends in file order, so the list order, and with it the band index that the
    // recruit command uses, carries over a save.
    for (const auto& band : m_bands) writer.WriteObject(TOKEN_RETINUE, *band);
    for (const auto& recruit : m_recruits) writer.WriteObject(TOKEN_RECRUIT, *recruit);
    writer.WriteInt(TOKEN_TOTAL, m_total);
    writer.WriteInt(TOKEN_ID, m_id);
}

// Bands and recruitments are appended to what the lists already hold, so a load needs a freshly
// made or cleared manager.
void CRetinueManager::ReadField(CParser& parser, int keyId) {
    typedef CRetinueManager T;
    static const CKeyTable<T> KEYS({
        {TOKEN_RETINUE, KEY_BLOCK,
         [](T& t, CParser& p) {
             auto band = std::make_unique<CRetinue>();
             // Taken before Read, which moves the parser on through the block, so that the message
             // points to where the block began.
             const int32_t line = p.GetLineNumber();
             band->Read(p);
             if (!band->GetReadProblem().empty()) {
                 Log(SOURCE, __LINE__, LOGCAT_ERROR)
                     << "Ronin band " << band->GetId() << " at line " << line << " names "
                     << band->GetReadProblem() << "; skipped" << std::endl;
                 // Leaving here destroys the half-read band; the rest of the save goes on loading.
                 return;
             }
             t.m_bands.push_back(std::move(band));
         }},
        {TOKEN_RECRUIT, KEY_BLOCK,
         [](T& t, CParser& p) {
             auto recruit = std::make_unique<CRetinueRecruit>();
             const int32_t line = p.GetLineNumber();
             recruit->Read(p);
             // The recruitment also reports problems of the band inside it, so a bad band drops
             // the whole recruitment.
             if (!recruit->GetReadProblem().empty()) {
                 Log(SOURCE, __LINE__, LOGCAT_ERROR)
                     << "Retinue recruitment " << recruit->GetId() << " at line " << line << " names "
                     << recruit->GetReadProblem() << "; skipped" << std::endl;
                 return;
             }
             t.m_recruits.push_back(std::move(recruit));
         }},
        {TOKEN_TOTAL, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_total); }},
        {TOKEN_ID, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_id); }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}
