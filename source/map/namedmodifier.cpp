// CNamedModifier: the tag, its localised display name and description, and copying a named set.
#include "source/map/namedmodifier.h"

#include "brennagardlib/script/internationalizedtext.h"

CNamedModifier::CNamedModifier() = default;

CNamedModifier::CNamedModifier(const std::string& tag) { SetName(tag); }

CNamedModifier::~CNamedModifier() = default;

std::string CNamedModifier::GetName() const { return m_displayName; }

std::string CNamedModifier::GetDescription() const { return LocalizeKey("desc_" + m_tag); }

void CNamedModifier::SetName(const std::string& tag) {
    m_tag = tag;
    m_displayName = LocalizeKey(tag);
}

void CNamedModifier::CopyFrom(const CNamedModifier& other) {
    CopyValues(other);
    m_tag = other.m_tag;
    m_displayName = other.m_displayName;
}
