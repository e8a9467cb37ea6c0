// CAIRecordView: the installed reader of the AI records, the reader of the characters' own records, and the
// empty answers while none is installed.
#include "source/interactions/airecordview.h"

#include "source/characters/character.h"
#include "source/characters/characteraidata.h"

namespace {

// Reads each character's own record.
class CCharacterRecordReader : public CAIRecordView::IReader {
public:
    // The methods of this reader use the owner without a null test; the static methods of
    // CAIRecordView make that test before they call it.
    bool IsBuilt(const CCharacter* owner) const override { return owner->GetAIData().IsInitialized(); }
    std::vector<CAIRecordView::STitleEntry> GetWarTargets(const CCharacter* owner) const override {
        // The entries are copied in the record's own order, so a caller may change the list it
        // gets without touching the record.
        std::vector<CAIRecordView::STitleEntry> entries;
        for (const auto& entry : owner->GetAIData().GetWarTargets().GetEntries())
            entries.push_back({entry.m_key, entry.m_value});
        return entries;
    }
    bool GetFirstWarTarget(const CCharacter* owner, CAIRecordView::STitleEntry& first) const override {
        // Bound by reference and read in place, which is what spares the copy that the default
        // version in IReader makes. When the list is empty, `first` is left as the caller passed
        // it.
        const auto& entries = owner->GetAIData().GetWarTargets().GetEntries();
        if (entries.empty()) return false;
        first = {entries.front().m_key, entries.front().m_value};
        return true;
    }
    std::vector<CAIRecordView::SCharacterEntry> GetThreats(const CCharacter* owner) const override {
        std::vector<CAIRecordView::SCharacterEntry> entries;
        for (const auto& entry : owner->GetAIData().GetThreats())
            entries.push_back({entry.m_key, entry.m_value});
        return entries;
    }
    int32_t GetWarTargetValue(const CCharacter* owner, const CLandedTitle* title) const override {
        return owner->GetAIData().GetWarTargetValue(title);
    }
    int32_t GetThreatValue(const CCharacter* owner, const CCharacter* other) const override {
        return owner->GetAIData().GetThreatValue(other);
    }
    int32_t GetClanThreatValue(const CCharacter* owner, const CCharacter* other) const override {
        return owner->GetAIData().GetClanThreatValue(other);
    }
    int32_t GetAllyValue(const CCharacter* owner, const CCharacter* other) const override {
        return owner->GetAIData().GetAllyValue(other);
    }
    int32_t GetFriendValue(const CCharacter* owner, const CCharacter* other) const override {
        return owner->GetAIData().GetFriendValue(other);
    }
    int32_t GetEnemyValue(const CCharacter* owner, const CCharacter* other) const override {
        return owner->GetAIData().GetEnemyValue(other);
    }
};

const CCharacterRecordReader g_recordReader;
// Starts at the characters' own reader, so the view answers before anyone calls SetReader. It is a
// plain pointer that owns nothing.
const CAIRecordView::IReader* g_reader = &g_recordReader;

}  // namespace

// The reader must outlive its time here, since later calls go through the pointer. Null is allowed
// and turns the answers below into empty lists, zeros and false.
void CAIRecordView::SetReader(const IReader* reader) { g_reader = reader; }

// May return null. A caller that installs a reader for a while can keep this value and give it
// back to SetReader afterwards.
const CAIRecordView::IReader* CAIRecordView::GetReader() { return g_reader; }

// Returns the built-in reader whatever is installed, so that the default can be put back after
// another reader or null.
const CAIRecordView::IReader* CAIRecordView::GetCharacterRecordReader() { return &g_recordReader; }

// The order of the tests matters: the reader first, then the owner, and only then the call, so an
// installed reader is not asked about a null owner.
bool CAIRecordView::IsBuilt(const CCharacter* owner) { return g_reader && owner && g_reader->IsBuilt(owner); }

std::vector<CAIRecordView::STitleEntry> CAIRecordView::GetWarTargets(const CCharacter* owner) {
    return g_reader && owner ? g_reader->GetWarTargets(owner) : std::vector<STitleEntry>();
}

// With no reader or no owner the answer is false and `first` is not written, so callers must look
// at the result before they use it.
bool CAIRecordView::GetFirstWarTarget(const CCharacter* owner, STitleEntry& first) {
    return g_reader && owner && g_reader->GetFirstWarTarget(owner, first);
}

std::vector<CAIRecordView::SCharacterEntry> CAIRecordView::GetThreats(const CCharacter* owner) {
    return g_reader && owner ? g_reader->GetThreats(owner) : std::vector<SCharacterEntry>();
}

// The title must be given as well as the owner. A 0 that stands for a missing reader or a null
// argument looks the same as a 0 answered by the reader.
int32_t CAIRecordView::GetWarTargetValue(const CCharacter* owner, const CLandedTitle* title) {
    return g_reader && owner && title ? g_reader->GetWarTargetValue(owner, title) : 0;
}

int32_t CAIRecordView::GetThreatValue(const CCharacter* owner, const CCharacter* other) {
    return g_reader && owner && other ? g_reader->GetThreatValue(owner, other) : 0;
}

int32_t CAIRecordView::GetClanThreatValue(const CCharacter* owner, const CCharacter* other) {
    return g_reader && owner && other ? g_reader->GetClanThreatValue(owner, other) : 0;
}

int32_t CAIRecordView::GetAllyValue(const CCharacter* owner, const CCharacter* other) {
    return g_reader && owner && other ? g_reader->GetAllyValue(owner, other) : 0;
}

int32_t CAIRecordView::GetFriendValue(const CCharacter* owner, const CCharacter* other) {
    return g_reader && owner && other ? g_reader->GetFriendValue(owner, other) : 0;
}

int32_t CAIRecordView::GetEnemyValue(const CCharacter* owner, const CCharacter* other) {
    return g_reader && owner && other ? g_reader->GetEnemyValue(owner, other) : 0;
}
