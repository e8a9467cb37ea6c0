// CGuiTypeRegistry: registration by name, the factory of the definition keywords and the file reader.
#include "brennagardlib/gui/guityperegistry.h"

#include <exception>
#include <memory>
#include <utility>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/dropdownmenutype.h"
#include "brennagardlib/gui/editboxtype.h"
#include "brennagardlib/gui/gui.h"
#include "brennagardlib/gui/icontype.h"
#include "brennagardlib/gui/instanttextboxtype.h"
#include "brennagardlib/gui/layouttype.h"
#include "brennagardlib/gui/listboxtype.h"
#include "brennagardlib/gui/overlappingelementsboxtype.h"
#include "brennagardlib/gui/positiontype.h"
#include "brennagardlib/gui/radiobuttongrouptype.h"
#include "brennagardlib/gui/scrollbargrouptype.h"
#include "brennagardlib/gui/scrollbartype.h"
#include "brennagardlib/gui/textboxtype.h"
#include "brennagardlib/gui/threedguitype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"

namespace {

// Turns parsed definition blocks into registered type objects. ReadInterfaceFiles lists the files
// and ReadFile hands each "guiTypes" block to ReadTypes, which has CreateType make a type for the
// keyword, fills it from the block and passes it to Add. CreateType asks the GUI for a type first
// and falls back on the static keyword table, whose rows fill in an SMadeType. Resolving looks
// types up in this registry, so ResolveAll belongs after the last file has been read.
const char* const SOURCE = "guityperegistry";

// The type a definition keyword makes, and the kind it is filed under.
struct SMadeType {
    CGraphics* m_graphics;
    CGui* m_gui;
    // Still null after the dispatch when no row made a type; CreateType then gives up.
    std::unique_ptr<CGuiTypeBase> m_type;
    // Starts as the keyword's own id, which a type made by the GUI keeps; a table row overwrites
    // it.
    int m_kind;
};

// The parser goes unused; the parameter gives each maker the same signature for the table. Kind is
// a template argument because a plain function pointer carries no data of its own.
template <class T, int Kind>
void MakeType(SMadeType& made, CParser&) {
    made.m_type = std::make_unique<T>(made.m_graphics, made.m_gui);
    made.m_kind = Kind;
}

// The overlapping row's type keeps neither the graphics object nor the GUI.
void MakeOverlappingType(SMadeType& made, CParser&) {
    made.m_type = std::make_unique<COverlappingElementsBoxType>();
    made.m_kind = TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE;
}

// The definition keywords; any other is reported as unexpected. The button kinds are all buttons.
const CKeyTable<SMadeType>& DefinitionKeys() {
    // Built on the first call and shared by all registries from then on. The kind may differ from
    // the keyword: a TOKEN_CHECKBOX_TYPE row files its type under TOKEN_GUI_BUTTON_TYPE, so a
    // lookup by kind must ask for the latter.
    static const CKeyTable<SMadeType> KEYS({
        {TOKEN_GUI_BUTTON_TYPE, KEY_ANY, &MakeType<CButtonType, TOKEN_GUI_BUTTON_TYPE>},
        {TOKEN_MULTI_SPRITE_BUTTON_TYPE, KEY_ANY, &MakeType<CButtonType, TOKEN_GUI_BUTTON_TYPE>},
        {TOKEN_CHECKBOX_TYPE, KEY_ANY, &MakeType<CButtonType, TOKEN_GUI_BUTTON_TYPE>},
        {TOKEN_3D_BUTTON_TYPE, KEY_ANY, &MakeType<C3DButtonType, TOKEN_3D_BUTTON_TYPE>},
        {TOKEN_WINDOW_TYPE, KEY_ANY, &MakeType<CWindowType, TOKEN_WINDOW_TYPE>},
        {TOKEN_TEXT_BOX_TYPE, KEY_ANY, &MakeType<CTextBoxType, TOKEN_TEXT_BOX_TYPE>},
        {TOKEN_SCROLLBAR_TYPE, KEY_ANY, &MakeType<CScrollbarType, TOKEN_SCROLLBAR_TYPE>},
        {TOKEN_RADIO_BUTTON_GROUP_TYPE, KEY_ANY,
         &MakeType<CRadioButtonGroupType, TOKEN_RADIO_BUTTON_GROUP_TYPE>},
        {TOKEN_SCROLLBARGROUP_TYPE, KEY_ANY, &MakeType<CScrollbarGroupType, TOKEN_SCROLLBARGROUP_TYPE>},
        {TOKEN_LIST_BOX_TYPE, KEY_ANY, &MakeType<CListBoxType, TOKEN_LIST_BOX_TYPE>},
        {TOKEN_EDIT_BOX_TYPE, KEY_ANY, &MakeType<CEditBoxType, TOKEN_EDIT_BOX_TYPE>},
        {TOKEN_POSITION_TYPE, KEY_ANY, &MakeType<CPositionType, TOKEN_POSITION_TYPE>},
        {TOKEN_LAYOUT, KEY_ANY, &MakeType<CLayoutType, TOKEN_LAYOUT>},
        {TOKEN_ICON_TYPE, KEY_ANY, &MakeType<CIconType, TOKEN_ICON_TYPE>},
        {TOKEN_DROP_DOWN_MENU_TYPE, KEY_ANY, &MakeType<CDropDownMenuType, TOKEN_DROP_DOWN_MENU_TYPE>},
        {TOKEN_INSTANT_TEXT_BOX_TYPE, KEY_ANY, &MakeType<CInstantTextBoxType, TOKEN_INSTANT_TEXT_BOX_TYPE>},
        {TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE, KEY_ANY, &MakeOverlappingType},
        {TOKEN_THREE_DGUI_TYPE, KEY_ANY, &MakeType<CThreeDGuiType, TOKEN_THREE_DGUI_TYPE>},
    });
    return KEYS;
}

}  // namespace

