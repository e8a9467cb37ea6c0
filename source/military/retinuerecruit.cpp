// CRetinueRecruit: paying for, waiting on and completing a retinue recruitment, and its save block.
#include "source/military/retinuerecruit.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/character.h"
#include "source/map/province.h"
#include "source/military/army.h"
#include "source/military/militarytypes.h"
#include "source/military/regimentcost.h"
#include "source/military/retinue.h"
#include "source/military/retinuemanager.h"
#include "source/military/subunit.h"
#include "source/military/unit.h"
#include "source/titles/dynasty.h"
#include "source/world/idcounters.h"

namespace {

// The army of the first retinue regiment the character raised himself, or null.
CUnit* FindMainArmy(const CCharacter* owner) {
    // Only regiments on his own list that have no home, belong to him and stand in an army count;
    // the first such one in list order decides.
    for (CSubUnit* regiment : owner->GetOwnedRegiments()) {
        if (regiment->HasNoHome() && regiment->GetOwner() == owner && regiment->GetUnit())
            return regiment->GetUnit();
    }
    return nullptr;
}

// A new army of the world's next unit id in the province, named after the character, of the owner.
CUnit* NewArmy(CProvince* province, const CCharacter* namedAfter, CCharacter* owner) {
    CIdCounters* counters = GetIdCounters();
    // Callers must expect null and raise no regiments then.
    if (!counters) return nullptr;
    CUnit* army = new CArmy();
    army->SetId(CId(ID_TYPE_UNIT, static_cast<uint32_t>(counters->TakeNextUnitId())));
    army->SetName(LocalizeKeyWithArgs("ARMY_OF", "CHARACTER", namedAfter->GetFullName(), "", ""));
    owner->GetDemesne().AddUnit(army);
    army->SetLocation(province);
    return army;
}

}  // namespace

CRetinueRecruit::CRetinueRecruit() = default;

// Defined here, where CRetinue is a complete type: the header only declares it, and the unique_ptr
// needs the full type to delete the band.
CRetinueRecruit::~CRetinueRecruit() = default;

// Callers can use the result without a null test; the null character then fails the living test in
// IsOwnerLanded.
CCharacter* CRetinueRecruit::GetOwner() const { return m_owner ? m_owner : GetNullCharacter(); }

// Takes ownership; a band held before is deleted.
void CRetinueRecruit::SetBand(std::unique_ptr<CRetinue> band) { m_band = std::move(band); }

bool CRetinueRecruit::IsOwnerLanded() const {
    const CCharacter* owner = GetOwner();
    if (!IsLivingCharacter(owner)) return false;
    const CProvince* first = owner->GetDemesne().GetFirstProvince();
    // Province id 0 stands for no real province, so a demesne that yields it counts as landless.
    return first && first->GetId() != 0;
}

void CRetinueRecruit::TryPay() {
    // Days above 0 mean the current item is paid for and under way. Without this return, each
    // further regiment queued would charge the owner again.
    if (m_days > 0) return;
    CFixedPoint price;
    int32_t arquebuses = 0;
    if (m_band) {
        price = m_band->GetCost();
    } else if (!m_queue.empty()) {
        // Only the front item is priced: a queue of three is paid for in three steps, as each
        // comes to the front.
        price = RegimentCost(m_queue.front());
        // Arquebusiers take weapons from the owner's stock on top of the money: with a
        // REGIMENT_SIZE of 100 he must have 100 arquebuses.
        if (m_queue.front() == REGIMENT_ARQUEBUSIERS) arquebuses = NDefines::NMilitary::REGIMENT_SIZE;
    }
    CCharacter* owner = GetOwner();
    // All conditions are tested before anything is taken, so a refusal costs nothing and leaves
    // the days as they were for the next try. Exactly the price is enough.
    if (owner->GetWealth() < price || owner->GetArquebuses() < arquebuses || !IsOwnerLanded()) return;
    owner->SpendMoney(price, false);
    owner->AddArquebuses(-arquebuses);
    m_days = NDefines::NMilitary::RECRUIT_TIME;
}

