// CScrollbarType: the keys of a scrollbar definition, its nested part types, their lookup through the
// parent, and the parts made from them.
#include "brennagardlib/gui/scrollbartype.h"

#include <memory>
#include <utility>

#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/dragbutton.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/guityperegistry.h"
#include "brennagardlib/gui/icon.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/scrollbar.h"
#include "brennagardlib/gui/spritebutton.h"
#include "brennagardlib/gui/windowbutton.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/recordfield.h"

namespace {

// Reads a scrollbar definition, fills its unset keys from a parent type and builds the bar and its
// parts. Plain values go through a record table, while points and nested blocks go through a key
// table, with the nested types kept in m_children. Resolve comes after reading: it resolves the
// nested types, remembers the registry and then inherits. The part builders share FindPart, which
// searches m_children first and then uses the remembered registry to reach the parent's nested
// types.
const char* const SOURCE = "scrollbartype";

// An inherited value: set when not 0.
template <float CScrollbarType::*Member>
constexpr SInheritedKey InheritedValue() {
    // Zero doubles as the unset mark, so a written 0 cannot override a parent: with minValue 0
    // here and 5 in the ancestor, the result is 5.
    return SInheritedKey{
        [](const CGuiTypeBase& type) { return static_cast<const CScrollbarType&>(type).*Member != 0.0f; },
        [](CGuiTypeBase& type, const CGuiTypeBase& ancestor) {
            static_cast<CScrollbarType&>(type).*Member = static_cast<const CScrollbarType&>(ancestor).*Member;
        }};
}

// The values are kept in thousandths of 32 bits.
constexpr int64_t VALUE_LIMIT = 2147483;

// The orientation value that counts as unset.
constexpr int32_t UNSET_HORIZONTAL = -10;

}  // namespace

// Each scrollbar type owns a separate registry for its nested types, so two definitions can use
// the same part name without meeting in one table.
CScrollbarType::CScrollbarType(CGraphics* graphics, CGui* gui)
    : CGuiTypeBase(graphics, gui), m_children(new CGuiTypeRegistry(graphics, gui)) {}

// Defined here because deleting m_children needs the complete registry type, which this source
// includes.
CScrollbarType::~CScrollbarType() = default;

SRecordTable CScrollbarType::Table() {
    typedef CScrollbarType S;
    // The limits keep a value representable once it is scaled to thousandths: 2147483 becomes
    // 2147483000, which fits below 2147483647, while 2147484 would become 2147484000 and overflow.
    static constexpr SRecordField FIELDS[] = {
        RecordField<&S::m_slider>(TOKEN_SLIDER),
        RecordField<&S::m_track>(TOKEN_TRACK),
        RecordField<&S::m_leftButton>(TOKEN_LEFT_BUTTON),
        RecordField<&S::m_rightButton>(TOKEN_RIGHT_BUTTON),
        RecordField<&S::m_limitMinIcon>(TOKEN_RANGE_LIMIT_MIN_ICON),
        RecordField<&S::m_limitMaxIcon>(TOKEN_RANGE_LIMIT_MAX_ICON),
        RecordField<&S::m_minValue>(TOKEN_MIN_VALUE).Within(-VALUE_LIMIT, VALUE_LIMIT),
        RecordField<&S::m_maxValue>(TOKEN_MAX_VALUE).Within(-VALUE_LIMIT, VALUE_LIMIT),
        RecordField<&S::m_stepSize>(TOKEN_STEP_SIZE).Within(-VALUE_LIMIT, VALUE_LIMIT),
        RecordField<&S::m_startValue>(TOKEN_START_VALUE).Within(-VALUE_LIMIT, VALUE_LIMIT),
        RecordField<&S::m_priority>(TOKEN_PRIORITY),
        RecordField<&S::m_horizontal>(TOKEN_HORIZONTAL),
        RecordField<&S::m_lockable>(TOKEN_LOCKABLE),
        RecordField<&S::m_drag>(TOKEN_DRAG),
        RecordField<&S::m_rangeLimitMin>(TOKEN_RANGE_LIMIT_MIN),
        RecordField<&S::m_rangeLimitMax>(TOKEN_RANGE_LIMIT_MAX),
        RecordField<&S::m_useRangeLimit>(TOKEN_USE_RANGE_LIMIT),
        RecordField<&S::m_parent>(TOKEN_PARENT),
    };
    return RecordTable(FIELDS);
}

