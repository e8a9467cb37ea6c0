// CGuiGroupType: reading the members and nested definitions of a group and finding a member's.
#include "brennagardlib/gui/guigrouptype.h"

#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"

namespace {

// Reads a group definition and later finds the nested definition for a member's name. ReadField
// collects the names and builds each nested type into the group's own registry. Resolve settles
// those types and remembers the registry it was given, which FindMemberType searches first for the
// parent; until Resolve has run, only the GUI's types are asked.
const char* const SOURCE = "guigrouptype";

}  // namespace

CGuiGroupType::CGuiGroupType(CGraphics* graphics, CGui* gui, int memberKey, int nestedKey)
    : CGuiTypeBase(graphics, gui),
      m_memberKey(memberKey),
      m_nestedKey(nestedKey),
      m_children(new CGuiTypeRegistry(graphics, gui)) {}

CGuiGroupType::~CGuiGroupType() = default;

void CGuiGroupType::ReadField(CParser& parser, int keyId) {
    // A key counts only in its expected form: names, priority and parent as plain values, nested
    // definitions as blocks. In the other form it goes to the base reader.
    const bool block = parser.IsValueBlock();
    if (keyId == m_memberKey && !block) {
        std::string name;
        if (parser.ReadString(name) && !name.empty()) m_members.push_back(name);
    } else if (keyId == m_nestedKey && block) {
        m_children->SetTextContext(m_textContext);
        std::unique_ptr<CGuiTypeBase> type = m_children->CreateType(parser, keyId);
        if (!type) return;
        // Must be read before Add, because the move leaves `type` empty.
        parser.ReadObject(*type);
        m_children->Add(std::move(type));
    } else if (keyId == TOKEN_PRIORITY && !block) {
        parser.ReadUShort(m_priority);
    } else if (keyId == TOKEN_PARENT && !block) {
        parser.ReadString(m_parent);
    } else {
        CGuiTypeBase::ReadField(parser, keyId);
    }
}

void CGuiGroupType::Resolve(const CGuiTypeRegistry& registry) {
    // Held as a plain pointer, so the registry must outlive later FindMemberType calls.
    m_resolvedIn = &registry;
    m_children->ResolveAll();
    InheritFromParents(registry);
}

SInheritedKeys CGuiGroupType::GetInheritedKeys() const {
    // Zero stands for unset, so a group that states a priority of 0 still takes its ancestor's.
    static constexpr SInheritedKey KEYS[] = {
        SInheritedKey{
            [](const CGuiTypeBase& type) { return static_cast<const CGuiGroupType&>(type).m_priority != 0; },
            [](CGuiTypeBase& type, const CGuiTypeBase& ancestor) {
                static_cast<CGuiGroupType&>(type).m_priority =
                    static_cast<const CGuiGroupType&>(ancestor).m_priority;
            }},
    };
    return InheritedKeys(KEYS);
}

CGuiTypeBase* CGuiGroupType::FindMemberType(const std::string& name) const {
    const int kind = m_nestedKey == TOKEN_SCROLLBAR_TYPE ? TOKEN_SCROLLBAR_TYPE : TOKEN_GUI_BUTTON_TYPE;
    if (CGuiTypeBase* own = m_children->Find(name, kind)) return own;
    if (!m_parent.empty()) {
        const CGuiTypeBase* found = m_resolvedIn ? m_resolvedIn->Find(m_parent) : nullptr;
        if (!found && m_gui) found = m_gui->GetType(m_parent);
        const auto* parent = dynamic_cast<const CGuiGroupType*>(found);
        // The search goes one step up: if A names B and B names C, a definition nested only in C
        // is not found from A.
        if (parent && parent != this && parent->GetTypeToken() == GetTypeToken()) {
            if (CGuiTypeBase* inherited = parent->m_children->Find(name, kind)) return inherited;
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Group type \"" << m_name << "\" has no member definition \"" << name << "\" in file: \""
        << m_sourceFile << "\" near line: " << m_sourceLine << std::endl;
    return nullptr;
}
