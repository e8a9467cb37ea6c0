// The technology table's lookups and CTechnology: levels, their modifier sum and the save form.
#include "source/map/technology.h"

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

// Holds the technology table and the records that store a level per technology and sum the
// matching modifier sets. Both sides use the running index: GetTechnology turns it into a group
// and position, and a record uses it to index its levels. A record takes its size from the table
// when it is constructed, so the table has to be set first. SetLevel and the reading of a save
// change levels and mark the record dirty; the sum follows at the next Recompute.
std::vector<STechnologyGroup>& Groups() {
    static std::vector<STechnologyGroup> groups;
    return groups;
}

// One shared object that lasts for the program, so GetTechnologyModifier can return a reference
// even when there is no set.
const CModifier& EmptyModifier() {
    static const CModifier empty;
    return empty;
}

const CRecordRegistration TECHNOLOGY_RECORD({"technology", &CTechnology::Table, &MakeRecord<CTechnology>});

}  // namespace

// Pointers and references that the lookups gave into the old table are invalid after this.
void SetTechnologyTable(std::vector<STechnologyGroup> groups) { Groups() = std::move(groups); }

int32_t GetTechnologyGroupCount() { return static_cast<int32_t>(Groups().size()); }

int32_t GetTechnologyCount() {
    int32_t count = 0;
    for (const STechnologyGroup& group : Groups()) count += static_cast<int32_t>(group.m_technologies.size());
    return count;
}

const STechnologyGroup* GetTechnologyGroup(int32_t i) {
    const std::vector<STechnologyGroup>& groups = Groups();
    // The empty table has no first group to fall back on.
    if (groups.empty()) return nullptr;
    return i >= 0 && static_cast<size_t>(i) < groups.size() ? &groups[static_cast<size_t>(i)]
                                                            : &groups.front();
}

const STechnology* GetTechnology(int32_t runningIndex) {
    if (runningIndex < 0) return nullptr;
    size_t rest = static_cast<size_t>(runningIndex);
    // Takes off the size of the groups passed until the rest falls inside one. With groups of 3
    // and 4, index 5 leaves 2, the third technology of group 1; index 7 runs past both and gives
    // null.
    for (const STechnologyGroup& group : Groups()) {
        if (rest < group.m_technologies.size()) return &group.m_technologies[rest];
        rest -= group.m_technologies.size();
    }
    return nullptr;
}

std::string GetTechnologyName(int32_t runningIndex) {
    const STechnology* const technology = GetTechnology(runningIndex);
    return technology ? technology->m_name : std::string();
}

int32_t FindTechnology(const std::string& name) {
    int32_t index = 0;
    for (const STechnologyGroup& group : Groups()) {
        for (const STechnology& technology : group.m_technologies) {
            if (technology.m_name == name) return index;
            ++index;
        }
    }
    return -1;
}

const CModifier& GetTechnologyModifier(int32_t runningIndex, uint32_t level) {
    const STechnology* const technology = GetTechnology(runningIndex);
    // The check for an empty list guards the front() below. With 3 sets, level 2 gives set 2,
    // while level 4 has no set of its own and gives set 0.
    if (!technology || level == 0 || level > MAX_TECHNOLOGY_LEVEL || technology->m_levels.empty()) {
        return EmptyModifier();
    }
    return level < technology->m_levels.size() ? technology->m_levels[level] : technology->m_levels.front();
}

CTechnology::CTechnology() {
    const size_t count = static_cast<size_t>(GetTechnologyCount());
    m_progress.assign(count, 0);
    m_levels.assign(count, 0);
    Recompute();
}

CTechnology::~CTechnology() = default;

SRecordTable CTechnology::Table() {
    typedef CTechnology T;
    // A local class of a member function has that function's access, so it can call the private
    // ReadLevels and read m_levels.
    struct SLevelField {
        static void Read(CParser& p, CTechnology& r) { r.ReadLevels(p); }
        static void Write(CWriter& w, int key, const CTechnology& r) {
            const std::vector<uint32_t>& levels = r.m_levels;
            // The change from unsigned to int loses nothing, as SetLevel lets no level above 5 in.
            w.WriteIntList(key, std::vector<int>(levels.begin(), levels.end()));
        }
        // Without technologies this does nothing: SetLevel refuses index 0.
        static void Fill(CTechnology& r, const CId&) { r.SetLevel(0, 2); }
    };
    static constexpr SRecordField FIELDS[] = {
        // The levels in table order, one number a technology.
        RecordCustom<SLevelField>(
            TOKEN_LEVEL, RECORD_FORM_BLOCK,
            [](const CPersistent& r) { return !static_cast<const T&>(r).m_levels.empty(); }),
    };
    return RecordTable(FIELDS);
}

void CTechnology::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CTechnology::ReadField(CParser& parser, int keyId) {
    if (!ReadRecordField(parser, keyId, *this, Table())) CPersistent::ReadField(parser, keyId);
}

void CTechnology::PostRead() {}

void CTechnology::ReadLevels(CParser& parser) {
    size_t k = 0;
    while (parser.NextListValue()) {
        // The place is counted before the value is read, so a bad value uses up its own place and
        // later ones do not shift: { 1 x 3 } sets levels 0 and 2 and leaves level 1 as it was. A
        // list that is too short leaves the remaining levels unchanged.
        const size_t index = k++;
        uint32_t level = 0;
        if (!parser.ReadUnsigned(level)) continue;
        // A save from a larger table carries levels this record has no place for.
        if (index >= m_levels.size()) continue;
        if (level > MAX_TECHNOLOGY_LEVEL) {
            parser.ReportMalformed();
            continue;
        }
        SetLevel(static_cast<int32_t>(index), level);
    }
}

void CTechnology::Recompute() {
    m_modifier.Clear();
    // After the table was replaced by one of another size, the indexes no longer fit this record.
    // The sum then stays empty, and the dirty flag is still cleared.
    if (m_levels.size() == static_cast<size_t>(GetTechnologyCount())) {
        for (size_t i = 0; i < m_levels.size(); ++i) {
            if (m_levels[i] != 0) m_modifier.Add(GetTechnologyModifier(static_cast<int32_t>(i), m_levels[i]));
        }
    }
    m_dirty = false;
}

uint32_t CTechnology::GetLevel(int32_t i) const {
    return i >= 0 && static_cast<size_t>(i) < m_levels.size() ? m_levels[static_cast<size_t>(i)] : 0;
}

void CTechnology::SetLevel(int32_t i, uint32_t level) {
    // Bad input is dropped without a report, so ReadLevels checks the range itself first in order
    // to report it.
    if (i < 0 || static_cast<size_t>(i) >= m_levels.size() || level > MAX_TECHNOLOGY_LEVEL) return;
    m_levels[static_cast<size_t>(i)] = level;
    // The modifier keeps its old sum until Recompute. Storing the level already held sets the flag
    // as well.
    m_dirty = true;
}
