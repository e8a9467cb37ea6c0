// CCharacterInteraction: the common part of every offer between characters, its identity and its
// factories by type keyword.
#include "source/characters/characterinteraction.h"

#include <map>

#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/tokenregistry.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"

namespace {

// The factories by type keyword; ordered, so that nothing depends on hash order.
std::map<int, CCharacterInteraction::Factory>& Factories() {
    static std::map<int, CCharacterInteraction::Factory> factories;
    return factories;
}

CCharacter* LivingCharacter(const CId& id) {
    CCharacter* character = GetCharacterById(id);
    return character && character->IsValid() && character->IsLiving() ? character : nullptr;
}

}  // namespace

CCharacterInteraction::CCharacterInteraction(int keywordToken, const CId& actor, const CId& recipient)
    : m_type(keywordToken), m_actor(actor), m_recipient(recipient) {}

CCharacterInteraction::~CCharacterInteraction() = default;

CCharacterInteraction* CCharacterInteraction::Create(int keywordToken) {
    const auto found = Factories().find(keywordToken);
    return found == Factories().end() || !found->second ? nullptr : found->second(keywordToken);
}

void CCharacterInteraction::RegisterType(int keywordToken, Factory factory) {
    if (factory)
        Factories()[keywordToken] = factory;
    else
        Factories().erase(keywordToken);
}

CCharacterInteraction* CCharacterInteraction::Clone() const { return new CCharacterInteraction(*this); }

std::string CCharacterInteraction::GetName() const { return GetTokenText(m_type); }

bool CCharacterInteraction::IsPossible() const {
    const CCharacter* actor = LivingCharacter(m_actor);
    const CCharacter* recipient = LivingCharacter(m_recipient);
    if (!actor || !recipient) return false;
    return m_answer != ANSWER_NEW || !recipient->HasIncomingActionFrom(actor);
}

bool CCharacterInteraction::IsSameKind(const CCharacterInteraction& other) const {
    return m_actor == other.m_actor && m_recipient == other.m_recipient && m_type == other.m_type;
}

bool CCharacterInteraction::IsSameOffer(const CCharacterInteraction& other) const {
    return m_actor == other.m_actor && m_recipient == other.m_recipient &&
           m_interactionId == other.m_interactionId;
}

void CCharacterInteraction::WriteFields(CWriter& writer) const {
    writer.WriteId(TOKEN_ACTOR, m_actor);
    writer.WriteId(TOKEN_RECIPIENT, m_recipient);
    if (m_interactionId >= 0) writer.WriteInt(TOKEN_INTERACTION_ID, m_interactionId);
}

void CCharacterInteraction::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_ACTOR:
            parser.ReadId(m_actor);
            break;
        case TOKEN_RECIPIENT:
            parser.ReadId(m_recipient);
            break;
        case TOKEN_INTERACTION_ID:
            parser.ReadInt(m_interactionId);
            break;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

CCharacter* CCharacterInteraction::GetActor() const { return GetCharacterById(m_actor); }

CCharacter* CCharacterInteraction::GetRecipient() const { return GetCharacterById(m_recipient); }
