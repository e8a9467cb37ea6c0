// CSubUnitType: a regiment type and its script block.
#include "source/military/subunittype.h"

#include <cstdint>
#include <memory>

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"

// Describes one kind of regiment and moves its category, maneuver and six fighting values between
// script text and memory. Reading and writing both go through the same field table, so a key added
// there serves both directions. The name and index come from the constructor and are not part of
// the block. The name also serves as the localisation key for the texts.
CSubUnitType::CSubUnitType(const std::string& name, int32_t index) : m_name(name), m_index(index) {}

CSubUnitType::~CSubUnitType() = default;

std::string CSubUnitType::GetDisplayName() const { return LocalizeKey(m_name); }

// Infantry is the fallback, so a number outside the known categories still gives a usable key.
const char* GetRegimentCategoryKey(int32_t category) {
    return category == REGIMENT_CAVALRY        ? "CAVALRY"
           : category == REGIMENT_ARQUEBUSIERS ? "ARQUEBUSIERS"
                                               : "INFANTRY";
}

const char* GetArmyKindKey(int32_t kind) { return kind == 1 ? "RETINUE" : "LEVY"; }

std::string CSubUnitType::GetCategoryName() const { return LocalizeKey(GetRegimentCategoryKey(m_category)); }

// The suffix is joined without a separator: a type named X looks up XDESCR.
std::string CSubUnitType::GetDescription() const { return LocalizeKey(m_name + "DESCR"); }

// Adds in whole numbers and converts once at the end, so stats 3, 3, 2, 1, 4 and 2 give 15.000.
CFixedPoint CSubUnitType::GetStatSum() const {
    int32_t sum = 0;
    for (int32_t stat : m_stats) sum += stat;
    return CFixedPoint(sum);
}

namespace {

const CRecordRegistration REGIMENT_TYPE_RECORD({"regiment type", &CSubUnitType::Table,
                                                []() -> std::unique_ptr<CPersistent> {
                                                    // Index 1 makes the sample a valid type, since index
                                                    // 0 is kept for the default one.
                                                    return std::make_unique<CSubUnitType>(
                                                        "record_test_regiment", 1);
                                                }});

}  // namespace

SRecordTable CSubUnitType::Table() {
    typedef CSubUnitType T;
    // The script word for REGIMENT_ARQUEBUSIERS is the artillery token, while the display key is
    // ARQUEBUSIERS. Read and Write must keep the same pairing, or a written type would come back
    // in another category.
    struct STypeField {
        static void Read(CParser& p, CSubUnitType& r) {
            const CToken& value = p.GetValueToken();
            r.m_category = value.Is(TOKEN_CAVALRY)     ? REGIMENT_CAVALRY
                           : value.Is(TOKEN_ARTILLERY) ? REGIMENT_ARQUEBUSIERS
                                                       : REGIMENT_INFANTRY;
        }
        static void Write(CWriter& w, int key, const CSubUnitType& r) {
            const int32_t category = r.m_category;
            w.WriteKeyword(key, category == REGIMENT_CAVALRY        ? TOKEN_CAVALRY
                                : category == REGIMENT_ARQUEBUSIERS ? TOKEN_ARTILLERY
                                                                    : TOKEN_INFANTRY);
        }
        // Cavalry differs from the infantry a new type starts with, so a filled record can be told
        // from an untouched one.
        static void Fill(CSubUnitType& r, const CId&) { r.m_category = REGIMENT_CAVALRY; }
    };
    // Each fighting value is capped at MAX_STAT; it has no lower bound.
    static constexpr SRecordField FIELDS[] = {
        // The category as its word; a word of no category reads as infantry.
        RecordCustom<STypeField>(TOKEN_TYPE, RECORD_FORM_VALUE),
        RecordField<&T::m_maneuver>(TOKEN_MANEUVER),
        RecordElement<&T::m_stats, 0>(TOKEN_OFFENSIVE_MORALE).Within(INT32_MIN, MAX_STAT),
        RecordElement<&T::m_stats, 1>(TOKEN_DEFENSIVE_MORALE).Within(INT32_MIN, MAX_STAT),
        RecordElement<&T::m_stats, 2>(TOKEN_OFFENSIVE_FIRE).Within(INT32_MIN, MAX_STAT),
        RecordElement<&T::m_stats, 3>(TOKEN_DEFENSIVE_FIRE).Within(INT32_MIN, MAX_STAT),
        RecordElement<&T::m_stats, 4>(TOKEN_OFFENSIVE_SHOCK).Within(INT32_MIN, MAX_STAT),
        RecordElement<&T::m_stats, 5>(TOKEN_DEFENSIVE_SHOCK).Within(INT32_MIN, MAX_STAT),
    };
    return RecordTable(FIELDS);
}

void CSubUnitType::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CSubUnitType::ReadField(CParser& parser, int keyId) {
    // A key outside the table is left to the base class.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CSubUnitType>()))
        CPersistent::ReadField(parser, keyId);
}
