// CMessageWatch: the message pipeline of a run without a screen.
#include "source/application/messagewatch.h"

#include "brennagardlib/core/id.h"
#include "brennagardlib/session/messagevalue.h"
#include "source/characters/character.h"
#include "source/characters/characterstypes.h"

// Counts the messages posted for one watched character. Install sets him as the viewer, takes the
// handler's receiver slot and then enables posting; OnMessagePosted counts and releases each
// message.
CMessageWatch::CMessageWatch(int32_t characterId) : m_characterId(characterId) {}

CMessageWatch::~CMessageWatch() {
    // Clears the slot only while it still holds this watch, so a receiver set later stays in
    // place.
    if (CMessageHandler::Exists() && CMessageHandler::GetInstance()->GetReceiver() == this)
        CMessageHandler::GetInstance()->SetReceiver(nullptr);
    CCharacter::SetMessageViewer(CId());
}

void CMessageWatch::Install() {
    CCharacter::InstallMessageSubjectTest();
    CCharacter::SetMessageViewer(CId(ID_TYPE_CHARACTER, static_cast<uint32_t>(m_characterId)));
    CMessageHandler* handler = CMessageHandler::GetInstance();
    handler->SetReceiver(this);
    handler->EnablePosting();
}

void CMessageWatch::OnMessagePosted(std::unique_ptr<CMessageValue> message) {
    if (message) ++m_count;
}
