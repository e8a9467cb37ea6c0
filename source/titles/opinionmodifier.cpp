// COpinionModifier: a named amount of opinion with a duration.
#include "source/titles/opinionmodifier.h"

#include "brennagardlib/script/parser.h"

COpinionModifier::COpinionModifier(const std::string& key, int32_t index) : m_key(key), m_index(index) {}

COpinionModifier::~COpinionModifier() = default;

void COpinionModifier::WriteFields(CWriter& /*writer*/) const {}

void COpinionModifier::ReadField(CParser& parser, int keyId) {
    switch (keyId) {
        case TOKEN_OPINION:
            parser.ReadInt(m_opinion);
            break;
        case TOKEN_MONTHS:
            parser.ReadInt(m_months);
            break;
        default:
            CPersistent::ReadField(parser, keyId);
    }
}

COpinionModifier* GetNullOpinionModifier() {
    static CNullOpinionModifier* nullModifier = new CNullOpinionModifier();
    return nullModifier;
}
