// The titles' forward declarations: what other directories need of the titles and opinion modifiers
// without their class headers.
#pragma once

#include <cstdint>

class CJobTitle;
class CLandedTitle;
class CLaw;
class CLawTable;
class CMinorTitle;
class CNullJobTitle;
class CNullLandedTitle;
class CNullMinorTitle;
class CNullOpinionModifier;
class COpinionModifier;
class COpinionModifierDatabase;
class COpinionModifierEntry;
class CTitle;
class CTitleDatabase;

// The shared null landed title, built on first use (landedtitle.h).
CLandedTitle* GetNullLandedTitle();

// ---- Dynasties and clan relations ----
class CDynasty;
class CDynastyDatabase;
class CNullDynasty;
class CTitleRelations;

// The shared null dynasty, made on first use (CreateNullDynasty, dynasty.h).
CDynasty* GetNullDynasty();

// Id type of dynasties.
constexpr int32_t ID_TYPE_DYNASTY = 46;