void CScrollbarType::ReadField(CParser& parser, int keyId) {
    // The record table gets the first try and ends the call when it takes the key. What remains
    // are keys that fill two members, keys that open a block, and those of the base class.
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CScrollbarType>())) return;
    using S = CScrollbarType;
    using P = CParser;
    // Built once and shared by all instances, which works because the lambdas capture nothing and
    // receive the object as an argument. The last entry passes unlisted keys to the base class, so
    // a new key must be listed here or in Table to be handled by this class.
    static const CKeyTable<CScrollbarType> KEYS(
        {{TOKEN_POSITION, KEY_ANY, [](S& s, P& p) { s.ReadPoint(p, s.m_x, s.m_y); }},
         {TOKEN_SIZE, KEY_ANY, [](S& s, P& p) { s.ReadPoint(p, s.m_width, s.m_height); }},
         {TOKEN_BORDER_SIZE, KEY_ANY, [](S& s, P& p) { s.ReadPoint(p, s.m_borderWidth, s.m_borderHeight); }},
         {TOKEN_GUI_BUTTON_TYPE, KEY_BLOCK, [](S& s, P& p) { s.ReadChild(p, p.GetKeyId()); }},
         {TOKEN_ICON_TYPE, KEY_BLOCK, [](S& s, P& p) { s.ReadChild(p, p.GetKeyId()); }}},
        {KEY_ANY, [](S& s, P& p) { s.CGuiTypeBase::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CScrollbarType::ReadChild(CParser& parser, int keyId) {
    // The context is handed over before CreateType, so the registry already has it when the nested
    // type is made.
    m_children->SetTextContext(m_textContext);
    std::unique_ptr<CGuiTypeBase> type = m_children->CreateType(parser, keyId);
    if (!type) return;
    parser.ReadObject(*type);
    // Added after ReadObject, so the type enters the registry with its fields already read; the
    // registry then owns it.
    m_children->Add(std::move(type));
}

void CScrollbarType::Resolve(const CGuiTypeRegistry& registry) {
    // The address is kept, not a copy, so the registry must outlive later part lookups. Until this
    // is set, FindPart can reach a parent only through the GUI.
    m_resolvedIn = &registry;
    m_children->ResolveAll();
    InheritFromParents(registry);
}

SInheritedKeys CScrollbarType::GetInheritedKeys() const {
    typedef CScrollbarType S;
    // Lists what a parent may fill in. The limit icon names, lockable, drag and the range limit
    // are absent, so they keep this type's own values. Part names are inherited as text, but the
    // nested types themselves are not copied: a bar that takes the slider name "knob" from its
    // parent still finds that block through FindPart.
    static constexpr SInheritedKey KEYS[] = {
        InheritedText<&S::m_slider>(),
        InheritedText<&S::m_track>(),
        InheritedText<&S::m_leftButton>(),
        InheritedText<&S::m_rightButton>(),
        InheritedPair<&S::m_x, &S::m_y, &GuiPairSet>(),
        InheritedPair<&S::m_width, &S::m_height, &GuiPairSet>(),
        InheritedPair<&S::m_borderWidth, &S::m_borderHeight, &GuiPairSet>(),
        InheritedValue<&S::m_minValue>(),
        InheritedValue<&S::m_maxValue>(),
        InheritedValue<&S::m_stepSize>(),
        InheritedValue<&S::m_startValue>(),
        InheritedValue<&S::m_priority>(),
        SInheritedKey{[](const CGuiTypeBase& type) {
                          // Unlike the float values, 0 counts as a set orientation here.
                          return static_cast<const S&>(type).m_horizontal != UNSET_HORIZONTAL;
                      },
                      [](CGuiTypeBase& type, const CGuiTypeBase& ancestor) {
                          static_cast<S&>(type).m_horizontal = static_cast<const S&>(ancestor).m_horizontal;
                      }},
    };
    return InheritedKeys(KEYS);
}

CGuiTypeBase* CScrollbarType::FindPart(const std::string& name, int kind) const {
    // An own part hides a parent's part of the same name and kind.
    if (CGuiTypeBase* own = m_children->Find(name, kind)) return own;
    if (!m_parent.empty()) {
        // The resolving registry goes first so that a parent defined beside a nested bar wins over
        // a GUI type of the same name.
        const CGuiTypeBase* found = m_resolvedIn ? m_resolvedIn->Find(m_parent) : nullptr;
        if (!found && m_gui) found = m_gui->GetType(m_parent);
        // The name may belong to another kind of type, and the checked cast turns that, like a
        // missing parent, into null. The search covers the parent's own nested types and does not
        // go on to the parent's parent.
        if (auto* parent = dynamic_cast<const CScrollbarType*>(found)) {
            // A type naming itself as parent would just search the same registry again.
            if (parent != this) {
                if (CGuiTypeBase* inherited = parent->m_children->Find(name, kind)) return inherited;
            }
        }
    }
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << "Scrollbar type \"" << m_name << "\" has no part \"" << name << "\" in file: \"" << m_sourceFile
        << "\" near line: " << m_sourceLine << std::endl;
    return nullptr;
}

CWindowButton* CScrollbarType::CreateArrowButton(const std::string& name, CSceneObject* parent) const {
    // The static cast depends on the kind passed to FindPart, so the two must change together. The
    // lookup runs before the GUI check, so a missing part is logged even without a GUI.
    auto* type = static_cast<CButtonType*>(FindPart(name, TOKEN_GUI_BUTTON_TYPE));
    if (!type || !m_gui) return nullptr;
    // Ownership moves to the GUI; the returned pointer is for use, not for deletion.
    return m_gui->AddElement(std::make_unique<CWindowButton>(type, m_graphics, m_gui, parent, 0, 0));
}

CSpriteButton* CScrollbarType::CreateTrackButton(const std::string& name, CSceneObject* parent) const {
    auto* type = static_cast<CButtonType*>(FindPart(name, TOKEN_GUI_BUTTON_TYPE));
    if (!type || !m_gui) return nullptr;
    return m_gui->AddElement(std::make_unique<CSpriteButton>(type, m_graphics, m_gui, parent));
}

CDragButton* CScrollbarType::CreateSliderWidget(const std::string& name, CSceneObject* parent) const {
    auto* type = static_cast<CButtonType*>(FindPart(name, TOKEN_GUI_BUTTON_TYPE));
    if (!type || !m_gui) return nullptr;
    // The drag button takes its sprite, tooltip box and position as separate arguments, so they
    // are read from the button type here.
    return m_gui->AddElement(std::make_unique<CDragButton>(type, m_graphics, m_gui, type->GetSprite(),
                                                           type->GetTooltipBox(),
                                                           PackGuiPoint(type->GetX(), type->GetY()), parent));
}

CIcon* CScrollbarType::CreateLimitIcon(const std::string& name, CSceneObject* parent) const {
    auto* type = static_cast<CIconType*>(FindPart(name, TOKEN_ICON_TYPE));
    if (!type || !m_gui) return nullptr;
    // The icon type builds its own element, so the kind looked up must be TOKEN_ICON_TYPE for the
    // cast above to hold.
    return m_gui->AddElement(type->CreateIcon(m_graphics, m_gui, parent, nullptr, 0, 0));
}

CScrollbar* CScrollbarType::CreateScrollbar(CGraphics* graphics, CGui* gui, CSceneObject* parent) {
    if (!gui) return nullptr;
    // Uses the graphics and GUI passed in, whereas the part builders use the members stored at
    // construction.
    return gui->AddElement(std::make_unique<CScrollbar>(this, graphics, gui, parent));
}
