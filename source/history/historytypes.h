// The history's forward declarations: what other directories need of the dated history of characters,
// provinces, titles and wars without its class headers.
#pragma once

#include <cstdint>

class CHistory;
class CHistoryDatabase;

// The per-object containers of the six kinds of history.
class CCharacterHistory;
class CProvinceHistory;
class CTitleHistory;
class CWarHistory;
class CDiplomaticHistory;
class CGlobalHistoryFile;
