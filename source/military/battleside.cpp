// CBattleSide: the battle side's armies and regiments in its line, and its save block.
#include "source/military/battleside.h"

#include <cstdlib>
#include <string>

#include "brennagardlib/core/id.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/military/combat.h"
#include "source/military/subunit.h"
#include "source/military/subunittype.h"
#include "source/military/unit.h"

namespace {

// Writes a row as a block of position = regiment id entries, one per occupied position.
void WriteRow(CWriter& writer, int keyId, CSubUnit* const* row) {
    writer.WriteKey(keyId);
    writer.BeginBlock();
    for (int32_t position = 0; position < CBattleSide::ROW_SLOTS; ++position) {
        // Empty slots leave no entry, so every entry carries its own position as the key. A row
        // with regiments at 3 and 16 alone gives two entries, and ReadRow puts each back by its
        // number.
        if (!row[position]) continue;
        writer.WriteIndent();
        // The key is a plain number and not a keyword id, so the statement is put together token
        // by token instead of through WriteKey.
        writer.WriteToken(CToken(position));
        writer.WriteToken(CToken(TOKEN_EQUALS, "=", 1));
        writer.WriteIdBlock(row[position]->GetId());
    }
    writer.EndBlock();
}

// Logs a saved line entry that is skipped.
void LogSkippedEntry(const CParser& parser, const std::string& what) {
    // This writes the log line and nothing else. A caller that has not read the entry's value yet
    // must still skip it, as ReadRow does for a malformed entry or a bad position.
    Log("battleside", __LINE__, LOGCAT_ERROR)
        << what << " in the battle line of a combat in file " << parser.GetFileName() << " : "
        << parser.GetLineNumber() << ", skipped" << std::endl;
}

}  // namespace

CBattleSide::CBattleSide(CCombat* combat, std::weak_ptr<CCombat> holder, bool attacker)
    : CCombatSide(combat, std::move(holder), attacker) {}

CBattleSide::~CBattleSide() = default;

bool CBattleSide::IsInLandBattle() const {
    // A side without a combat counts as fighting a land battle. The record registration below
    // builds such a side, so the null test has to come before the type is asked.
    return !m_combat || m_combat->GetType() == CCombat::TYPE_LAND_BATTLE;
}

CSubUnit* CBattleSide::GetFront(int32_t position) const {
    return position >= 0 && position < ROW_SLOTS ? m_front[position] : nullptr;
}

CSubUnit* CBattleSide::GetBack(int32_t position) const {
    return position >= 0 && position < ROW_SLOTS ? m_back[position] : nullptr;
}

// The slot is overwritten as it is: the regiment is not taken out of any other slot or list, and
// the one that stood here is not moved elsewhere. A caller that moves a regiment must clear its
// old place itself, or it stands in the line twice.
void CBattleSide::SetFront(int32_t position, CSubUnit* regiment) {
    if (position >= 0 && position < ROW_SLOTS) m_front[position] = regiment;
}

void CBattleSide::SetBack(int32_t position, CSubUnit* regiment) {
    if (position >= 0 && position < ROW_SLOTS) m_back[position] = regiment;
}

// ---- Armies ----

void CBattleSide::ReleaseAll() {
    // The loop cuts the links from the armies to the battle and the siege; it does not clear the
    // rows, the reserves or the retreated list.
    for (CUnit* unit : m_units) {
        unit->ClearCombat();
        unit->ClearSiege();
    }
}

void CBattleSide::AddUnit(CUnit* unit) {
    // An army already on the side must be turned away before anything is added, or its men would
    // count twice in the men at start.
    if (!unit || m_units.Contains(unit)) return;
    CCombatSide::AddUnit(unit);
    // Both tests matter. A side not yet deployed gets no reserves here, and outside a running game
    // the reserves can come from the save block, entry by entry.
    const bool late = m_state != NOT_DEPLOYED && IsGameRunning();
    for (CSubUnit* regiment : unit->GetRegiments()) {
        // Men are the regiment's maximum scaled by its strength: a maximum of 1000 at strength 0.5
        // adds 500 under the category of its type.
        AddMenAtStart(regiment->GetType()->GetCategory(), regiment->GetMaxTroops() * regiment->GetStrength());
        if (late && !m_reserves.Contains(regiment)) m_reserves.AddTail(regiment);
    }
}

