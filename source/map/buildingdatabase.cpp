// CBuildingDatabase: reading the building file and the lookups of building types.
#include "source/map/buildingdatabase.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <ostream>

#include "brennagardlib/core/createonce.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "source/map/settlement.h"

namespace {

const char* const SOURCE = "buildingdatabase";

std::atomic<CBuildingDatabase*> g_instance{nullptr};

// GetBuildingsOfHoldingType returns a reference, so its empty answer has to outlive the call; this
// one list serves every holding type out of range.
const std::vector<CBuilding*> NO_BUILDINGS;

}  // namespace

CBuildingDatabase* CBuildingDatabase::GetInstance() {
    return CreateOnce(g_instance, [] { return new CBuildingDatabase(); });
}

void CBuildingDatabase::DestroyInstance() { DestroyOnce(g_instance); }

// The null building is made once here and Clear leaves it alone, so pointers to it stay valid
// across reads. Clear also sizes the name tables, which lets GetRegimentTypeName index them before
// any file has been read.
CBuildingDatabase::CBuildingDatabase() : m_noBuilding(std::make_unique<CNullBuilding>()) { Clear(); }

// The per-holding-type lists hold plain pointers to types that m_types owns, so both are emptied
// together. Numbering restarts at 1 because index 0 belongs to the null building.
void CBuildingDatabase::Clear() {
    m_types.Reset();
    for (std::vector<std::string>& names : m_regimentTypeNames) names.assign(HOLDING_TYPE_COUNT, NO_TYPE);
    for (std::vector<CBuilding*>& types : m_byHoldingType) types.clear();
    m_nextIndex = 1;
}

void CBuildingDatabase::Read(CParser& parser) {
    // Every top-level key names a holding type; a keyword that is none still defines types, which then
    // belong to no holding-type list.
    static const CKeyTable<CBuildingDatabase> KEYS(
        {},
        {KEY_BLOCK, [](CBuildingDatabase& database,
                       CParser& p) { database.ReadHoldingBlock(p, HoldingTypeFromKeyword(p.GetKeyText())); }},
        KeyWording());
    Clear();
    KEYS.ReadFile(*this, parser, SOURCE);
    // Links wait until the whole file is read, so that a building can refer to one defined further
    // down.
    for (CBuilding* type : m_types.GetObjects()) type->ResolveLinks();
    // Starts at 0 and runs to GetCount, which counts the null building, so that one is listed
    // first.
    for (int32_t i = 0; i < GetCount(); ++i) {
        const CBuilding* const type = GetBuildingByIndex(i);
        Log(SOURCE, __LINE__, LOGCAT_SETUP)
            << "Building #" << i << " tag = " << type->GetKey() << " name = " << type->GetName() << std::endl;
    }
}

// The key table is static and its handlers capture nothing, so the database and the holding type
// of the current block travel through SBlock instead.
void CBuildingDatabase::ReadHoldingBlock(CParser& parser, int32_t holdingType) {
    struct SBlock {
        CBuildingDatabase* database;
        int32_t holdingType;
    };
    static const CKeyTable<SBlock> KEYS(
        {{TOKEN_INFANTRY, KEY_VALUE,
          [](SBlock& b, CParser& p) { b.database->ReadRegimentTypeName(p, KIND_INFANTRY, b.holdingType); }},
         {TOKEN_CAVALRY, KEY_VALUE,
          [](SBlock& b, CParser& p) { b.database->ReadRegimentTypeName(p, KIND_CAVALRY, b.holdingType); }},
         {TOKEN_ARQUEBUS, KEY_VALUE,
          [](SBlock& b, CParser& p) { b.database->ReadRegimentTypeName(p, KIND_ARQUEBUS, b.holdingType); }}},
        {KEY_BLOCK, [](SBlock& b, CParser& p) { b.database->ReadBuilding(p, b.holdingType); }}, KeyWording());
    SBlock block{this, holdingType};
    KEYS.ReadBlock(block, parser);
}

// The value is read before the holding type is checked, so a block with an unknown keyword still
// consumes its text. A failed read keeps the name set by Clear. The kind indexes the array
// unchecked and must be one of the ERegimentKind values below KIND_COUNT.
void CBuildingDatabase::ReadRegimentTypeName(CParser& parser, int32_t kind, int32_t holdingType) {
    std::string name;
    if (!parser.ReadString(name)) return;
    if (holdingType >= 0 && holdingType < HOLDING_TYPE_COUNT) m_regimentTypeNames[kind][holdingType] = name;
}

