// CLandedTitle: a rank over land with its holder; the null landed title.
#include "source/titles/landedtitle.h"

#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"
#include "source/characters/character.h"
#include "source/characters/charactermanager.h"

CLandedTitle::CLandedTitle(const std::string& key, int32_t index, int32_t tier)
    : CTitle(key, index), m_tier(tier) {}

CLandedTitle::~CLandedTitle() = default;

CCharacter* CLandedTitle::GetHolder() const { return m_holder ? m_holder : GetNullCharacter(); }

void CLandedTitle::AssignHolder(CCharacter* holder) {
    if (holder && !holder->IsValid()) holder = nullptr;
    m_holder = holder;
    m_holderRef.SetObject(holder);
}

void CLandedTitle::Reset() {
    AssignHolder(nullptr);
    m_relations.reset();
}

void CLandedTitle::WriteFields(CWriter& writer) const {
    if (GetHolder()->IsValid()) writer.WriteId(TOKEN_HOLDER, m_holderRef);
    WriteRelations(writer);
}

void CLandedTitle::ReadField(CParser& parser, int keyId) {
    if (keyId == TOKEN_RELATION || keyId == TOKEN_FACTION) {
        ReadRelationField(parser, keyId);
        return;
    }
    if (keyId != TOKEN_HOLDER) {
        CTitle::ReadField(parser, keyId);
        return;
    }
    CObjectRef reference;
    if (!parser.ReadId(reference)) return;
    CCharacter* holder = GetCharacterById(reference.GetId());
    // Only a character of the world being read can hold the title.
    const CCharacterManager* world = GetWorldCharacterManager();
    if (world && !world->Holds(holder)) holder = GetNullCharacter();
    AssignHolder(holder);
    if (holder->IsValid()) holder->GetDemesne().AddTitle(this);
}

CNullLandedTitle::CNullLandedTitle() : CLandedTitle("---", 0, 2) {}

namespace {
CLandedTitle* g_nullLandedTitle = nullptr;
}

void CreateNullLandedTitle() {
    if (!g_nullLandedTitle) g_nullLandedTitle = new CNullLandedTitle();
}

CLandedTitle* GetNullLandedTitle() {
    CreateNullLandedTitle();
    return g_nullLandedTitle;
}
