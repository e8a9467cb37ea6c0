/*
 * Turns the contents of a folder into graphical types and a texture lookup. For models, the sorted
 * file names are written out as script text, which is wrapped in an in-memory file and parsed into
 * the target, so the types pass through the ordinary script parser. For textures, lower-case names
 * are mapped to paths for FindTexture to look up. One process-wide scanner is held behind
 * GetInstance and SetInstance, with an idle one filling the place while none is installed.
 */
#include "brennagardlib/gfxtypes/modelfolderscanner.h"

#include <algorithm>
#include <cctype>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/script/definitionreader.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"

namespace {

// The scanner used while the application has installed none: it registers and indexes nothing.
class CIdleModelFolderScanner : public CModelFolderScanner {
public:
    void RegisterAnimatedTypes(const std::string&, CDefinitionReader&) override {}
    void IndexTextures(const std::string&, int32_t) override {}
};

// The static is built on first call, so it can be used from other files' static initialisers.
// Returning a reference lets SetInstance replace the very pointer GetInstance reads.
std::unique_ptr<CModelFolderScanner>& Installed() {
    static std::unique_ptr<CModelFolderScanner> scanner;
    return scanner;
}

std::string LowerCase(std::string text) {
    // The cast to unsigned char matters: std::tolower is undefined for negative values, which a
    // plain char holds for bytes above 127 where it is signed.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

CModelFolderScanner::CModelFolderScanner() = default;

CModelFolderScanner::~CModelFolderScanner() = default;

CModelFolderScanner& CModelFolderScanner::GetInstance() {
    std::unique_ptr<CModelFolderScanner>& scanner = Installed();
    if (!scanner) scanner.reset(new CIdleModelFolderScanner);
    return *scanner;
}

// The previous scanner is destroyed here, so a reference obtained from GetInstance must not be
// kept across this call.
void CModelFolderScanner::SetInstance(std::unique_ptr<CModelFolderScanner> scanner) {
    Installed() = std::move(scanner);
}

std::vector<std::string> CModelFolderScanner::ListFiles(const std::string& folder,
                                                        const std::string& extension) {
    std::vector<std::string> files;
    const std::string wanted = LowerCase(extension);
    for (const platform::DirectoryEntry& entry : platform::ReadDirectory(folder)) {
        // A name must be longer than the extension, which skips a file called just ".mrda" and
        // keeps the subtraction below from wrapping round.
        if (entry.m_isDirectory || entry.m_name.size() <= wanted.size()) continue;
        if (LowerCase(entry.m_name.substr(entry.m_name.size() - wanted.size())) == wanted)
            files.push_back(entry.m_name);
    }
    // The system lists a folder in no particular order; types are registered in name order.
    std::sort(files.begin(), files.end());
    return files;
}

std::string CModelFolderScanner::MakeAnimatedTypesScript(const std::string& folder,
                                                         const std::vector<std::string>& files) {
    std::vector<SModelFile> models;
    for (const std::string& file : files) models.push_back({file, folder + "\\" + file});
    return MakeAnimatedTypesScript(models);
}

std::string CModelFolderScanner::MakeAnimatedTypesScript(const std::vector<SModelFile>& files) {
    std::string text = "\nobjectTypes = {\n";
    for (const SModelFile& file : files) {
        const std::string& name = file.m_name;
        text += "\nanimatedType ={ \n";
        // The size test guards the unsigned subtraction: "wolf.mrda" has 9 characters and keeps 4,
        // "wolf", while a name under five characters becomes empty.
        text += "\nname = \"" + name.substr(0, name.size() >= 5 ? name.size() - 5 : 0) + "\"";
        text += "\nxfile = \"" + file.m_path + "\"";
        text += "\n}\n";
    }
    text += "\n}\n";
    return text;
}

void CModelFolderScanner::RegisterAnimatedTypes(const std::string& folder, CDefinitionReader& target) {
    ReadScript(MakeAnimatedTypesScript(folder, ListFiles(folder, ".mrda")), target);
}

void CModelFolderScanner::ReadScript(const std::string& text, CDefinitionReader& target) {
    CByteBuffer* buffer = new CByteBuffer;
    buffer->Append(text.data(), text.size());
    CParser parser(new CTextLexer(new CMemoryFile(buffer, false, CFile::MODE_TEXT, true), true),
                   "UNNAMED_SESSION", true);
    parser.ReadObject(target);
}

void CModelFolderScanner::IndexTextures(const std::string& folder, int32_t value) {
    // The map is not cleared, so folders add up and a repeated name takes the later path, but only
    // the last call's value is kept.
    m_indexValue = value;
    const bool endsWithSeparator = !folder.empty() && folder.back() == '\\';
    for (const std::string& file : ListFiles(folder, ".dds"))
        m_textures[LowerCase(file.substr(0, file.size() - 4))] =
            folder + (endsWithSeparator ? "" : "\\") + file;
}

const std::string* CModelFolderScanner::FindTexture(const std::string& name) const {
    // The match is exact while IndexTextures stores lower-case keys, so the caller must pass the
    // name in lower case and without its extension.
    const auto found = m_textures.find(name);
    return found != m_textures.end() ? &found->second : nullptr;
}
