// The titles' forward declarations: what other directories need of the titles and opinion modifiers
// without their class headers.
#pragma once

#include <cstdint>

class CJobTitle;
class CLandedTitle;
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
