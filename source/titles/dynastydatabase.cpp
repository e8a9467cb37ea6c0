// CDynastyDatabase: the static and the generated dynasties, their reading, creation, picks and save block.
#include "source/titles/dynastydatabase.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ostream>
#include <unordered_set>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/map/culture.h"
#include "source/map/culturedatabase.h"
#include "source/map/province.h"
#include "source/titles/coatofarmsmanager.h"
#include "source/titles/dynasty.h"
#include "source/titles/landedtitle.h"

namespace {

const char* const SOURCE = "dynastydatabase";

// Made at start-up, or at its first use, which may come from several threads of a parallel pass at once
// (the AI records' rebuild reads dynasties): made once, see CreateOnce.
std::atomic<CDynastyDatabase*> g_dynasties{nullptr};

// The dynasty number of a statement key: a decimal number of 1 or more. 0 for any other text, which
// would name the null dynasty.
int32_t DynastyNumber(const CParser& parser) {
    const char* text = parser.GetKeyToken().GetText();
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    if (end == text || *end != '\0' || errno != 0 || value < 1 || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
}

// Logs a skipped dynasty statement with its file and line.
void LogSkipped(const CParser& parser, const char* reason) {
    Log(SOURCE, __LINE__, LOGCAT_ERROR)
        << reason << " '" << parser.GetKeyToken().GetText() << "' in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << std::endl;
}

// True when no member of the dynasty lives. The living list may still hold members who died since they
// joined (a loaded game lists them as dead), so the members are counted, not the list's length.
// A rebel house is never handed to a new man: he would be a rebel of its rising.
bool IsFree(const CDynasty* dynasty) { return !dynasty->IsRebel() && dynasty->CountLivingMembers() == 0; }

CCulture* DefaultCulture() { return CCultureDatabase::GetInstance()->GetDefaultCulture(); }

}  // namespace

CDynastyDatabase::CDynastyDatabase() = default;

CDynastyDatabase::~CDynastyDatabase() { DeleteAll(); }

void CDynastyDatabase::DeleteAll() {
    for (CDynasty* dynasty : m_static) delete dynasty;
    for (CDynasty* dynasty : m_generated) delete dynasty;
    m_static.clear();
    m_generated.clear();
    m_reserved.clear();
    m_readOrder.clear();
    m_names.clear();
}

CDynasty* CDynastyDatabase::GetDynasty(int32_t index) const {
    const size_t position = static_cast<size_t>(index);
    return position < m_static.size() ? m_static[position] : m_generated[position - m_static.size()];
}

CDynasty* CDynastyDatabase::FindDynasty(int32_t id) const {
    if (id < 1) return GetNullDynasty();
    CDynasty* dynasty = dynamic_cast<CDynasty*>(FindById(CId(ID_TYPE_DYNASTY, static_cast<uint32_t>(id))));
    return dynasty ? dynasty : GetNullDynasty();
}

// ---- The dynasties file ----

void CDynastyDatabase::AddStatic(CDynasty* dynasty) {
    if (dynasty->IsValid() && !dynasty->HasCoatOfArms()) GenerateCoatOfArms(dynasty, -1);
    m_static.push_back(dynasty);
    m_names.emplace(dynasty->GetName(), dynasty);
}

void CDynastyDatabase::ReadStaticDynasty(CParser& parser) {
    const int32_t id = DynastyNumber(parser);
    // A key that is no dynasty number would make a second dynasty under the null dynasty's id, and an id
    // given twice would share its number; both are skipped, the first dynasty of an id stays.
    if (id == 0 || FindDynasty(id)->IsValid()) {
        LogSkipped(parser, id == 0 ? "Dynasty key is no dynasty number:" : "Dynasty id given twice:");
        parser.SkipToBlockEnd();
        return;
    }
    m_highestStaticId = std::max(m_highestStaticId, id);
    CDynasty* dynasty = new CDynasty();
    dynasty->SetId(CId(ID_TYPE_DYNASTY, static_cast<uint32_t>(id)));
    dynasty->SetStatic(true);
    parser.ReadObject(*dynasty);
    dynasty->KeepFileState();
    AddStatic(dynasty);
}

void CDynastyDatabase::ReadDynastiesFile(CParser& parser) {
    DeleteAll();
    m_highestStaticId = 0;
    static const CKeyTable<CDynastyDatabase> KEYS({}, {KEY_BLOCK, &CDynastyDatabase::ReadStaticDynasty},
                                                  KeyWording());
    KEYS.ReadFile(*this, parser, SOURCE);

    CCulture* japanese = CCultureDatabase::GetInstance()->FindCulture("Japanese");
    for (const std::string& name : japanese->GetClanNames()) {
        if (m_names.count(name)) continue;
        CDynasty* dynasty = new CDynasty(name, japanese, false);
        dynasty->SetId(CId(ID_TYPE_DYNASTY, static_cast<uint32_t>(++m_highestStaticId)));
        dynasty->SetStatic(true);
        dynasty->CreateClanTitles();
        AddStatic(dynasty);
    }
    SetDynastyIdCounter(m_highestStaticId);
    for (size_t i = 0; i < m_static.size(); ++i) {
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Static Dynasty #" << i << " name = " << m_static[i]->GetName() << std::endl;
    }
}

// ---- Creation and picks ----

CDynasty* CDynastyDatabase::CreateDynasty(CCulture* culture, const std::string& baseName,
                                          CCharacter* character, bool bastard, CDynasty* counterpart,
                                          int32_t emblem) {
    CheckNotInParallelPass("the dynasties");
    const bool cultureValid = culture && culture->IsValid();
    const bool hasCounterpart = counterpart && counterpart->IsValid();
    std::string name;
    CDynasty* result = nullptr;
    if (bastard && cultureValid && !culture->GetBastardDynastyPrefix().empty()) {
        if (character && character->IsValid()) {
            const std::string& own =
                character->GetName().empty() ? character->GetBirthName() : character->GetName();
            name = culture->GetBastardDynastyPrefix() + own;
        } else if (!baseName.empty()) {
            name = culture->GetBastardDynastyPrefix() + baseName;
        }
    } else if (!baseName.empty()) {
        const CCulture* names = cultureValid ? culture : DefaultCulture();
        name = names->GetFromDynastyPrefix() + baseName + names->GetFromDynastySuffix();
    } else {
        std::vector<CDynasty*> passed;
        for (CDynasty* dynasty : m_static) {
            if (cultureValid && dynasty->GetCulture() != culture) continue;
            if (IsFree(dynasty)) {
                result = dynasty;
                break;
            }
            passed.push_back(dynasty);
        }
        if (!result) {
            name = passed.empty()
                       ? std::string("Smith")
                       : passed[static_cast<size_t>(GetGameRandom(38, 0)) % passed.size()]->GetName();
        }
    }
    if (hasCounterpart) name = baseName + "-" + counterpart->GetName();
    if (!result) {
        // A new dynasty takes its id and clan titles in its constructor (none for NO_DYNASTY).
        result = new CDynasty(name, culture, true);
        m_generated.push_back(result);
    }
    // A reused static dynasty stays as it was; only a dynasty of a civil-war split is linked and marked.
    if (hasCounterpart) {
        result->SetCivilWarDynasty(counterpart);
        counterpart->SetCivilWarDynasty(result);
        result->SetIsCivilWar(true);
    }
    // The counterpart's arms (with the rebel emblem), or new ones with the emblem.
    if (hasCounterpart) {
        result->SetCoatOfArms(counterpart->GetCoatOfArms());
    } else {
        GenerateCoatOfArms(result, emblem);
    }
    return result;
}

CDynasty* CDynastyDatabase::GetFreeDynasty(CCulture* culture, const std::string& baseName,
                                           CCharacter* character, bool bastard, bool allowStatic,
                                           bool randomPick) {
    if (allowStatic) {
        std::vector<CDynasty*> free;
        for (CDynasty* dynasty : m_static) {
            if (!IsFree(dynasty)) continue;
            if (!randomPick) return dynasty;
            free.push_back(dynasty);
        }
        if (!free.empty()) {
            const uint32_t seed = character ? character->GetId().GetId() : 0;
            CLcgRandom generator(seed);
            return free[static_cast<size_t>(generator.Next()) % free.size()];
        }
    }
    for (CDynasty* dynasty : m_generated) {
        if (IsFree(dynasty)) return dynasty;
    }
    return CreateDynasty(culture, baseName, character, bastard, GetNullDynasty(), -1);
}

CDynasty* CDynastyDatabase::PickWeightedDynasty(const std::vector<CDynasty*>& dynasties, int32_t draw) {
    auto weight = [](const CDynasty* dynasty) -> int32_t {
        // A rebel house takes no random new members (they would be rebels of its rising).
        if (dynasty->IsRebel()) return 0;
        const CLandedTitle* king = dynasty->GetKingClanTitle();
        if (king->IsValid() && king->GetHolder()->IsValid()) return 0;
        // Members who died count no more (see IsFree).
        return std::max<int32_t>(1, 10 - dynasty->CountLivingMembers());
    };
    int64_t total = 0;
    for (const CDynasty* dynasty : dynasties) total += weight(dynasty);
    if (total < 1) return GetNullDynasty();
    int64_t r = static_cast<int64_t>(draw) % total;
    for (CDynasty* dynasty : dynasties) {
        const int32_t w = weight(dynasty);
        if (r < w) return dynasty;
        r -= w;
    }
    return GetNullDynasty();
}

CDynasty* CDynastyDatabase::PickRandomDynasty(const CProvince* province) {
    CDynasty* picked = PickWeightedDynasty(m_static, GetGameRandom(52, 0));
    if (picked->IsValid()) return picked;
    picked = PickWeightedDynasty(m_generated, GetGameRandom(52, 0));
    if (picked->IsValid()) return picked;
    return CreateDynasty(DefaultCulture(), province ? province->GetName() : std::string(), GetNullCharacter(),
                         false, GetNullDynasty(), -1);
}

CDynasty* CDynastyDatabase::FindRebelDynasty(const std::string& name) {
    for (CDynasty* dynasty : m_static) {
        if (dynasty->GetName() == name) {
            dynasty->SetRebel(true);
            return dynasty;
        }
    }
    return nullptr;
}

void CDynastyDatabase::DeleteDynasty(CDynasty* dynasty) {
    // Only generated dynasties are the database's to delete: a static dynasty stays (it is read again
    // only with the dynasties file) and the null dynasty is shared.
    if (!dynasty || !dynasty->IsValid()) return;
    auto found = std::find(m_generated.begin(), m_generated.end(), dynasty);
    if (found == m_generated.end()) return;
    // Arms that the dynasty shares with one registered before it keep their cell.
    GetCoatOfArmsManager()->Release(dynasty->GetCoatOfArms(), static_cast<int32_t>(dynasty->GetId().GetId()));
    m_generated.erase(found);
    m_reserved.erase(std::remove(m_reserved.begin(), m_reserved.end(), dynasty), m_reserved.end());
    m_readOrder.erase(std::remove(m_readOrder.begin(), m_readOrder.end(), dynasty), m_readOrder.end());
    delete dynasty;
}

// ---- Coats of arms ----

void CDynastyDatabase::GenerateCoatOfArms(CDynasty* dynasty, int32_t emblem) {
    dynasty->SetCoatOfArms(
        GetCoatOfArmsManager()->Generate(static_cast<int32_t>(dynasty->GetId().GetId()), emblem));
}

void CDynastyDatabase::GenerateMissingCoatsOfArms() {
    for (const std::vector<CDynasty*>* list : {&m_static, &m_generated}) {
        for (CDynasty* dynasty : *list) {
            if (!dynasty->HasCoatOfArms()) GenerateCoatOfArms(dynasty, -1);
        }
    }
}

void CDynastyDatabase::RegisterCoatsOfArms() {
    for (const std::vector<CDynasty*>* list : {&m_static, &m_generated}) {
        for (CDynasty* dynasty : *list) dynasty->RegisterCoatOfArms();
    }
}

void ClearUsedCoatsOfArms() { GetCoatOfArmsManager()->ClearUsed(); }

// ---- Sweep and reset ----

void CDynastyDatabase::ExtinctionSweep() {
    for (CDynasty* dynasty : m_static) dynasty->CheckExtinct();
    for (CDynasty* dynasty : m_generated) dynasty->CheckExtinct();
}

void CDynastyDatabase::ApplyReadLivingOrders(const std::string& fileName) {
    for (const std::vector<CDynasty*>* list : {&m_static, &m_generated}) {
        for (CDynasty* dynasty : *list) dynasty->ApplyReadLivingOrder(fileName);
    }
}

void CDynastyDatabase::DeleteGeneratedDynasties() {
    for (CDynasty* dynasty : m_generated) delete dynasty;
    m_generated.clear();
    m_reserved.clear();
    m_readOrder.clear();
    SetDynastyIdCounter(m_highestStaticId);
}

void CDynastyDatabase::ResetStaticDynasties() {
    for (CDynasty* dynasty : m_static) {
        dynasty->ClearMembers();
        dynasty->RestoreFileState();
    }
}

// ---- Save block ----

void CDynastyDatabase::WriteFields(CWriter& writer) const {
    for (const CDynasty* dynasty : m_static)
        writer.WriteObject(std::to_string(dynasty->GetId().GetId()), *dynasty);
    for (const CDynasty* dynasty : m_generated)
        writer.WriteObject(std::to_string(dynasty->GetId().GetId()), *dynasty);
}

void CDynastyDatabase::ReadField(CParser& parser, int /*keyId*/) {
    const int32_t id = DynastyNumber(parser);
    if (id == 0) {
        LogSkipped(parser, "Dynasty key is no dynasty number:");
        parser.SkipValue();
        return;
    }
    if (!parser.ExpectBlockValue()) return;
    CDynasty* dynasty = FindDynasty(id);
    if (!dynasty->IsValid()) {
        dynasty = new CDynasty();
        dynasty->SetId(CId(ID_TYPE_DYNASTY, static_cast<uint32_t>(id)));
        m_generated.push_back(dynasty);
        if (GetDynastyIdCounter() < id) SetDynastyIdCounter(id);
    }
    if (!dynasty->IsStatic()) m_readOrder.push_back(dynasty);
    // A static dynasty still holds its file's values, or those of the game before the load: the block is
    // read over the values its writer leaves out instead, so that what it omits (an extinct dynasty's
    // prestige of 0, no civil-war link) means that, not what the dynasty held before.
    dynasty->ClearSavedState();
    parser.ReadObject(*dynasty);
}

CDynasty* CDynastyDatabase::ReserveReadDynasty(int32_t id) {
    CDynasty* dynasty = FindDynasty(id);
    if (dynasty->IsValid() || id < 1) return dynasty;
    dynasty = new CDynasty();
    dynasty->SetId(CId(ID_TYPE_DYNASTY, static_cast<uint32_t>(id)));
    dynasty->CreateClanTitles();
    m_generated.push_back(dynasty);
    m_reserved.push_back(dynasty);
    if (GetDynastyIdCounter() < id) SetDynastyIdCounter(id);
    return dynasty;
}

void CDynastyDatabase::SettleReadOrder(const std::string& fileName) {
    if (!m_reserved.empty()) {
        std::vector<CDynasty*> ordered;
        ordered.reserve(m_generated.size());
        std::unordered_set<const CDynasty*> placed;
        for (CDynasty* dynasty : m_readOrder) {
            if (placed.insert(dynasty).second) ordered.push_back(dynasty);
        }
        const std::unordered_set<const CDynasty*> reserved(m_reserved.begin(), m_reserved.end());
        for (CDynasty* dynasty : m_generated) {
            if (placed.count(dynasty)) continue;
            if (reserved.count(dynasty)) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "The save names the clan titles of dynasty " << dynasty->GetId().GetId()
                    << " but holds no block of it, in file " << fileName << std::endl;
            }
            ordered.push_back(dynasty);
        }
        m_generated.swap(ordered);
    }
    m_reserved.clear();
    m_readOrder.clear();
}

void CDynastyDatabase::PostRead() {
    if (!m_deferSweep) ExtinctionSweep();
}

CDynastyDatabase* GetDynastyDatabase() {
    return CreateOnce(g_dynasties, [] { return new CDynastyDatabase(); });
}

void DestroyDynastyDatabase() { DestroyOnce(g_dynasties); }