// Changes nothing, so it can be asked at any time, with a text when the reason is wanted. The
// checks run in order and the first failure gives the reason.
bool CRetinueRecruit::CanComplete(std::string* reason) const {
    const auto refuse = [reason](const char* key) {
        if (reason) *reason = LocalizeKey(key);
        return false;
    };
    if (!IsOwnerLanded()) return refuse("CLAN_LEADER_NOT_ALIVE");
    const CCharacter* owner = GetOwner();
    if (m_band) {
        const CProvince* where = m_band->GetProvince();
        // A band must stand in a province the hirer owns himself; for single regiments, below,
        // land of the same clan is enough.
        if (where && where->GetOwner() == owner) return true;
        return refuse("RETINUE_IS_ABROAD");
    }
    const CUnit* army = FindMainArmy(owner);
    // Without a main army nothing can be abroad or in combat; CompleteRegiment forms an army if it
    // finds none to join.
    if (!army) return true;
    const CProvince* where = army->GetLocation();
    if (where && where->GetOwner()->GetClan() == owner->GetClan()) {
        // Looked at only once the army is on clan land, so an army fighting abroad is reported as
        // abroad.
        if (army->IsInCombat()) return refuse("MAIN_ARMY_IN_COMBAT");
        return true;
    }
    return refuse("MAIN_ARMY_IS_ABROAD");
}

void CRetinueRecruit::Complete() {
    if (m_band) {
        CompleteBand();
    } else if (!m_queue.empty()) {
        CompleteRegiment();
    } else {
        // Nothing was raised, so the chronicle must not count it. Otherwise a completion counts
        // once: a band of five regiments adds 1, five single regiments add 5 over time.
        return;
    }
    CountInChronicle(CChronicle::RETINUES_RECRUITED);
}

void CRetinueRecruit::CompleteBand() {
    CCharacter* owner = GetOwner();
    // Fetched before the band is released at the end, since the log line still needs him.
    CCharacter* leader = m_band->GetLeader();
    CUnit* army = NewArmy(m_band->GetProvince(), leader, owner);
    if (army && leader->IsValid()) {
        leader->SetRonin(false);
        // A leader of a rebel dynasty is taken into the hirer's dynasty; any other keeps his own.
        if (leader->GetDynasty()->IsRebel())
            leader->SetDynasty(owner->GetDynasty(), owner->GetDynasty()->GetId());
        leader->SetEmployer(owner);
        leader->SetHost(owner);
        CUnit::AssignUnitLeader(army, leader);
        // The regiments go on the leader's list of owned regiments, not the hirer's, and
        // FindMainArmy searches the hirer's.
        CCharacter* regimentOwner = leader;
        for (int32_t i = 0; i < m_band->GetCavalry(); ++i)
            CRetinueManager::CreateRegiment(regimentOwner, owner, REGIMENT_CAVALRY, army);
        for (int32_t i = 0; i < m_band->GetInfantry(); ++i)
            CRetinueManager::CreateRegiment(regimentOwner, owner, REGIMENT_INFANTRY, army);
        for (int32_t i = 0; i < m_band->GetArquebus(); ++i)
            CRetinueManager::CreateRegiment(regimentOwner, owner, REGIMENT_ARQUEBUSIERS, army);
    }
    Log("retinuerecruit", __LINE__, LOGCAT_GAME)
        << "RONIN_HIRED: " << owner->GetFullName() << " takes the band of " << leader->GetFullName()
        << std::endl;
    // With the band gone and no queue, DailyUpdate finds nothing left to keep and deletes this
    // recruitment.
    m_band.reset();
}

// Needs a non-empty queue, which Complete checks. The regiment joins the first army owned by the
// character in which one of his regiments stands, or else a new one led by him in his first
// province.
void CRetinueRecruit::CompleteRegiment() {
    CCharacter* owner = GetOwner();
    CUnit* army = nullptr;
    for (CSubUnit* regiment : owner->GetOwnedRegiments()) {
        if (regiment->GetUnit() && regiment->GetUnit()->GetOwner() == owner) {
            army = regiment->GetUnit();
            break;
        }
    }
    if (!army) {
        army = NewArmy(owner->GetDemesne().GetFirstProvince(), owner, owner);
        if (army) CUnit::AssignUnitLeader(army, owner);
    }
    if (army) CRetinueManager::CreateRegiment(owner, owner, m_queue.front(), army);
    m_queue.erase(m_queue.begin());
    // The next item is now at the front. The days are 0 when DailyUpdate completes an item, so
    // payment can go through at once; if the owner cannot pay, they stay 0 and the daily step
    // tries again.
    if (!m_queue.empty()) TryPay();
}

