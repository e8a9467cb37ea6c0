// CBuilding: the reader of a building type's block and the resolution of its links to other types.
#include "source/map/building.h"

#include <algorithm>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "source/map/buildingdatabase.h"
#include "source/map/conditionblock.h"
#include "source/map/religion.h"

namespace {

// Turns a building type's script block into fields, then its links from names into pointers. The
// parser hands each key to ReadField, whose table either fills a field or passes an unlisted key
// on to the modifier base. Prerequisites and exclusions are at first only collected as names,
// since the types they mean may not exist yet; ResolveLinks looks them up in the building database
// afterwards. The small keyword helpers translate between holding types and their script words.
const char* const HOLDING_TYPE_NAMES[HOLDING_TYPE_COUNT] = {"castle", "city", "temple", "trade_post"};

// Takes one value from the parser and compares it exactly, so "Yes" or a failed read counts as
// false.
bool ReadYes(CParser& parser) {
    std::string value;
    return parser.ReadString(value) && value == "yes";
}

}  // namespace

int32_t HoldingTypeFromKeyword(const std::string& keyword) {
    // The position in the table is the enum value, so "temple" at position 2 gives HOLDING_TEMPLE;
    // the table and EHoldingType must keep the same order.
    for (int32_t i = 0; i < HOLDING_TYPE_COUNT; ++i)
        if (keyword == HOLDING_TYPE_NAMES[i]) return i;
    return HOLDING_NONE;
}

const char* HoldingTypeName(int32_t holdingType) {
    return holdingType >= 0 && holdingType < HOLDING_TYPE_COUNT ? HOLDING_TYPE_NAMES[holdingType] : "none";
}

CBuilding::CBuilding(const std::string& name, int32_t index, int32_t holdingType)
    : m_token(GetTokenId(name)),
      m_name(name),
      m_displayName(LocalizeKey(name)),
      m_religion(GetReligionIndex(std::string())),
      m_index(index),
      m_holdingType(holdingType) {}

// Defined here rather than in the header, where CConditionBlock is only declared: destroying the
// unique_ptr needs the complete type.
CBuilding::~CBuilding() = default;

// In the flag entries ReadYes stands to the left of the "or" so that the value is consumed even
// when the flag is already set. The other way round, a repeated key would leave its value unread.
void CBuilding::ReadField(CParser& parser, int keyId) {
    typedef CBuilding B;
    static const CKeyTable<B> KEYS(
        {// Only `yes` sets the three flags; any other value leaves them as they are.
         {TOKEN_PORT, KEY_VALUE, [](B& b, CParser& p) { b.m_port = ReadYes(p) || b.m_port; }},
         {TOKEN_CAPITAL, KEY_VALUE, [](B& b, CParser& p) { b.m_capital = ReadYes(p) || b.m_capital; }},
         {TOKEN_ONMAP, KEY_VALUE, [](B& b, CParser& p) { b.m_onMap = ReadYes(p) || b.m_onMap; }},
         {TOKEN_CONFIRM, KEY_VALUE, [](B& b, CParser& p) { p.ReadBool(b.m_confirm); }},
         {TOKEN_PREREQUISITES, KEY_BLOCK, [](B& b, CParser& p) { b.ReadNames(p, b.m_prerequisiteNames); }},
         {TOKEN_NOT_IF_X_EXISTS, KEY_BLOCK, [](B& b, CParser& p) { b.ReadNames(p, b.m_exclusionNames); }},
         {TOKEN_BUILD_COST, KEY_VALUE, [](B& b, CParser& p) { p.ReadFixedPoint(b.m_buildCost); }},
         {TOKEN_BUILD_TIME, KEY_VALUE, [](B& b, CParser& p) { p.ReadInt(b.m_buildTime); }},
         {TOKEN_TECHNOLOGY, KEY_VALUE, [](B& b, CParser& p) { p.ReadInt(b.m_technology); }},
         {TOKEN_TRIGGER, KEY_BLOCK,
          [](B& b, CParser& p) {
              // A second trigger block in the same building is read into the existing condition
              // block instead of replacing it.
              if (!b.m_trigger) b.m_trigger = CreateConditionBlock();
              b.m_trigger->ReadBlock(p);
          }},
         {TOKEN_FACTION, KEY_VALUE,
          [](B& b, CParser& p) {
              if (p.ReadString(b.m_factionName)) b.m_religion = GetReligionIndex(b.m_factionName);
          }}},
        // The regiment types a building names as keys join here with the regiment-type database; until
        // then such a key is read as a modifier like any other.
        {KEY_ANY, [](B& b, CParser& p) { b.CModifier::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

// Names are appended, so a key that appears twice in a building adds to its earlier list.
void CBuilding::ReadNames(CParser& parser, std::vector<std::string>& names) {
    // Every token up to the closing "}" is one name.
    while (!parser.AtBlockEnd()) {
        parser.Next();
        const CToken& key = parser.GetKeyToken();
        names.emplace_back(key.GetText(), static_cast<size_t>(key.GetLength()));
        // A name that is followed by a block has that block skipped, so its contents are not taken
        // for further names.
        if (parser.IsValueBlock()) parser.SkipValue();
    }
    parser.ConsumeBlockEnd();
}

std::string CBuilding::GetName() const { return m_displayName; }

std::string CBuilding::GetShortName() const { return LocalizeKey(m_name + "_short"); }

std::string CBuilding::GetDescription() const { return LocalizeKey(m_name + "_desc"); }

std::vector<CBuilding*> CBuilding::ResolveNames(const std::vector<std::string>& names,
                                                const CBuilding* self) {
    CBuildingDatabase* const database = CBuildingDatabase::GetInstance();
    std::vector<CBuilding*> types;
    for (const std::string& name : names) {
        CBuilding* const type = database->FindBuilding(name);
        // The order and repeats of the names are kept; only a link to the type itself is left out,
        // as a building that required or excluded itself could never be built.
        if (type != self) types.push_back(type);
    }
    return types;
}

// Run this once, when the types named are in the database. It empties the name lists, so a second
// call would replace both link lists with empty ones.
void CBuilding::ResolveLinks() {
    m_prerequisites = ResolveNames(m_prerequisiteNames, this);
    m_exclusions = ResolveNames(m_exclusionNames, this);
    // Swapping with a temporary gives the memory back, which clear() would not promise.
    std::vector<std::string>().swap(m_prerequisiteNames);
    std::vector<std::string>().swap(m_exclusionNames);
}

// An AI value of 250 is stored as 0.25. It is a snapshot, so modifier values read later do not
// change it.
void CBuilding::CacheAIValue() { m_aiValue = GetAIValue(nullptr).ToFloat() / 1000.0f; }

CNullBuilding::CNullBuilding() : CBuilding("nobuilding", 0, HOLDING_CASTLE) {}
