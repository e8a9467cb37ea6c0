// CWindowType: the "windowType" definition, a window with the definitions of its children nested in it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gui/guitype.h"

struct SRecordTable;

class CButtonType;

// The kinds of nested definitions, in the order in which the window lists them.
enum EGuiChildKind : int32_t {
    GUI_CHILD_BUTTON = 0,
    GUI_CHILD_MULTI_SPRITE_BUTTON,
    GUI_CHILD_3D_BUTTON,
    GUI_CHILD_TEXT_BOX,
    GUI_CHILD_INSTANT_TEXT_BOX,
    GUI_CHILD_SCROLLBAR,
    GUI_CHILD_EDIT_BOX,
    GUI_CHILD_ICON,
    GUI_CHILD_CHECKBOX,
    GUI_CHILD_WINDOW,
    GUI_CHILD_LIST_BOX,
    GUI_CHILD_3D_GUI,
    GUI_CHILD_OVERLAPPING_ELEMENTS_BOX,
    GUI_CHILD_KIND_COUNT,
};

// One nested definition in declaration order: its kind and name.
struct SGuiChild {
    EGuiChildKind m_kind;
    std::string m_name;
};

// A window type: position, size, background (the name of a nested button definition), moving and
// stacking flags, sounds, and its nested definitions, each listed by kind and, except multi-sprite
// buttons, in the all-children list that fixes the stacking order. A nested button named like the
// background (as read so far) is the background and listed nowhere. Nested definitions of kinds the
// program has no class for yet are logged with file and line and make nothing. The `parent` key names
// another window type whose inheritable keys (borders, background, position, size) and nested
// definitions this one falls back to. Elements are made from the type by their own classes (the window,
// its buttons), which read it through the queries below.
class CWindowType : public CGuiTypeBase {
public:
    CWindowType(CGraphics* graphics, CGui* gui);
    ~CWindowType() override;

    void ReadField(CParser& parser, int keyId) override;
    // The keys read into a member as they stand.
    static SRecordTable Table();
    // Resolves the nested types against the nested registry, then inherits from the parent chain, finds
    // the parent window type for child lookups and, for a full-screen type, takes the back-buffer size.
    void Resolve(const CGuiTypeRegistry& registry) override;
    std::string GetParentName() const override { return m_parent; }

    // The nested definition of that name, or null.
    CGuiTypeBase* GetChildType(const std::string& name) const;
    // The nested definition of that name and kind (a keyword id) among the own ones, then among the
    // parent window type's (once resolved); null (logged with the window's file and line) when neither
    // has it.
    CGuiTypeBase* FindChildType(const std::string& name, int kind) const;
    // The nested button definition of that name, own or the parent's; null (logged) when missing.
    CButtonType* FindChildButton(const std::string& name) const;
    // The nested window definition of that name, own or the parent's; null (logged) when missing.
    CWindowType* FindChildWindow(const std::string& name) const;
    // The names of the nested definitions of a kind, in declaration order.
    const std::vector<std::string>& GetChildNames(EGuiChildKind kind) const { return m_childNames[kind]; }
    // Every nested definition but the background and the multi-sprite buttons, in declaration order.
    const std::vector<SGuiChild>& GetAllChildren() const { return m_allChildren; }
    // The parent window type found when resolved, or null.
    const CWindowType* GetParentType() const { return m_parentType; }

    const std::string& GetBackground() const { return m_background; }
    int32_t GetX() const { return m_x; }
    int32_t GetY() const { return m_y; }
    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    void GetSize(int32_t& width, int32_t& height) const {
        width = m_width;
        height = m_height;
    }
    const std::string& GetVerticalScrollbar() const { return m_verticalScrollbar; }
    const std::string& GetHorizontalScrollbar() const { return m_horizontalScrollbar; }
    const std::string& GetHorizontalBorder() const { return m_horizontalBorder; }
    const std::string& GetVerticalBorder() const { return m_verticalBorder; }
    float GetPriority() const { return m_priority; }
    // Non-zero: the window can be dragged by its background (1 when the key is left out).
    int32_t GetMoveable() const { return m_moveable; }
    bool IsFullScreen() const { return m_fullScreen; }
    bool IsClickToFront() const { return m_clickToFront; }
    int32_t GetOrientation() const { return m_orientation; }
    const std::string& GetUpSound() const { return m_upSound; }
    const std::string& GetDownSound() const { return m_downSound; }

protected:
    SInheritedKeys GetInheritedKeys() const override;

private:
    // Reads a nested definition of the keyword and records its name under the kind.
    void ReadChild(CParser& parser, int keyId, EGuiChildKind kind);

    std::string m_parent;
    std::string m_background;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_verticalScrollbar;
    std::string m_horizontalScrollbar;
    std::string m_horizontalBorder;
    std::string m_verticalBorder;
    float m_priority = 0.0f;
    int32_t m_moveable = 1;
    std::unique_ptr<CGuiTypeRegistry> m_children;
    std::vector<std::string> m_childNames[GUI_CHILD_KIND_COUNT];
    std::vector<SGuiChild> m_allChildren;
    bool m_fullScreen = false;
    bool m_clickToFront = false;
    int32_t m_orientation = GUI_UPPER_LEFT;
    std::string m_upSound;
    std::string m_downSound;
    const CWindowType* m_parentType = nullptr;
};
