// TDeclaredRecord: the base of a record whose read and write form are the same, both following from its
// field table.
#pragma once

#include "brennagardlib/script/persistent.h"
#include "brennagardlib/script/recordfield.h"

// A record type derives from TDeclaredRecord<itself, its base> and supplies
//     static SRecordTable Table();
// (usually RecordTable over a static constexpr array of RecordField entries). The base's statements are
// written first, then the table's fields in their order; a key of the table is read into its field and
// every other key goes to the base (CPersistent records it as "Unexpected" and skips it).
template <class Derived, class Base = CPersistent>
class TDeclaredRecord : public Base {
public:
    void WriteFields(CWriter& writer) const override {
        Base::WriteFields(writer);
        WriteRecordFields(writer, *this, Derived::Table());
    }
    void ReadField(CParser& parser, int keyId) override {
        if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<Derived>())) Base::ReadField(parser, keyId);
    }

protected:
    using Base::Base;
};
