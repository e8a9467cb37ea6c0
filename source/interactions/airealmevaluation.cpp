// CAIRealmEvaluation: the due test and the daily refresh of a character's realm evaluation.
#include "source/interactions/airealmevaluation.h"

void CAIRealmEvaluation::Update(const CCharacter& /*owner*/, CDate today) {
    // The weighing of the realm (strength, threats, targets) comes with the AI's plans; what the daily
    // update relies on is that an evaluated record is not due again until it is forced.
    m_evaluated = true;
    m_forced = false;
    m_date = today;
}

void CAIRealmEvaluation::Reset() {
    m_evaluated = false;
    m_forced = false;
    m_blocked = false;
    m_date = CDate();
}
