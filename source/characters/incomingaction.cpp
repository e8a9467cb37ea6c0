// CIncomingAction: a waiting offer's record and its save form; the reading of an interaction by its type
// keyword, shared with the refusals.
#include "source/characters/incomingaction.h"

#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/characterinteraction.h"

// Saves and loads a waiting offer, with the interaction's own type keyword serving as the key of
// its block. ReadField handles three fixed keys itself and passes the rest to
// ReadInteractionStatement, which creates the object for the keyword and lets it read its block.
void ReadInteractionStatement(CParser& parser, std::unique_ptr<CCharacterInteraction>& slot) {
    std::unique_ptr<CCharacterInteraction> interaction(
        parser.IsBlockStatement() ? CCharacterInteraction::Create(parser.GetKeyId()) : nullptr);
    if (!interaction) {
        Log("incomingaction", __LINE__, LOGCAT_ERROR)
            << "Unknown interaction \"" << parser.GetKeyText() << "\" skipped in file "
            << parser.GetFileName() << " : " << parser.GetLineNumber() << std::endl;
        parser.SkipValue();
        return;
    }
    parser.ReadObject(*interaction);
    // The slot changes only after the block has been read; an unknown keyword leaves its earlier
    // content in place.
    slot = std::move(interaction);
}

// Raw value 0 marks a date as unset, and WriteFields leaves such dates out.
CIncomingAction::CIncomingAction() : m_answerDate(0), m_added(0) {}

CIncomingAction::CIncomingAction(CCharacterInteraction* interaction, CDate added)
    : m_interaction(interaction), m_answerDate(0), m_added(added) {}

// Defined here because the header only forward-declares the interaction, and unique_ptr needs the
// complete type to delete it.
CIncomingAction::~CIncomingAction() = default;

void CIncomingAction::WriteFields(CWriter& writer) const {
    if (m_interaction) writer.WriteObject(m_interaction->GetTypeToken(), *m_interaction);
    // Written only when true; a missing key leaves the member's default of false.
    if (m_aiAccepts) writer.WriteBool(TOKEN_AI_WILL_DO, true);
    if (m_answerDate.GetRaw() != 0) writer.WriteString(TOKEN_DATE, m_answerDate.ToString());
    if (m_added.GetRaw() != 0) writer.WriteString(TOKEN_ADDED, m_added.ToString());
}

void CIncomingAction::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_DATE:
            parser.ReadDate(m_answerDate);
            break;
        case TOKEN_AI_WILL_DO:
            parser.ReadBool(m_aiAccepts);
            break;
        case TOKEN_ADDED:
            parser.ReadDate(m_added);
            break;
        default:
            ReadInteractionStatement(parser, m_interaction);
    }
}
