// A character's job action: starting it in a province, calling him back, and the daily check that ends
// one whose province is no longer a valid place for it.
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/luadefines.h"
#include "brennagardlib/script/parser.h"
#include "source/characters/character.h"
#include "source/characters/characteraction.h"
#include "source/characters/characteractiondatabase.h"
#include "source/map/province.h"
#include "source/world/worldcontext.h"
#include "source/world/worldlists.h"

// Keeps a character's job as an action, a province id and a return date, where date 0 means no
// return is pending. CancelJobAction only sets the date; he keeps the job until CheckJobAction
// finds the date reached or the place no longer valid and calls EndJobAction. Loading takes two
// steps: ReadJobAction notes an index, and FinishReadJobAction later turns it into an action and
// lists him in the province.
const CCharacterAction* CCharacter::GetJobAction() const {
    return m_jobAction ? m_jobAction : GetNullCharacterAction();
}

// The old job ends before the arguments are tested, so a null or invalid action, or a null
// province, leaves him without a job.
void CCharacter::StartJobAction(const CCharacterAction* action, CProvince* province) {
    EndJobAction();
    if (!action || !action->IsValid() || !province) return;
    if (CProvince* previous = FindWorldProvince(m_actionProvinceId)) previous->RemoveCharacter(this);
    if (action->IsProvinceImprovement()) {
        // An improvement is a building action of its attribute's kind: his arrival starts the work
        // (or takes it over) and lists him among those working there.
        SetBuildingAction(action->GetAttribute(), province->GetId(), action->GetSkillOf(this));
        m_jobAction = action;
        m_returnDate = CDate(0);
        province->AddCharacter(this);
        return;
    }
    // Kind -1 stands for no building action. The call also hands over the province id, which this
    // method does not store itself.
    SetBuildingAction(-1, province->GetId(), 0);
    m_jobAction = action;
    m_returnDate = CDate(0);
    province->RegisterCharacter(this);
    province->RefreshModifiers(GetWorldDate());
}

void CCharacter::EndJobAction() {
    if (!m_jobAction) return;
    // Looked up before the id is cleared, or he would stay listed in the province.
    CProvince* province = FindWorldProvince(m_actionProvinceId);
    m_jobAction = nullptr;
    m_actionProvinceId = 0;
    m_returnDate = CDate(0);
    if (province) province->RemoveCharacter(this);
}

bool CCharacter::CheckJobAction() {
    if (!m_jobAction) return false;
    const CProvince* province = FindWorldProvince(m_actionProvinceId);
    // Raw 0 is excluded because the world date would otherwise count as past it and end the job at
    // once.
    const bool returned = m_returnDate.GetRaw() != 0 && GetWorldDate() >= m_returnDate;
    if (!returned && province && m_jobAction->IsValidLocation(province, this)) return false;
    Log("character", __LINE__, LOGCAT_GAME)
        << GetFullName() << (returned ? " comes back from the job action " : " ends the job action ")
        << m_jobAction->GetKey() << " in province " << m_actionProvinceId << std::endl;
    EndJobAction();
    return true;
}

CDate CCharacter::GetReturnFromActionDate() {
    // Raw dates count hours, so 10 days add 240; the sum is made in 64 bits.
    const int64_t back =
        static_cast<int64_t>(GetWorldDate().GetRaw()) +
        static_cast<int64_t>(NDefines::NCharacter::RETURN_FROM_ACTION_DAYS) * CDate::HOURS_PER_DAY;
    return CDate(static_cast<int32_t>(back));
}

// A second call returns false and keeps the first date, so repeating it does not delay his return.
bool CCharacter::CancelJobAction() {
    if (!m_jobAction || m_returnDate.GetRaw() != 0) return false;
    m_returnDate = GetReturnFromActionDate();
    return true;
}

void CCharacter::ReadJobAction(CParser& parser) {
    int32_t index = 0;
    if (!parser.ReadInt(index)) return;
    m_readJobAction = index;
    m_readJobActionLine = parser.GetLineNumber();
}

void CCharacter::FinishReadJobAction(const std::string& fileName) {
    if (m_readJobAction < 0) return;
    const int32_t index = m_readJobAction;
    m_readJobAction = -1;
    const CCharacterAction* action = CCharacterActionDatabase::GetInstance()->GetByIndex(index);
    CProvince* province = FindWorldProvince(m_actionProvinceId);
    if (!action->IsValid() || !province) {
        Log("character", __LINE__, LOGCAT_ERROR)
            << "Job action " << index << " in province " << m_actionProvinceId << " of character "
            << GetId().GetId() << " names none, dropped, in file " << fileName << " : " << m_readJobActionLine
            << std::endl;
        m_jobAction = nullptr;
        // A building action uses the same province id, so the id is cleared only when there is
        // none.
        if (m_buildingActionKind < 0) m_actionProvinceId = 0;
        return;
    }
    m_jobAction = action;
    province->RegisterCharacter(this);
}
