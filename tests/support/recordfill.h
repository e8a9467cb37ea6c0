// Test helper: every field of a record's field table set to a value no constructor gives it, for the
// registry-wide round trips of commands and save records.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/fixedpoint.h"
#include "brennagardlib/core/gregoriandate.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/core/objectref.h"
#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/recordfield.h"

namespace recordfill {

// A number of the field's range that differs from 0 (the field's own default), else `wanted`.
inline int64_t InRange(const SRecordField& field, int64_t wanted) {
    if (!field.HasRange() || (wanted >= field.low && wanted <= field.high)) return wanted;
    return field.high != 0 ? field.high : field.low;
}

}  // namespace recordfill

// Sets every field but nested records (their keys are their own type's business: they are written as
// they are) to a value of its own, custom fields through their fill handler; references name
// `reference`. Answers the keys that must then be written.
inline std::set<int32_t> FillRecordFields(CPersistent& record, const SRecordTable& table,
                                          const CId& reference) {
    std::set<int32_t> written;
    for (size_t i = 0; i < table.count; ++i) {
        const SRecordField& field = table.fields[i];
        void* address = field.address ? field.address(record) : nullptr;
        const int32_t n = static_cast<int32_t>(i);
        switch (field.kind) {
            case RECORD_FIELD_INT:
                *static_cast<int32_t*>(address) =
                    static_cast<int32_t>(recordfill::InRange(field, -12345 - n));
                break;
            case RECORD_FIELD_BOOL:
                *static_cast<bool*>(address) = !*static_cast<bool*>(address);
                break;
            case RECORD_FIELD_STRING:
                *static_cast<std::string*>(address) = "text " + std::to_string(n) + ", \xA7Y";
                break;
            case RECORD_FIELD_DATE:
                *static_cast<CDate*>(address) = CDate("1582.6." + std::to_string(10 + n));
                break;
            case RECORD_FIELD_DATE_HOURS:
                *static_cast<CDate*>(address) = CDate(CDate("1601.2.3").GetRaw() + 5 + n);
                break;
            case RECORD_FIELD_REFERENCE:
                static_cast<CNamedObjectRef*>(address)->SetId(reference);
                break;
            case RECORD_FIELD_INT_LIST: {
                std::vector<int32_t> values = {7, -8, std::numeric_limits<int32_t>::max(),
                                               std::numeric_limits<int32_t>::min()};
                for (int32_t& value : values) value = static_cast<int32_t>(recordfill::InRange(field, value));
                *static_cast<std::vector<int32_t>*>(address) = values;
                break;
            }
            case RECORD_FIELD_INT_EACH: {
                std::vector<int32_t> values = {9, -10, std::numeric_limits<int32_t>::max()};
                for (int32_t& value : values) value = static_cast<int32_t>(recordfill::InRange(field, value));
                *static_cast<std::vector<int32_t>*>(address) = values;
                break;
            }
            case RECORD_FIELD_REFERENCE_LIST: {
                auto& references = *static_cast<std::vector<CNamedObjectRef>*>(address);
                references.assign(2, CNamedObjectRef());
                references[0].SetId(reference);
                references[1].SetId(
                    CId(reference.GetType(), reference.GetId() + 1 + static_cast<uint32_t>(n)));
                break;
            }
            case RECORD_FIELD_RECORD:
                break;
            case RECORD_FIELD_CUSTOM:
                if (field.handlers.fill) field.handlers.fill(record, reference);
                break;
            case RECORD_FIELD_BYTES: {
                // Longer than one quoted piece of a long string.
                std::vector<uint8_t> bytes(300);
                for (size_t b = 0; b < bytes.size(); ++b) bytes[b] = static_cast<uint8_t>(b * 37 + n);
                *static_cast<std::optional<CByteBuffer>*>(address) = CByteBuffer(bytes);
                break;
            }
            case RECORD_FIELD_UNSIGNED:
                *static_cast<uint32_t*>(address) =
                    static_cast<uint32_t>(recordfill::InRange(field, 4000000001LL + n));
                break;
            case RECORD_FIELD_USHORT:
                *static_cast<uint16_t*>(address) =
                    static_cast<uint16_t>(recordfill::InRange(field, 65000 + n));
                break;
            case RECORD_FIELD_FLOAT:
                // A fraction the text form writes exactly.
                *static_cast<float*>(address) = static_cast<float>(recordfill::InRange(field, 37 + n)) +
                                                (field.HasRange() ? 0.0f : 0.25f);
                break;
            case RECORD_FIELD_FIXED_POINT:
                // Above 0: a value written only when positive is written.
                *static_cast<CFixedPoint*>(address) =
                    CFixedPoint::FromRaw(static_cast<int32_t>(recordfill::InRange(field, 12345 + n)));
                break;
        }
        // A custom field without a fill handler keeps what a fresh record has.
        const bool writes =
            field.kind != RECORD_FIELD_CUSTOM || (field.handlers.write && field.handlers.fill);
        if (writes && (!field.writtenWhen || field.writtenWhen(record))) written.insert(field.key);
    }
    return written;
}
