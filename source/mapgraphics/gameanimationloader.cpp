// CGameAnimationLoader: listing the game's and the mod's "anims" folders.
#include "source/mapgraphics/gameanimationloader.h"

#include <algorithm>

#include "brennagardlib/core/directorysettings.h"

// Finds animation models and textures in two fixed folders and passes them to the base scanner.
// Both overrides get their files from ListAnimFiles, which merges the mod's and the game's folder
// by the directory mode; models then go through a generated script, textures straight into the
// texture index.
CGameAnimationLoader::CGameAnimationLoader(const CDirectorySettings* directories)
    : m_directories(directories) {}

CGameAnimationLoader::~CGameAnimationLoader() = default;

std::vector<CModelFolderScanner::SModelFile> CGameAnimationLoader::ListAnimFiles(
    const std::string& extension) const {
    // Looked up on each call when no settings were given, so the listing uses the settings
    // installed at that time.
    const CDirectorySettings& directories =
        m_directories != nullptr ? *m_directories : CDirectorySettings::GetInstanceOrDefaults();
    const int gfx = CDirectorySettings::DIR_GFX;
    const int32_t mode = directories.GetMode(gfx);
    const std::string modFolder = directories.GetModDirectoryName(gfx) + "/anims/";
    const std::string gameFolder = directories.GetDirectoryName(gfx) + "/anims/";
    std::vector<SModelFile> files;
    // Stays empty in game mode, so nothing is shadowed then. Names are compared exactly, including
    // upper and lower case.
    std::vector<std::string> modNames;
    if (mode != CDirectorySettings::MODE_GAME) {
        modNames = ListFiles(modFolder, extension);
        for (const std::string& name : modNames) files.push_back({name, modFolder + name});
    }
    if (mode != CDirectorySettings::MODE_REPLACE) {
        // The mod's file of a name shadows the game's.
        for (const std::string& name : ListFiles(gameFolder, extension))
            if (std::find(modNames.begin(), modNames.end(), name) == modNames.end())
                files.push_back({name, gameFolder + name});
    }
    return files;
}

void CGameAnimationLoader::RegisterAnimatedTypes(const std::string&, CDefinitionReader& target) {
    ReadScript(MakeAnimatedTypesScript(ListAnimFiles(".mrda")), target);
}

void CGameAnimationLoader::IndexTextures(const std::string&, int32_t) {
    // Cuts the four characters of the extension: "flag.dds" is stored as "flag".
    for (const SModelFile& file : ListAnimFiles(".dds"))
        StoreTexture(file.m_name.substr(0, file.m_name.size() - 4), file.m_path);
}
