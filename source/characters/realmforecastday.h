// The day as pass 3's forecasts take it (CCharacter::ForecastRealmPassOfDay).
#pragma once

#include <cstdint>

#include "source/characters/characterstypes.h"
#include "source/titles/titlestypes.h"

class CDayContext;

// What the forecasts of pass 3 take once for the day beside the day itself: whether the title database has
// automatic minor titles; the shared null landed title and null character, with which a reference is
// compared before it is asked IsValid (a virtual call, which the quiet majority's forecast then makes
// none of); the shared null dynasty, which stands for a missing dynasty; and the id of the place of one whose
// courts have no seat (CCharacter::GetUnseatedLocationId). Made on the main thread, before the forecasts that
// read it.
struct SRealmForecastDay {
    SRealmForecastDay(const CDayContext& day, bool autoMinorTitles);

    const CDayContext& day;
    bool autoMinorTitles;
    const CLandedTitle* nullTitle;
    const CCharacter* nullCharacter;
    const CDynasty* nullDynasty;
    int32_t unseatedLocationId;
};