// The counts are local copies used up as items are struck. From infantry, cavalry, infantry,
// cavalry with one of each to cancel, the last two go and the first two remain.
void CRetinueRecruit::RemoveQueued(int32_t cavalry, int32_t infantry, int32_t arquebus) {
    // Going backwards spares the items longest in the queue, and an erase moves only entries
    // already looked at. The test comes before the decrement, so the unsigned index does not wrap
    // inside the loop.
    for (size_t i = m_queue.size(); i-- > 0;) {
        if (cavalry <= 0 && infantry <= 0 && arquebus <= 0) break;
        int32_t* count = m_queue[i] == REGIMENT_CAVALRY        ? &cavalry
                         : m_queue[i] == REGIMENT_ARQUEBUSIERS ? &arquebus
                                                               : &infantry;
        // This kind has none left to strike, but items nearer the front may still match another
        // kind.
        if (*count <= 0) continue;
        --*count;
        m_queue.erase(m_queue.begin() + static_cast<std::ptrdiff_t>(i));
    }
}

int32_t CRetinueRecruit::CountQueued(int32_t category) const {
    int32_t count = 0;
    for (int32_t item : m_queue) count += item == category ? 1 : 0;
    return count;
}

// ---- Save block ----

void CRetinueRecruit::WriteFields(CWriter& writer) const {
    writer.WriteInt(TOKEN_ID, m_id);
    if (m_band) writer.WriteObject(TOKEN_RETINUE, *m_band);
    writer.WriteId(TOKEN_OWNER, GetOwner()->GetId());
    // Written front to back as repeated keys, because the saved days belong to the first item;
    // another order would hand the paid time to a different regiment.
    for (int32_t item : m_queue) {
        writer.WriteBool(item == REGIMENT_CAVALRY        ? TOKEN_CAVALRY
                         : item == REGIMENT_ARQUEBUSIERS ? TOKEN_ARQUEBUS
                                                         : TOKEN_INFANTRY,
                         true);
    }
    writer.WriteInt(TOKEN_DAYS, m_days);
}

void CRetinueRecruit::ReadField(CParser& parser, int keyId) {
    typedef CRetinueRecruit T;
    static const CKeyTable<T> KEYS({
        {TOKEN_ID, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_id); }},
        {TOKEN_RETINUE, KEY_BLOCK,
         [](T& t, CParser& p) {
             auto band = std::make_unique<CRetinue>();
             band->Read(p);
             // The first problem found is kept, whether it came from the band or the owner.
             if (!band->GetReadProblem().empty() && t.m_readProblem.empty())
                 t.m_readProblem = "a band naming " + band->GetReadProblem();
             // Stored even when it has a problem; the noted text makes the manager drop the whole
             // recruitment.
             t.m_band = std::move(band);
         }},
        {TOKEN_OWNER, KEY_ANY,
         [](T& t, CParser& p) {
             CId id;
             if (!p.ReadId(id)) return;
             CCharacter* owner = GetCharacterById(id);
             // An unknown id is recognised by an invalid character, not by a null pointer.
             if (owner->IsValid()) {
                 t.m_owner = owner;
             } else if (t.m_readProblem.empty()) {
                 t.m_readProblem = "unknown owner " + std::to_string(id.GetId()) + " in " + p.GetFileName() +
                                   " : " + std::to_string(p.GetLineNumber());
             }
         }},
        {TOKEN_INFANTRY, KEY_VALUE, [](T& t, CParser& p) { t.ReadQueued(p, REGIMENT_INFANTRY); }},
        {TOKEN_CAVALRY, KEY_VALUE, [](T& t, CParser& p) { t.ReadQueued(p, REGIMENT_CAVALRY); }},
        {TOKEN_ARQUEBUS, KEY_VALUE, [](T& t, CParser& p) { t.ReadQueued(p, REGIMENT_ARQUEBUSIERS); }},
        {TOKEN_DAYS, KEY_VALUE, [](T& t, CParser& p) { p.ReadInt(t.m_days); }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}

void CRetinueRecruit::ReadQueued(CParser& parser, int32_t category) {
    bool queued = false;
    // A line with "no", or one that cannot be read as yes or no, adds nothing; the others rebuild
    // the queue in file order.
    if (parser.ReadBool(queued) && queued) m_queue.push_back(category);
}
