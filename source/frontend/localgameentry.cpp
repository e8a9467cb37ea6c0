// CLocalGameEntry: a found game's row.
#include "source/frontend/localgameentry.h"

#include "source/frontend/frontendview.h"

// Builds a found game's list row, joining address text and port for "date": port 7000 makes it end
// in ":7000".
SFrontEndListEntry CLocalGameEntry::MakeRow() const {
    SFrontEndListEntry row;
    row.type = ROW_TYPE;
    row.texts.emplace_back("title", m_game.GetGameName());
    row.texts.emplace_back("date", m_game.GetAddressText() + ":" + std::to_string(m_game.GetPort()));
    row.userValue = m_serial;
    return row;
}
