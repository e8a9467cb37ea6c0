// CCasusBelli: a casus-belli record and its save block.
#include "source/military/casusbelli.h"

#include <vector>

#include "brennagardlib/core/id.h"
#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/military/casusbellitype.h"
#include "source/military/casusbellitypedatabase.h"
#include "source/titles/landedtitle.h"
#include "source/titles/titledatabase.h"

// Binds a casus-belli type to three characters, a title and a date, and moves them to and from a
// save block. A new record points at shared null objects, so the type and title can be used
// without null tests. WriteFields and ReadField both work from the rows of Table(), which pair a
// key with its handlers. Characters are stored as bare numbers, the type and title as indices, and
// reading looks the objects up again, so the databases must be filled before a record is loaded.
CCasusBelli::CCasusBelli()
    : m_type(GetNullCasusBelliType()),
      m_actor(GetNullCharacter()),
      m_recipient(GetNullCharacter()),
      m_thirdParty(GetNullCharacter()),
      m_landedTitle(GetNullLandedTitle()) {}

CCasusBelli::~CCasusBelli() = default;

CCasusBelli::CCasusBelli(const CCasusBelli& other) = default;

CCasusBelli& CCasusBelli::operator=(const CCasusBelli& other) = default;

// Null is turned into the null type because GetName and the save writer dereference m_type
// unchecked.
void CCasusBelli::SetType(CCasusBelliType* type) { m_type = type ? type : GetNullCasusBelliType(); }

namespace {

const CCasusBelli& Self(const CPersistent& record) { return static_cast<const CCasusBelli&>(record); }

const CRecordRegistration CASUS_BELLI_RECORD({"casus belli", &CCasusBelli::Table, &MakeRecord<CCasusBelli>});

// A character named by his bare number. A number that names nobody leaves the reference as it was.
template <auto Member>
void ReadCharacterNumber(CParser& parser, CPersistent& record) {
    int32_t number = 0;
    if (!parser.ReadInt(number)) return;
    // The block holds only the number, so the character kind is put back here: 42 becomes the id
    // (ID_TYPE_CHARACTER, 42). The cast wraps a negative number, -1 giving 4294967295.
    CIdHolder* object = FindById(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(number)));
    if (object) (static_cast<CCasusBelli&>(record).*Member).SetObject(object);
}
template <auto Member>
void WriteCharacterNumber(CWriter& writer, int key, const CPersistent& record) {
    // Drops the kind half of the id; ReadCharacterNumber supplies it again.
    writer.WriteInt(key, static_cast<int>((Self(record).*Member).GetId().GetId()));
}
template <auto Member>
void FillCharacter(CPersistent& record, const CId& reference) {
    (static_cast<CCasusBelli&>(record).*Member).SetObject(FindById(reference));
}
// The field is a template argument, so each party gets its own set of static functions and the
// handlers carry no state.
template <auto Member>
constexpr SRecordHandlers CharacterNumber() {
    struct SCharacterNumberHandlers {
        static void Read(CParser& parser, CPersistent& record) {
            ReadCharacterNumber<Member>(parser, record);
        }
        static void Write(CWriter& writer, int key, const CPersistent& record) {
            WriteCharacterNumber<Member>(writer, key, record);
        }
        static void Fill(CPersistent& record, const CId& reference) {
            FillCharacter<Member>(record, reference);
        }
    };
    return RecordHandlers<SCharacterNumberHandlers>();
}

}  // namespace

// The handler structs are local to this member function, which gives them access to the private
// fields.
SRecordTable CCasusBelli::Table() {
    typedef CCasusBelli C;
    struct SCasusBelliField {
        static void Read(CParser& p, CCasusBelli& r) {
            int32_t index = 0;
            // The database never answers null here: with no types registered, a saved index 5
            // gives the null type, and the next save writes that type's index, 0. A failed read
            // keeps the earlier type.
            if (p.ReadInt(index)) r.m_type = GetCasusBelliTypeDatabase()->GetType(index);
        }
        static void Write(CWriter& w, int key, const CCasusBelli& r) {
            w.WriteInt(key, r.m_type->GetIndex());
        }
    };
    struct SLandedTitleField {
        static void Read(CParser& p, CCasusBelli& r) {
            int32_t index = 0;
            if (p.ReadInt(index)) r.m_landedTitle = GetTitleDatabase()->GetLandedTitleByIndex(index);
        }
        static void Write(CWriter& w, int key, const CCasusBelli& r) {
            w.WriteInt(key, r.m_landedTitle->GetIndex());
        }
        static void Fill(CCasusBelli& r, const CId&) {
            const std::vector<CLandedTitle*>& titles = GetTitleDatabase()->GetLandedTitles();
            // Takes the last title and ignores the reference. The test is needed because back() on
            // an empty vector is undefined; the title then stays as it was.
            if (!titles.empty()) r.m_landedTitle = titles.back();
        }
    };
    static constexpr SRecordField FIELDS[] = {
        // The type by its index.
        RecordCustom<SCasusBelliField>(TOKEN_CASUS_BELLI, RECORD_FORM_VALUE),
        RecordCustom(TOKEN_ACTOR, RECORD_FORM_VALUE, CharacterNumber<&C::m_actor>()),
        RecordCustom(TOKEN_RECIPIENT, RECORD_FORM_VALUE, CharacterNumber<&C::m_recipient>()),
        RecordCustom(TOKEN_THIRDPARTY, RECORD_FORM_VALUE, CharacterNumber<&C::m_thirdParty>(),
                     [](const CPersistent& r) {
                         // Looks the character up again by id. The cast gives null both for an id
                         // that finds nothing and for an object of another kind, and the key is
                         // then left out.
                         const CCharacter* third =
                             dynamic_cast<const CCharacter*>(FindById(Self(r).m_thirdParty.GetId()));
                         return third && third->IsValid();
                     }),
        // The title by its index.
        RecordCustom<SLandedTitleField>(
            TOKEN_LANDED_TITLE, RECORD_FORM_VALUE,
            [](const CPersistent& r) { return Self(r).m_landedTitle->IsValid(); }),
        RecordField<&C::m_date>(TOKEN_DATE),
    };
    return RecordTable(FIELDS);
}

void CCasusBelli::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CCasusBelli::ReadField(CParser& parser, int keyId) {
    // A key without a row in the table falls through to the base class.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CCasusBelli>()))
        CPersistent::ReadField(parser, keyId);
}

std::string CCasusBelli::GetName() const {
    // A type without a name key, such as the null type, returns here, so no empty key is looked
    // up.
    if (m_type->GetNameKey().empty()) return std::string();
    return LocalizeKey(m_type->GetNameKey());
}
