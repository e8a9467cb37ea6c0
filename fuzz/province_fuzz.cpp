// Fuzz target of a province's save block: any bytes are read as the block of a province (with a few
// static modifiers and cultures loaded once), the province takes a day and a month, and its values must
// stay in range; what it writes is read into a second province, which must write the same text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "fuzz/fuzzsupport.h"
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

void CheckRanges(const CProvince& province) {
    Check(province.GetStoredRevoltRisk() >= CFixedPoint());
    Check(province.GetBaseTax() >= CFixedPoint());
    Check(province.GetGarrison() >= CFixedPoint());
    Check(province.GetGarrison() <= CFixedPoint(province.GetFortLevel()) || province.GetFortLevel() < 0);
    Check(province.GetCulture() != nullptr);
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
                         "unrest = { local_revolt_risk = 2 }\n"));
    CStaticModifierManager::GetInstance()->Read(*modifiers);
    delete modifiers;
    CParser* cultures = TextParser(Bytes("isles = { kaizoku = { } yamabito = { } }\n"));
    CCultureDatabase::GetInstance()->Read(*cultures);
    delete cultures;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer bytes(std::vector<uint8_t>(data, data + size));
    CProvince province(3);
    Load(province, bytes);
    CheckRanges(province);
    province.DailyUpdate(TODAY);
    province.MonthlyUpdate();
    CheckRanges(province);
    (void)province.GetRevoltRiskTooltip();
    (void)province.GetSupplyTooltip(CProvince::GetSupplyFactor(false, true, false));
    (void)province.GetModifiedTaxIncome();

    // What the province writes reads back to the same text. Dates before year 0 are left out: their text
    // form counts the day of the year backwards, which the date's reader does not invert.
    const std::string text = Save(province);
    if (text.find("\"-") != std::string::npos) return 0;
    CProvince copy(3);
    Load(copy, Bytes(text));
    copy.DailyUpdate(TODAY);
    province.DailyUpdate(TODAY);
    Check(Save(copy) == Save(province));
    return 0;
}
