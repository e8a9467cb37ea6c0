// The AI court's office step: each office of the court goes to the courtier who scores best for it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CCharacter;
class CJobTitle;

// The court's score of a candidate for an office, given the winners of the step so far and whether he
// holds the office now; 0 or less: not eligible.
using OfficeScore = std::function<int32_t(const CJobTitle& office, const CCharacter& candidate,
                                          const std::vector<const CCharacter*>& winners, bool presentHolder)>;

// The days until the next office step.
constexpr int32_t OFFICE_STEP_COUNTDOWN = 5;

// Every office of the title database but the first and the viceroy's, in database order: a present
// holder busy with a character action keeps it; otherwise the courtier with the best total (the score,
// a tenth of each side's opinion of the other, his whole health, 13 under 50 years of age) wins it, the
// first of equal totals, and an appointment is sent when he is not its present holder. Nobody wins two
// offices in one step. Answers the new countdown (OFFICE_STEP_COUNTDOWN).
int32_t RunOfficeStep(CCharacter* lord, const OfficeScore& score);