void CBattleSide::RemoveUnit(CUnit* unit, bool flag) {
    CCombatSide::RemoveUnit(unit, flag);
    if (!unit) return;
    // Regiments are matched by the army they belong to now, so they must still exist and still be
    // assigned to this army when it is removed. One moved to another army beforehand would keep
    // its slot.
    auto ofUnit = [unit](const CSubUnit* regiment) { return regiment && regiment->GetUnit() == unit; };
    for (int32_t position = 0; position < ROW_SLOTS; ++position) {
        if (ofUnit(m_front[position])) m_front[position] = nullptr;
        if (ofUnit(m_back[position])) m_back[position] = nullptr;
    }
    for (CList<CSubUnit*>* list : {&m_reserves, &m_retreated}) {
        for (CSubUnit* regiment : list->Walk()) {
            if (ofUnit(regiment)) list->Remove(regiment);
        }
    }
}

void CBattleSide::ForgetRegiment(CSubUnit* regiment) {
    if (!regiment) return;
    for (int32_t position = 0; position < ROW_SLOTS; ++position) {
        if (m_front[position] == regiment) m_front[position] = nullptr;
        if (m_back[position] == regiment) m_back[position] = nullptr;
    }
    // Remove reports whether it took an entry out, so the loop runs until none is left. Unlike
    // RemoveRegiment, this method must leave no pointer to the regiment anywhere in the line.
    while (m_reserves.Remove(regiment)) {
    }
    while (m_retreated.Remove(regiment)) {
    }
}

void CBattleSide::RemoveRegiment(CSubUnit* regiment) {
    if (!regiment) return;
    // The whole front is searched before the back, and the first hit ends the method. A regiment
    // standing at front 20 and back 5 would lose front 20 and keep back 5.
    for (CSubUnit** row : {m_front, m_back}) {
        for (int32_t position = 0; position < ROW_SLOTS; ++position) {
            if (row[position] == regiment) {
                row[position] = nullptr;
                return;
            }
        }
    }
    if (m_reserves.Remove(regiment)) return;
    m_retreated.Remove(regiment);
}

// The regiment must not be null, because an empty slot would compare equal to it and give true.
bool CBattleSide::HoldsRegiment(const CSubUnit* regiment) const {
    for (int32_t position = 0; position < ROW_SLOTS; ++position) {
        if (m_front[position] == regiment || m_back[position] == regiment) return true;
    }
    CSubUnit* key = const_cast<CSubUnit*>(regiment);
    return m_reserves.Contains(key) || m_retreated.Contains(key);
}

// The test goes by the side's army list, so an army must have joined the side before the saved
// entries of its regiments are read; otherwise they are refused.
bool CBattleSide::CarriesRegiment(const CSubUnit* regiment) const {
    for (const CUnit* unit : m_units) {
        if (regiment->GetUnit() == unit) return true;
    }
    return false;
}

// ---- Save block ----

CSubUnit* CBattleSide::ReadRegimentEntry(CParser& parser) const {
    CId id;
    if (!parser.ReadId(id)) return nullptr;
    // The cast gives null both for an id that finds nothing and for one that names another kind of
    // object, so one test covers both.
    CSubUnit* regiment = dynamic_cast<CSubUnit*>(FindById(id));
    const std::string number = std::to_string(id.GetId());
    if (!regiment) {
        LogSkippedEntry(parser, "Unknown regiment " + number);
        return nullptr;
    }
    // A regiment of an army that is not on this side would fight for it without being at risk.
    if (!CarriesRegiment(regiment)) {
        LogSkippedEntry(parser, "Regiment " + number + " of no army of the side");
        return nullptr;
    }
    // Only places filled so far are seen, so the first entry in the file wins: a regiment read at
    // front 16 is refused when it turns up again under the reserves.
    if (HoldsRegiment(regiment)) {
        LogSkippedEntry(parser, "Regiment " + number + " placed twice");
        return nullptr;
    }
    return regiment;
}

void CBattleSide::ReadRow(CParser& parser, CSubUnit** row) {
    while (!parser.AtBlockEnd()) {
        parser.Next();
        const std::string key = parser.GetKeyText();
        char* end = nullptr;
        const long position = std::strtol(key.c_str(), &end, 10);
        // The whole key must be digits as strtol reads them: "16" passes, while "16a" stops at the
        // letter and fails. The empty key needs its own test, since strtol would stop at its end
        // and return 0, a valid position.
        const bool numeric = !key.empty() && end && *end == '\0';
        if (!parser.IsValueBlock()) {
            LogSkippedEntry(parser, "Malformed entry " + key);
            parser.SkipValue();
            continue;
        }
        // This must come before the row is indexed. A key of 31 is refused although the row has 32
        // slots, and a number too large for strtol comes back as the largest long and is refused
        // too.
        if (!numeric || position < 0 || position > LAST_POSITION) {
            LogSkippedEntry(parser, "Position " + key + " outside 0.." + std::to_string(LAST_POSITION));
            parser.SkipValue();
            continue;
        }
        CSubUnit* regiment = ReadRegimentEntry(parser);
        if (!regiment) continue;
        // The earlier regiment keeps the position. The later one has been given no place, so
        // another entry further on may still put it in the line.
        if (row[position]) {
            LogSkippedEntry(parser, "Position " + key + " taken twice");
            continue;
        }
        row[position] = regiment;
    }
    parser.ConsumeBlockEnd();
}

