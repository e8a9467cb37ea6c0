// Fuzz target of a province's save block: any bytes are read as the block of a province (with a few
// static modifiers, cultures and building types loaded once), the province takes a day and a month, and
// its values must stay in range, its castle's levy among them; what it writes is read into a second
// province, which must write the same text. The castle record, its construction and its levy are part of
// the block.
#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"
#include "source/map/buildingdatabase.h"
#include "source/map/culturedatabase.h"
#include "source/map/modifiertype.h"
#include "source/map/province.h"
#include "source/map/staticmodifiermanager.h"

namespace {

const CDate TODAY("1560.6.1");

CParser* TextParser(const CByteBuffer& bytes) {
    CMemoryFile* file = new CMemoryFile(new CByteBuffer(bytes), false, CFile::MODE_TEXT, true);
    return new CParser(new CTextLexer(file, true), "UNNAMED_SESSION", true);
}

CByteBuffer Bytes(const std::string& text) {
    return CByteBuffer(std::vector<uint8_t>(text.begin(), text.end()));
}

std::string Save(const CProvince& province) {
    CByteBuffer bytes;
    {
        CWriter writer(new CMemoryFile(&bytes, true, CFile::MODE_TEXT, false), true);
        province.WriteFields(writer);
    }
    return std::string(reinterpret_cast<const char*>(bytes.GetData()), bytes.GetSize());
}

void Load(CProvince& province, const CByteBuffer& bytes) {
    CParser* parser = TextParser(bytes);
    province.Read(*parser);
    delete parser;
}

// The values as read: none below 0. A block read with errors is not finished (no PostRead), so the
// garrison meets its fort level only at the next rebuild of the sum.
void CheckReadValues(const CProvince& province) {
    Check(province.GetStoredRevoltRisk() >= CFixedPoint());
    Check(province.GetBaseTax() >= CFixedPoint());
    Check(province.GetGarrison() >= CFixedPoint());
    Check(province.GetCulture() != nullptr);
}

// The values after a step of the province: as read, and the garrison within the fort level.
void CheckRanges(const CProvince& province) {
    CheckReadValues(province);
    Check(province.GetGarrison() <= CFixedPoint(province.GetFortLevel()) || province.GetFortLevel() < 0);
}

// After a refresh every kind of the levy lies in [0, its maximum], and no maximum is negative.
void CheckLevy(const CProvince& province) {
    const CSettlementLevy& levy = province.GetCastle().GetLevy();
    for (int32_t kind = 0; kind < 3; ++kind) {
        Check(levy.GetMaximum(kind) >= CFixedPoint());
        Check(levy.GetCurrent(kind) >= CFixedPoint());
        Check(levy.GetCurrent(kind) <= levy.GetMaximum(kind));
    }
    Check(!levy.IsRaised());
    Check(province.GetBattleGarrison() >= province.GetGarrison());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    SetLogSink(nullptr);
    CTokenRegistry::EnsureBuilt();
    CModifierType::CreateAll();
    CParser* modifiers =
        TextParser(Bytes("province_base_values = { garrison_growth = 0.1 }\n"
                         "land_province = { fort_level = 2 }\n"
                         "revolt_risk = { tax_income = -1 }\n"
                         "keep = { fort_level = 3 }\n"
                         "unrest = { local_revolt_risk = 2 }\n"
                         "castle = { levy_size = 2 infantry_levy = 1 cavalry_levy = 0.5 artillery_levy = 0.3 "
                         "levy_reinforce_speed = 0.2 }\n"
                         "city = { levy_size = -3 tax_income = 2 }\n"));
    CStaticModifierManager::GetInstance()->Read(*modifiers);
    delete modifiers;
    CParser* cultures = TextParser(Bytes("isles = { kaizoku = { } yamabito = { } }\n"));
    CCultureDatabase::GetInstance()->Read(*cultures);
    delete cultures;
    CParser* buildings =
        TextParser(Bytes("castle = {\n infantry = ashigaru cavalry = horse\n"
                         " walls = { build_time = 100 fort_level = 1 }\n"
                         " keep = { build_time = 200 prerequisites = { walls } levy_size = 1 }\n"
                         " ranch = { build_time = 50 not_if_x_exists = { yard } cavalry_levy = 0.5 }\n"
                         " yard = { build_time = 50 not_if_x_exists = { ranch } levy_size = -4 }\n}\n"
                         "temple = { shrine = { faction = shinto local_revolt_risk = -1 } }\n"
                         "trade_post = { warehouse = { tax_income = 0.5 } }\n"));
    CBuildingDatabase::GetInstance()->Read(*buildings);
    delete buildings;
    NDefines::NMilitary::TROOPAMOUNT_PER_LEVY_SIZE = CFixedPoint(1);
    NDefines::NMilitary::BASE_LEVY_INF_REINFORCE = CFixedPoint::FromRaw(100);
    NDefines::NMilitary::BASE_LEVY_CAV_REINFORCE = CFixedPoint::FromRaw(50);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer bytes(std::vector<uint8_t>(data, data + size));
    CProvince province(3);
    Load(province, bytes);
    CheckReadValues(province);
    province.DailyUpdate(TODAY);
    CheckRanges(province);
    CheckLevy(province);
    province.AddGarrison(CFixedPoint(-3));
    province.MonthlyUpdate();
    CheckRanges(province);
    CheckLevy(province);
    (void)province.GetRevoltRiskTooltip();
    (void)province.GetSupplyTooltip(CProvince::GetSupplyFactor(false, true, false));
    (void)province.GetModifiedTaxIncome();

    // What the province writes reads back to the same text (dates before year 0 aside).
    const std::string text = Save(province);
    if (HasDateBeforeYearZero(text)) return 0;
    CProvince copy(3);
    Load(copy, Bytes(text));
    copy.DailyUpdate(TODAY);
    province.DailyUpdate(TODAY);
    Check(Save(copy) == Save(province));
    return 0;
}
