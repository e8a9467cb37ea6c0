// CGuiGroupType: the common part of the group definitions: member names, priority, parent and the
// nested definitions the members are made from.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/guitype.h"

// A group definition lists its members by name in file order (empty names skipped) under its member
// key and nests the definitions they are made from under its nested key. A member's definition is
// looked up among the group's own nested ones, then among those of the group type `parent` names (found
// where the group was resolved, else among the GUI's types). `priority` is the one inherited key (set
// when not 0).
class CGuiGroupType : public CGuiTypeBase {
public:
    ~CGuiGroupType() override;

    void ReadField(CParser& parser, int keyId) override;
    // Resolves the nested types, then inherits from the parent chain.
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }

    const std::vector<std::string>& GetMemberNames() const { return m_members; }
    uint16_t GetPriority() const { return m_priority; }

protected:
    // The keyword of the member names and the keyword of the nested definitions.
    CGuiGroupType(CGraphics* graphics, CGui* gui, int memberKey, int nestedKey);
    SInheritedKeys GetInheritedKeys() const override;
    // The nested definition of a member, own or the parent group type's; null (logged) when none.
    CGuiTypeBase* FindMemberType(const std::string& name) const;

private:
    int m_memberKey;
    int m_nestedKey;
    std::vector<std::string> m_members;
    uint16_t m_priority = 0;
    std::string m_parent;
    std::unique_ptr<CGuiTypeRegistry> m_children;
    const CGuiTypeRegistry* m_resolvedIn = nullptr;
};
