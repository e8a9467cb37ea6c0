// CAIRecordView: the installed reader of the AI records, and the empty answers while none is installed.
#include "source/interactions/airecordview.h"

namespace {

const CAIRecordView::IReader* g_reader = nullptr;

}  // namespace

void CAIRecordView::SetReader(const IReader* reader) { g_reader = reader; }

const CAIRecordView::IReader* CAIRecordView::GetReader() { return g_reader; }

bool CAIRecordView::IsBuilt(const CCharacter* owner) { return g_reader && owner && g_reader->IsBuilt(owner); }

std::vector<CAIRecordView::STitleEntry> CAIRecordView::GetWarTargets(const CCharacter* owner) {
    return g_reader && owner ? g_reader->GetWarTargets(owner) : std::vector<STitleEntry>();
}

std::vector<CAIRecordView::SCharacterEntry> CAIRecordView::GetThreats(const CCharacter* owner) {
    return g_reader && owner ? g_reader->GetThreats(owner) : std::vector<SCharacterEntry>();
}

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
