// CGameAnimationLoader: declares the animated map sprites of the game's and the mod's "anims" folders.
#pragma once

#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/modelfolderscanner.h"

class CDirectorySettings;
class CGraphics;

// The game's model folder scanner. It ignores the folder it is given and reads "anims" under the gfx
// directory of the game and of the active mod: with the gfx directory's mode, the mod's files (replace
// and extend), then the game's files whose names the mod's folder does not hold (game only and extend).
// Each ".mrda" file becomes an animatedType named like the file; each ".dds" file is stored under its
// name without the extension, as listed.
class CGameAnimationLoader : public CModelFolderScanner {
public:
    // Reads the directory settings given (null: the installed ones, or the game's own without them).
    explicit CGameAnimationLoader(const CDirectorySettings* directories = nullptr);
    ~CGameAnimationLoader() override;

    // Declares one animatedType per ".mrda" file; the folder is ignored.
    void RegisterAnimatedTypes(const std::string& folder, CDefinitionReader& target) override;
    // Stores every ".dds" file's path under its name; the folder is ignored.
    void IndexTextures(const std::string& folder, int32_t value) override;

    // The files of the two "anims" folders with the extension, the mod's first, each folder's in
    // listing order; each with its path (folder + name).
    std::vector<SModelFile> ListAnimFiles(const std::string& extension) const;

    // The graphics object the textures were indexed for, set by the application.
    void SetGraphics(CGraphics* graphics) { m_graphics = graphics; }
    CGraphics* GetGraphics() const { return m_graphics; }

private:
    const CDirectorySettings* m_directories;
    CGraphics* m_graphics = nullptr;
};