// Indices run on across blocks: if the first block defines two buildings they get 1 and 2, and the
// first building of the next block gets 3. Saves and commands carry these numbers, so reordering
// the file changes what they refer to.
void CBuildingDatabase::ReadBuilding(CParser& parser, int32_t holdingType) {
    CBuilding* const type =
        m_types.Register(std::make_unique<CBuilding>(parser.GetKeyText(), m_nextIndex++, holdingType));
    type->Read(parser);
    if (holdingType >= 0 && holdingType < HOLDING_TYPE_COUNT) m_byHoldingType[holdingType].push_back(type);
}

void CBuildingDatabase::ReadFile(const std::string& path) {
    CParser parser(new CTextLexer(path), "UNNAMED_SESSION", true);
    Read(parser);
}

CBuilding* CBuildingDatabase::FindBuilding(const std::string& name) const {
    CBuilding* const type = m_types.Find(name);
    return type ? type : m_noBuilding.get();
}

// Index 1 is position 0 in the registry. Zero and negative values are turned away before the cast,
// since index - 1 would wrap to a huge unsigned position.
CBuilding* CBuildingDatabase::GetBuildingByIndex(int32_t index) const {
    if (index <= 0) return m_noBuilding.get();
    CBuilding* const type = m_types.GetAt(static_cast<size_t>(index - 1));
    return type ? type : m_noBuilding.get();
}

const std::vector<CBuilding*>& CBuildingDatabase::GetBuildingsOfHoldingType(int32_t holdingType) const {
    return holdingType >= 0 && holdingType < HOLDING_TYPE_COUNT ? m_byHoldingType[holdingType] : NO_BUILDINGS;
}

// Searches the temple list alone, so a building of that religion defined in another block is not
// found.
CBuilding* CBuildingDatabase::GetTempleOfReligion(int32_t religion) const {
    for (CBuilding* type : m_byHoldingType[HOLDING_TEMPLE])
        if (type->GetReligion() == religion) return type;
    return m_noBuilding.get();
}

// The fallback is static because the function returns a reference; a local string would be gone by
// the time the caller used it.
const std::string& CBuildingDatabase::GetRegimentTypeName(int32_t kind, int32_t holdingType) const {
    static const std::string noType(NO_TYPE);
    return holdingType >= 0 && holdingType < HOLDING_TYPE_COUNT ? m_regimentTypeNames[kind][holdingType]
                                                                : noType;
}

const std::string& CBuildingDatabase::GetInfantryTypeName(int32_t holdingType) const {
    return GetRegimentTypeName(KIND_INFANTRY, holdingType);
}

const std::string& CBuildingDatabase::GetCavalryTypeName(int32_t holdingType) const {
    return GetRegimentTypeName(KIND_CAVALRY, holdingType);
}

const std::string& CBuildingDatabase::GetArquebusTypeName(int32_t holdingType) const {
    return GetRegimentTypeName(KIND_ARQUEBUS, holdingType);
}

// The null building is not in m_types, so the loop would miss its counter.
void CBuildingDatabase::ResetMonthlyCounts() {
    m_noBuilding->ResetMonthlyCount();
    for (CBuilding* type : m_types.GetObjects()) type->ResetMonthlyCount();
}

// The kind doubles as the holding type whose list is searched. With types A, B (needs A) and C in
// file order, a settlement with nothing gets A, one with A gets B, and one with A and B gets C if
// its prerequisites are met.
CBuilding* GetNextAvailableBuilding(int32_t kind, const CSettlement& settlement) {
    CBuildingDatabase* const database = CBuildingDatabase::GetInstance();
    if (kind != HOLDING_CASTLE && kind != HOLDING_CITY) return database->GetNoBuilding();
    for (CBuilding* type : database->GetBuildingsOfHoldingType(kind)) {
        if (settlement.HasBuilding(type)) continue;
        const std::vector<CBuilding*>& needed = type->GetPrerequisites();
        // A type without prerequisites passes at once, as all_of is true for an empty range.
        if (std::all_of(needed.begin(), needed.end(),
                        [&](const CBuilding* b) { return settlement.HasBuilding(b); }))
            return type;
    }
    return database->GetNoBuilding();
}