// Both pointers are borrowed: they are passed on to the types and not deleted here.
CGuiTypeRegistry::CGuiTypeRegistry(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

CGuiTypeRegistry::~CGuiTypeRegistry() = default;

CGuiTypeBase* CGuiTypeRegistry::Find(const std::string& name) const { return m_types.Find(name); }

// The name is looked up before the kind is checked, so a later type of another kind hides an
// earlier one of the wanted kind, and the answer is null.
CGuiTypeBase* CGuiTypeRegistry::Find(const std::string& name, int kind) const {
    CGuiTypeBase* const type = m_types.Find(name);
    return type && type->GetTypeToken() == kind ? type : nullptr;
}

void CGuiTypeRegistry::Add(std::unique_ptr<CGuiTypeBase> type) {
    if (!type) return;
    // Looked up before Register, after which the name would answer the new type.
    CGuiTypeBase* const earlier = m_types.Find(type->GetName());
    if (earlier && m_replacing) {
        // A file read again: its types take their former selves' place in every lookup.
        m_types.Retire(earlier);
    } else if (earlier) {
        // Logged while the pointer still holds the type; the move into Register below empties it.
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "GUI type \"" << type->GetName() << "\" defined again in file: \"" << type->GetSourceFile()
            << "\" near line: " << type->GetSourceLine() << "; it takes the place of the one in file: \""
            << earlier->GetSourceFile() << "\" near line: " << earlier->GetSourceLine() << std::endl;
    }
    m_types.Register(std::move(type));
}

// Pointers handed out by Find or GetTypes dangle after this.
void CGuiTypeRegistry::Clear() { m_types.Reset(); }

// The type comes back without its contents: only kind, source and text context are set, and
// ReadTypes reads the block into it.
std::unique_ptr<CGuiTypeBase> CGuiTypeRegistry::CreateType(CParser& parser, int keyId) const {
    SMadeType made{m_graphics, m_gui, nullptr, keyId};
    // The GUI is asked first, so it can take over a keyword that the table also knows.
    if (m_gui) made.m_type = m_gui->CreateOwnType(parser, keyId);
    if (!made.m_type) DefinitionKeys().Dispatch(made, parser, keyId);
    if (!made.m_type) return nullptr;
    made.m_type->SetTypeToken(made.m_kind);
    // Taken before the block is read, while the parser still stands near the keyword; Add quotes
    // this line when a name is defined twice.
    made.m_type->SetSource(parser.GetFileName(), parser.GetLineNumber());
    made.m_type->SetTextContext(m_textContext);
    // The explicit move is needed: a member of a local is not moved implicitly on return, and a
    // unique_ptr cannot be copied.
    return std::move(made.m_type);
}

void CGuiTypeRegistry::ReadTypes(CParser& parser) {
    while (!parser.AtBlockEnd()) {
        parser.Next();
        if (!parser.IsBlockStatement()) {
            // A definition keyword without a block (or a stray value) makes nothing.
            if (!parser.IsValueBlock()) {
                parser.ReportMalformed();
                continue;
            }
            parser.SkipValue();
            continue;
        }
        // "3dButtonType" begins with a digit, so the lexer gives it a number's id: known by its text.
        const int keyId =
            keytable::IsKeyText(parser, "3dButtonType") ? TOKEN_3D_BUTTON_TYPE : parser.GetKeyId();
        std::unique_ptr<CGuiTypeBase> type = CreateType(parser, keyId);
        // Nothing to skip here: the dispatch has already reported the unknown keyword and passed
        // over its block.
        if (!type) continue;
        // Must come before Add, which files the type under the name it has by then.
        parser.ReadObject(*type);
        Add(std::move(type));
    }
    parser.ConsumeBlockEnd();
}

void CGuiTypeRegistry::ReadFile(CParser& parser) {
    // The file holds "guiTypes" blocks; any other statement is unexpected.
    static const CKeyTable<CGuiTypeRegistry> KEYS(
        {{TOKEN_GUITYPES, KEY_BLOCK, &CGuiTypeRegistry::ReadTypes}});
    while (parser.NextTopLevelStatement()) {
        KEYS.Dispatch(*this, parser);
        // Checked after each statement, so errors are logged near their place and reading goes on
        // with the next one.
        if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    }
    // The call that ended the loop may have failed itself, after the last check inside.
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
}

// True means that the file was opened: errors in its text are logged but do not change the result.
bool CGuiTypeRegistry::ReadFile(const std::string& path) {
    std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
    if (!parser) return false;
    ReadFile(*parser);
    Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Loaded GUI Definition File: " << path << std::endl;
    return true;
}

// A file that cannot be opened does not stop the rest: with three paths and the second one
// missing, the first and third are read and the result is 2.
int CGuiTypeRegistry::ReadFiles(const std::vector<std::string>& paths) {
    int count = 0;
    for (const std::string& path : paths) count += ReadFile(path) ? 1 : 0;
    return count;
}

int CGuiTypeRegistry::ReadInterfaceFiles() {
    const CDirectorySettings& directories = CDirectorySettings::GetInstanceOrDefaults();
    return ReadFiles(directories.ListDataFilesModLast(CDirectorySettings::DIR_INTERFACE, ".gui"));
}

// Walks the registry's own list, so a Resolve must not add types to this registry meanwhile.
void CGuiTypeRegistry::ResolveAll() {
    for (CGuiTypeBase* type : m_types.GetObjects()) type->Resolve(*this);
}
