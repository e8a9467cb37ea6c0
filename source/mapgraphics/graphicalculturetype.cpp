// CGraphicalCultureType and the default type.
#include "source/mapgraphics/graphicalculturetype.h"

#include "brennagardlib/script/internationalizedtext.h"
#include "brennagardlib/script/tokenregistry.h"

// Stores a type's name, number and name token; the default type differs by its fixed name, number
// 0 and a false IsValid, so code holding a type can tell it apart without a null pointer.
CGraphicalCultureType::CGraphicalCultureType(const std::string& name, int32_t id)
    : m_nameToken(CTokenRegistry::GetTokenId(name)), m_name(name), m_id(id) {}

CGraphicalCultureType::~CGraphicalCultureType() = default;

std::string CGraphicalCultureType::GetLocalisedName() const { return LocalizeKey(m_name); }

bool CGraphicalCultureType::IsValid() const { return true; }

CDefaultGraphicalCultureType::CDefaultGraphicalCultureType() : CGraphicalCultureType("noCultureType", 0) {}

bool CDefaultGraphicalCultureType::IsValid() const { return false; }
