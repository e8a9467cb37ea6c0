// CGuiTypeRegistry: registration by name, the factory of the definition keywords and the file reader.
#include "brennagardlib/gui/guityperegistry.h"

#include <exception>
#include <memory>
#include <utility>

#include "brennagardlib/core/directorysettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/gui/3dbuttontype.h"
#include "brennagardlib/gui/buttontype.h"
#include "brennagardlib/gui/windowtype.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/token.h"

namespace {

const char* const SOURCE = "guityperegistry";

// Definition keywords of the format whose kinds have no class yet: valid data, passed over with a note.
bool IsPendingKind(int keyId) {
    switch (keyId) {
        case TOKEN_TEXT_BOX_TYPE:
        case TOKEN_SCROLLBAR_TYPE:
        case TOKEN_RADIO_BUTTON_GROUP_TYPE:
        case TOKEN_SCROLLBARGROUP_TYPE:
        case TOKEN_LIST_BOX_TYPE:
        case TOKEN_EDIT_BOX_TYPE:
        case TOKEN_POSITION_TYPE:
        case TOKEN_LAYOUT:
        case TOKEN_ICON_TYPE:
        case TOKEN_DROP_DOWN_MENU_TYPE:
        case TOKEN_INSTANT_TEXT_BOX_TYPE:
        case TOKEN_OVERLAPPING_ELEMENTS_BOX_TYPE:
        case TOKEN_THREE_DGUI_TYPE:
            return true;
        default:
            return false;
    }
}

}  // namespace

CGuiTypeRegistry::CGuiTypeRegistry(CGraphics* graphics, CGui* gui) : m_graphics(graphics), m_gui(gui) {}

CGuiTypeRegistry::~CGuiTypeRegistry() = default;

CGuiTypeBase* CGuiTypeRegistry::Find(const std::string& name) const { return m_types.Find(name); }

CGuiTypeBase* CGuiTypeRegistry::Find(const std::string& name, int kind) const {
    CGuiTypeBase* const type = m_types.Find(name);
    return type && type->GetTypeToken() == kind ? type : nullptr;
}

void CGuiTypeRegistry::Add(std::unique_ptr<CGuiTypeBase> type) {
    if (!type) return;
    if (const CGuiTypeBase* const earlier = m_types.Find(type->GetName())) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "GUI type \"" << type->GetName() << "\" defined again in file: \"" << type->GetSourceFile()
            << "\" near line: " << type->GetSourceLine() << "; it takes the place of the one in file: \""
            << earlier->GetSourceFile() << "\" near line: " << earlier->GetSourceLine() << std::endl;
    }
    m_types.Register(std::move(type));
}

void CGuiTypeRegistry::Clear() { m_types.Reset(); }

std::unique_ptr<CGuiTypeBase> CGuiTypeRegistry::CreateType(CParser& parser, int keyId) const {
    std::unique_ptr<CGuiTypeBase> type;
    switch (keyId) {
        case TOKEN_GUI_BUTTON_TYPE:
        case TOKEN_MULTI_SPRITE_BUTTON_TYPE:
        case TOKEN_CHECKBOX_TYPE:
            type = std::make_unique<CButtonType>(m_graphics, m_gui);
            keyId = TOKEN_GUI_BUTTON_TYPE;
            break;
        case TOKEN_3D_BUTTON_TYPE:
            type = std::make_unique<C3DButtonType>(m_graphics, m_gui);
            break;
        case TOKEN_WINDOW_TYPE:
            type = std::make_unique<CWindowType>(m_graphics, m_gui);
            break;
        default:
            if (!IsPendingKind(keyId)) {
                parser.ReportUnexpected();
                return nullptr;
            }
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Skipped GUI type \"" << parser.GetKeyText() << "\" (no class for it yet) in file: \""
                << parser.GetFileName() << "\" near line: " << parser.GetLineNumber() << std::endl;
            parser.SkipValue();
            return nullptr;
    }
    type->SetTypeToken(keyId);
    type->SetSource(parser.GetFileName(), parser.GetLineNumber());
    type->SetTextContext(m_textContext);
    return type;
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
        if (!type) continue;
        parser.ReadObject(*type);
        Add(std::move(type));
    }
    parser.ConsumeBlockEnd();
}

void CGuiTypeRegistry::ReadFile(CParser& parser) {
    while (parser.NextTopLevelStatement()) {
        if (parser.GetKeyId() == TOKEN_GUITYPES && parser.ExpectBlockValue()) {
            ReadTypes(parser);
        } else if (parser.GetKeyId() != TOKEN_GUITYPES) {
            parser.ReportUnexpected();
        }
        if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
    }
    if (!parser.IsOk()) parser.LogErrors(SOURCE, __LINE__);
}

bool CGuiTypeRegistry::ReadFile(const std::string& path) {
    std::unique_ptr<CParser> parser = CParser::OpenTextFile(path);
    if (!parser) return false;
    ReadFile(*parser);
    Log(SOURCE, __LINE__, LOGCAT_SETUP) << "Loaded GUI Definition File: " << path << std::endl;
    return true;
}

int CGuiTypeRegistry::ReadFiles(const std::vector<std::string>& paths) {
    int count = 0;
    for (const std::string& path : paths) count += ReadFile(path) ? 1 : 0;
    return count;
}

int CGuiTypeRegistry::ReadInterfaceFiles() {
    const CDirectorySettings& directories = CDirectorySettings::GetInstanceOrDefaults();
    return ReadFiles(directories.ListDataFilesModLast(CDirectorySettings::DIR_INTERFACE, ".gui"));
}

void CGuiTypeRegistry::ResolveAll() {
    for (CGuiTypeBase* type : m_types.GetObjects()) type->Resolve(*this);
}
