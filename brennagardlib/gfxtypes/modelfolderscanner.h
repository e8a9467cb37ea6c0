// CModelFolderScanner: registers the model files of a folder as graphical types and indexes its
// textures.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CDefinitionReader;

// The scanner the application installs at start-up; until then GetInstance answers a scanner whose
// operations do nothing. The base operations list the folder through the platform.
class CModelFolderScanner {
public:
    CModelFolderScanner();
    virtual ~CModelFolderScanner();

    // Every ".mrda" file of the folder becomes an animatedType entry of an objectTypes block (named
    // like the file without its extension, xFile the folder, a backslash and the file name), which the
    // target (the graphics object) reads.
    virtual void RegisterAnimatedTypes(const std::string& folder, CDefinitionReader& target);
    // Stores every ".dds" file of the folder under its lower-case name without extension, and the value.
    virtual void IndexTextures(const std::string& folder, int32_t value);

    // The script RegisterAnimatedTypes hands the target for these file names of the folder.
    static std::string MakeAnimatedTypesScript(const std::string& folder,
                                               const std::vector<std::string>& files);
    // One model file: its bare name and the path its type loads.
    struct SModelFile {
        std::string m_name;
        std::string m_path;
    };
    // The script declaring one animatedType per file: named like the file without its last five
    // characters (the extension), xFile its path.
    static std::string MakeAnimatedTypesScript(const std::vector<SModelFile>& files);
    // The files of the folder whose names end in the extension (".mrda"), in name order.
    static std::vector<std::string> ListFiles(const std::string& folder, const std::string& extension);

    // The path indexed under the name, or null.
    const std::string* FindTexture(const std::string& name) const;
    int32_t GetIndexValue() const { return m_indexValue; }

    // The installed scanner, or the one that does nothing.
    static CModelFolderScanner& GetInstance();
    // Installs the application's scanner (null: back to the one that does nothing).
    static void SetInstance(std::unique_ptr<CModelFolderScanner> scanner);

protected:
    // Reads the script into the target as the top level of a ".gfx" file.
    static void ReadScript(const std::string& text, CDefinitionReader& target);
    // Inserts or replaces the texture path stored under the name.
    void StoreTexture(const std::string& name, const std::string& path) { m_textures[name] = path; }

private:
    std::map<std::string, std::string> m_textures;
    int32_t m_indexValue = 0;
};
