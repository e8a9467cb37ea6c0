// CPregnancy: the record, its save form and the birth.
#include "source/characters/pregnancy.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/writer.h"
#include "brennagardlib/session/chronicle.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"
#include "source/world/worldcontext.h"

namespace {

// A parent read from a save: the null character's id (what a parent who is none is written as) stands for
// none and is no reference to resolve (it was logged as a dangling one); any other id waits for the link
// pass as a pending reference.
void ReadParent(CParser& parser, CCharacter** slot) {
    const int keyId = parser.GetKeyId();
    SReadId id;
    parser.ReadId(id);
    if (id.m_id == GetNullCharacter()->GetId()) {
        *slot = GetNullCharacter();
        return;
    }
    AddPendingCharacterReference(slot, id, keyId, nullptr, nullptr);
}

// A parent: a pending reference, written as the null character when he is none.
template <auto Member>
constexpr SRecordHandlers ParentHandlers() {
    struct SParentHandlers {
        static void Read(CParser& p, CPregnancy& r) { ReadParent(p, &(r.*Member)); }
        static void Write(CWriter& w, int key, const CPregnancy& r) {
            const CCharacter* parent = r.*Member;
            w.WriteId(key, (parent ? parent : GetNullCharacter())->GetId());
        }
    };
    return RecordHandlers<SParentHandlers>();
}

CCharacter* ValidOrNull(CCharacter* character) {
    return character && character->IsValid() ? character : nullptr;
}

}  // namespace

CPregnancy::CPregnancy() : m_mother(GetNullCharacter()), m_father(GetNullCharacter()), m_bastard(false) {}

CPregnancy::CPregnancy(CCharacter* mother, CCharacter* father, CDate date, bool bastard)
    : m_mother(mother ? mother : GetNullCharacter()),
      m_father(father ? father : GetNullCharacter()),
      m_date(date),
      m_bastard(bastard) {}

SRecordTable CPregnancy::Table() {
    typedef CPregnancy P;
    static constexpr SRecordField FIELDS[] = {
        RecordCustom(TOKEN_MOTHER, RECORD_FORM_BLOCK, ParentHandlers<&P::m_mother>()),
        RecordCustom(TOKEN_FATHER, RECORD_FORM_BLOCK, ParentHandlers<&P::m_father>()),
        RecordField<&P::m_date>(TOKEN_DATE),
        RecordField<&P::m_bastard>(TOKEN_IS_BASTARD, &WhenSet<&P::m_bastard>),
    };
    return RecordTable(FIELDS);
}

void CPregnancy::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CPregnancy::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CPregnancy>()))
        CPersistent::ReadField(parser, keyId);
}

CCharacter* CPregnancy::Deliver(CCharacterManager& manager) const {
    CCharacter* mother = ValidOrNull(m_mother);
    CCharacter* father = ValidOrNull(m_father);
    CountInChronicle(CChronicle::BIRTHS);
    CCharacter* child = new CCharacter();
    child->CreateId(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(manager.NewId())));
    child->SetMother(mother ? mother : GetNullCharacter());
    child->SetFather(father ? father : GetNullCharacter());
    child->InitNewborn(m_bastard);
    manager.AddLiving(child);
    if (mother) mother->AddChild(child);
    if (father) father->AddChild(child);
    return child;
}
