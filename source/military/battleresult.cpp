// CBattleResult: the record of one fought battle and its block.
#include "source/military/battleresult.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/token.h"
#include "brennagardlib/script/writer.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

CBattleResult::CBattleResult() = default;

CBattleResult::~CBattleResult() = default;

namespace {

const CBattleResult& Self(const CPersistent& record) { return static_cast<const CBattleResult&>(record); }

const CRecordRegistration BATTLE_RESULT_RECORD({"battle result", &CBattleResult::Table,
                                                &MakeRecord<CBattleResult>});

}  // namespace

SRecordTable CBattleResult::Table() {
    typedef CBattleResult R;
    struct SLocationField {
        static void Read(CParser& p, CBattleResult& r) { r.ReadLocation(p); }
        static void Write(CWriter& w, int key, const CBattleResult& r) { w.WriteInt(key, r.m_location); }
        static void Fill(CBattleResult& r, const CId&) { r.m_location = 17; }
    };
    struct SResultField {
        static void Read(CParser& p, CBattleResult& r) {
            const CToken& value = p.GetValueToken();
            bool won = false;
            won = value.GetType() == TOKEN_WIN || (value.ToBool(won) && won);
            r.m_result = won;
        }
        static void Write(CWriter& w, int key, const CBattleResult& r) { w.WriteBool(key, r.m_result); }
        static void Fill(CBattleResult& r, const CId&) { r.m_result = true; }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordField<&R::m_name>(TOKEN_NAME, &WhenSet<&R::m_name>),
        RecordCustom<SLocationField>(TOKEN_LOCATION, RECORD_FORM_VALUE,
                                     [](const CPersistent& r) { return Self(r).m_location > 0; }),
        // Won by the attacker: "yes" or "win". Mended: the yes of a binary save, which is no keyword
        // there, read as lost, so a loaded binary save turned the attacker's victories into defeats.
        RecordCustom<SResultField>(TOKEN_RESULT, RECORD_FORM_VALUE),
        RecordObject<&R::m_attacker>(TOKEN_ATTACKER),
        RecordObject<&R::m_defender>(TOKEN_DEFENDER),
    };
    return RecordTable(FIELDS);
}

void CBattleResult::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CBattleResult::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CBattleResult>())) LogUnknownBattleKey(parser);
}

void CBattleResult::ReadLocation(CParser& parser) {
    int32_t id = 0;
    if (!parser.ReadInt(id)) return;
    // A world that knows its provinces checks the id; without one (history files read alone) the id is
    // kept as written.
    const CWorldContext* world = GetWorldContext();
    if (id > 0 && world && world->GetLandProvinceCount() > 0 && !FindWorldProvince(id)) {
        Log("battleresult", __LINE__, LOGCAT_ERROR)
            << "Unknown province " << id << " of a battle result in file " << parser.GetFileName() << " : "
            << parser.GetLineNumber() << std::endl;
        m_location = 0;
        return;
    }
    m_location = id;
}

void CBattleResult::SetLocation(const CProvince* province) { m_location = province ? province->GetId() : 0; }

void CBattleResult::SwapSides() {
    m_attacker.Swap(m_defender);
    m_result = !m_result;
}