namespace {

// The constructor takes arguments, so the record is made by a lambda: no combat, an empty holder
// and the attacking side.
const CRecordRegistration BATTLE_SIDE_RECORD({"battle side", &CBattleSide::Table,
                                              []() -> std::unique_ptr<CPersistent> {
                                                  return std::make_unique<CBattleSide>(
                                                      nullptr, std::weak_ptr<CCombat>(), true);
                                              }});

}  // namespace

SRecordTable CBattleSide::Table() {
    typedef CBattleSide T;
    // The front or back row under its key: a block of position = regiment id entries, one per occupied
    // position.
    struct SRowHandlers {
        static void Read(CParser& p, CBattleSide& r) {
            T& side = r;
            // Every key but front means the back row, which holds because the table gives these
            // handlers to the front and back keys alone.
            side.ReadRow(p, p.GetKeyId() == TOKEN_FRONT ? side.m_front : side.m_back);
        }
        static void Write(CWriter& w, int key, const CBattleSide& r) {
            const T& side = r;
            WriteRow(w, key, key == TOKEN_FRONT ? side.m_front : side.m_back);
        }
    };
    static constexpr SRecordHandlers ROW = RecordHandlers<SRowHandlers>();
    // The reserves or the regiments retreated under its key: an id block each. The key is taken first:
    // reading the id block moves the parser on to its inner statements.
    struct SListHandlers {
        static void Read(CParser& p, CBattleSide& r) {
            T& side = r;
            const bool reserves = p.GetKeyId() == TOKEN_RESERVES;
            CSubUnit* regiment = side.ReadRegimentEntry(p);
            // Each statement carries one regiment. Three reserves are saved as three statements,
            // and adding at the tail restores their order.
            if (regiment) (reserves ? side.m_reserves : side.m_retreated).AddTail(regiment);
        }
        static void Write(CWriter& w, int key, const CBattleSide& r) {
            const T& side = r;
            for (const CSubUnit* regiment : key == TOKEN_RESERVES ? side.m_reserves : side.m_retreated)
                w.WriteId(key, regiment->GetId());
        }
    };
    static constexpr SRecordHandlers LIST = RecordHandlers<SListHandlers>();
    struct SStateField {
        static void Read(CParser& p, CBattleSide& r) {
            int32_t state = 0;
            if (!p.ReadInt(state)) return;
            // States 0 to 2 pass. A saved 3 leaves the state as it was, which is NOT_DEPLOYED on a
            // fresh side.
            if (state < NOT_DEPLOYED || state > ARQUEBUSIERS_WITHDRAWN) {
                LogSkippedEntry(p, "State " + std::to_string(state));
                return;
            }
            r.m_state = state;
        }
        static void Write(CWriter& w, int key, const CBattleSide& r) { w.WriteInt(key, r.m_state); }
        static void Fill(CBattleSide& r, const CId&) { r.m_state = ARQUEBUSIERS_WITHDRAWN; }
    };
    static constexpr SRecordField FIELDS[] = {
        RecordCustom(TOKEN_FRONT, RECORD_FORM_BLOCK, ROW),
        RecordCustom(TOKEN_BACK, RECORD_FORM_BLOCK, ROW),
        RecordCustom(TOKEN_RESERVES, RECORD_FORM_BLOCK, LIST),
        RecordCustom(TOKEN_RETREAT, RECORD_FORM_BLOCK, LIST),
        // A state outside the deployment states is logged and skipped.
        RecordCustom<SStateField>(TOKEN_STATE, RECORD_FORM_VALUE),
    };
    return RecordTable(FIELDS);
}

void CBattleSide::WriteFields(CWriter& writer) const {
    CCombatSide::WriteFields(writer);
    WriteRecordFields(writer, *this, Table());
}

void CBattleSide::ReadField(CParser& parser, int keyId) {
    // The side's own table is asked first, and only a key it does not take goes on to the base.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CBattleSide>()))
        CCombatSide::ReadField(parser, keyId);
}
