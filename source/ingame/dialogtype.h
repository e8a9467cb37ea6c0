// CDialogType: the game's dialog window definition ("vx3dialogtype"), a window type that may also list
// named shield icons, which every window built from it creates, shows, hides and closes with itself.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/gui/windowtype.h"

class CDialogWindow;
class CIconType;
class CSceneObject;

class CDialogType : public CWindowType {
public:
    CDialogType(CGraphics* graphics, CGui* gui);
    ~CDialogType() override;

    // `shieldtype` blocks become shield icon definitions; every other key is the window type's.
    void ReadField(CParser& parser, int keyId) override;
    // A new dialog window of the type, registered with the GUI at the front of its live list, under the
    // parent node (the GUI root when null). Shown with its shields.
    CDialogWindow* CreateWindow(CGui& gui, CSceneObject* parent) const;

    // The shield names in file order.
    const std::vector<std::string>& GetShieldNames() const { return m_shieldNames; }
    // The shield definition of that name, or null.
    CIconType* GetShieldType(const std::string& name) const;

private:
    std::vector<std::string> m_shieldNames;
    std::vector<std::pair<std::string, std::unique_ptr<CIconType>>> m_shieldTypes;
};

// The window of the named dialog type, made through the GUI under the parent node; null (logged) for an
// unknown name or a type of another kind.
CDialogWindow* CreateDialogWindow(CGui& gui, const std::string& typeName, CSceneObject* parent = nullptr);
