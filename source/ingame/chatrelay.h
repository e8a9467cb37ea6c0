// CGameIdler::CChatRelay: hands the lines of the game's chat, and Enter in the typing line, to the
// in-game screen.
#pragma once

#include "brennagardlib/gui/textedit.h"
#include "brennagardlib/network/chatbuffer.h"
#include "source/ingame/gameidler.h"

class CGameIdler::CChatRelay : public CChatListener, public CTextEditListener {
public:
    explicit CChatRelay(CGameIdler& screen) : m_screen(screen) {}
    void OnChatLine(const CChatRecord& line) override { m_screen.OnChatReceived(line); }
    void OnEnter() override { m_screen.SendChat(); }

private:
    CGameIdler& m_screen;
};
