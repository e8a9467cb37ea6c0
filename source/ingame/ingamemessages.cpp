// CIngameMessages: the messages of the in-game screen.
#include "source/ingame/ingamemessages.h"

#include "brennagardlib/core/gamesettings.h"
#include "brennagardlib/core/id.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/ingame/gameidler.h"
#include "source/map/map.h"
#include "source/map/province.h"
#include "source/military/unit.h"

namespace {

// An unknown id and a character that is no longer valid both come back as null, so callers need
// only one test.
CCharacter* ResolveCharacter(const CId& id) {
    CCharacter* character = GetCharacterById(id);
    return character && character->IsValid() ? character : nullptr;
}

// An id of zero or below never reaches the map, and without a current map the result is null as
// well.
CProvince* ResolveProvince(int32_t id) {
    const CMap* map = CMap::GetCurrent();
    return map && id > 0 ? map->GetProvince(id) : nullptr;
}

}  // namespace

CIngameMessages::CIngameMessages(CGameIdler& screen, CGameIdlerHost& host) : m_screen(screen), m_host(host) {
    // The test captures this object, so the object must stay where it is for as long as m_window
    // may call it; m_window is a member and goes with it.
    m_window.SetFamilyTest([this](const CMessageValue& message) { return ConcernsFamily(message); });
}

// The message handler and the click target hold plain pointers to this object, which would dangle
// if they were not taken back here.
CIngameMessages::~CIngameMessages() { Uninstall(); }

void CIngameMessages::Install() {
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->SetReceiver(this);
    handler->EnablePosting();
    SetMessageClickTarget(this);
}

void CIngameMessages::Uninstall() {
    // Exists() comes first so that the handler is only fetched while there is one. Comparing with
    // this leaves a receiver that another object installed in the meantime untouched.
    if (CMessageHandler::Exists() && CMessageHandler::GetInstance()->GetReceiver() == this)
        CMessageHandler::GetInstance()->SetReceiver(nullptr);
    if (GetMessageClickTarget() == this) SetMessageClickTarget(nullptr);
}

bool CIngameMessages::ConcernsFamily(const CMessageValue& message) const {
    const CCharacter* player = m_host.GetPlayerCharacter();
    if (!player) return false;
    // One matching subject is enough. A subject that does not resolve to a valid character is
    // skipped, so a message without characters gives false.
    for (const CId& id : {message.GetFirstSubject(), message.GetSecondSubject()}) {
        const CCharacter* subject = ResolveCharacter(id);
        if (subject && subject->IsPlayerFamily(player)) return true;
    }
    return false;
}

void CIngameMessages::OnMessagePosted(std::unique_ptr<CMessageValue> message) {
    if (!message) return;
    // The most urgent messages stop a single-player game for the player to read them.
    if (message->GetType()->GetShownPriority() == 1 && !m_screen.IsMultiplayer() && !m_screen.IsPaused())
        m_screen.TogglePauseRequest();
    // The move comes last because the pause test above still reads the message, and the pointer is
    // empty afterwards.
    m_window.AddMessage(std::move(message));
}

void CIngameMessages::UpdateMessageLog(std::unique_ptr<CMessageValue> copy) { m_log.Add(std::move(copy)); }

void CIngameMessages::ShowUnit(const CId& id) {
    // The cast gives null both for an id that finds nothing and for an object that is not a unit;
    // either way the selection stays as it was.
    const auto* unit = dynamic_cast<const CUnit*>(FindById(id));
    if (!unit) return;
    // Units are not selectable objects of the screen yet: the selection is cleared and the map goes to
    // the unit.
    m_screen.ClearSelection();
    // A unit without a location still clears the selection, but the map does not move.
    if (unit->GetLocation()) m_host.CenterMapOnProvince(unit->GetLocation()->GetId());
}

void CIngameMessages::ShowCharacter(const CId& id) {
    if (CCharacter* character = ResolveCharacter(id)) m_host.ShowCharacter(character);
}

void CIngameMessages::ShowProvince(int32_t provinceId, bool select) {
    CProvince* province = ResolveProvince(provinceId);
    if (!province) return;
    // A province that is already selected keeps the selection as it is, and with select false
    // nothing is selected; the map is centred in both cases.
    if (select && !province->IsSelected()) {
        m_screen.ClearSelection();
        m_screen.Select(province);
    }
    m_host.CenterMapOnProvince(provinceId);
}

void CIngameMessages::Update(float frameSeconds) {
    m_log.Trim();
    m_log.EndFrame();
    const CGameSettings* settings = CGameSettings::GetInstance();
    m_window.Update(frameSeconds, settings ? settings->GetWindowMoveTime() : 0.5f);
}

void CIngameMessages::GotoShownMessage() {
    // The selection is touched only once the province has resolved, so a message without a usable
    // target changes nothing.
    CProvince* province = ResolveProvince(m_window.GetGotoProvince());
    if (!province) return;
    m_host.CenterMapOnProvince(province->GetId());
    m_screen.ClearSelection();
    m_screen.Select(province);
}

void CIngameMessages::OpenTypeWindow(const CMessageType& type) {
    CMessageType* editable = CMessageHandler::GetInstance()->FindMessageTypeForEdit(type.GetName());
    // The null type stands in for missing names and has no settings of its own.
    if (!editable) return;
    // There is at most one type window: opening another replaces it, and the new one is built
    // before the old one is destroyed.
    m_typeWindow = std::make_unique<CMessageSettingWindow>(*editable);
}

void CIngameMessages::CloseTypeWindow(bool ok) {
    if (!m_typeWindow) return;
    if (ok) {
        m_typeWindow->Ok();
        // The list is rebuilt after Ok() so that it picks up the settings just written; Cancel()
        // needs no rebuild.
        m_settings.Rebuild();
    } else {
        m_typeWindow->Cancel();
    }
    m_typeWindow.reset();
}
