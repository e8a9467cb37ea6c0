// CRejectedAction: a remembered refusal's record and its save form.
#include "source/characters/rejectedaction.h"

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/characterinteraction.h"
#include "source/characters/incomingaction.h"

CRejectedAction::CRejectedAction() : m_date(0) {}

CRejectedAction::CRejectedAction(CCharacterInteraction* interaction, CDate date, int32_t opinion)
    : m_interaction(interaction), m_date(date), m_opinion(opinion) {}

CRejectedAction::~CRejectedAction() = default;

void CRejectedAction::WriteFields(CWriter& writer) const {
    if (m_interaction) writer.WriteObject(m_interaction->GetTypeToken(), *m_interaction);
    writer.WriteInt(TOKEN_OPINION, m_opinion);
    if (m_date.GetRaw() != 0) writer.WriteString(TOKEN_DATE, m_date.ToString());
}

void CRejectedAction::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_DATE:
            parser.ReadDate(m_date);
            break;
        case TOKEN_OPINION:
            parser.ReadInt(m_opinion);
            break;
        default:
            ReadInteractionStatement(parser, m_interaction);
    }
}
