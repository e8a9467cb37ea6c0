// CCoatOfArmsManager: the textures, templates and colours coats of arms are made of, the generation of
// new arms and the table of registered arms with their atlas cells.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/random.h"
#include "brennagardlib/script/persistent.h"
#include "source/titles/coatofarms.h"

class CCoatOfArmsAtlas;

// One entry of the texture table: a texture of frames laid out in columns and rows.
class CCoatOfArmsTexture : public CDefinitionReader {
public:
    // file, noOfFrames, size { columns rows }, color, emblem.
    void ReadField(CParser& parser, int keyId) override;

    std::string m_file;
    // The number of frames; also the entry's weight when arms are generated.
    int32_t m_frameCount = 1;
    int32_t m_columns = 1;
    int32_t m_rows = 1;
    // Kept with the entry; nothing reads it.
    int32_t m_color = 0;
    // Whether generated arms drawn from the entry carry an emblem.
    bool m_emblem = true;
    // The entry's slot in the texture cache (LoadTextures).
    int32_t m_textureSlot = 0;
};

class CCoatOfArmsManager : public CDefinitionReader {
public:
    // The most layers a template gives generated arms; a larger count in the file is logged and cut.
    static constexpr int32_t MAX_TEMPLATE_LAYERS = 16;

    // Empty tables; the generator seeded with 42.
    CCoatOfArmsManager();
    ~CCoatOfArmsManager() override;

    // The keys of "coats_of_arms.txt": textures, templates, color, banned_colors (these four append when
    // given twice), rebel, emblem, noOfEmblem, flag_size, flag_texture_size.
    void ReadField(CParser& parser, int keyId) override;
    // Fits the banned lists to the colour table and builds the allowed lists.
    void PostRead() override;

    // The atlas the arms are drawn into; none until attached (the arms then get no cell).
    void SetAtlas(CCoatOfArmsAtlas* atlas) { m_atlas = atlas; }
    CCoatOfArmsAtlas* GetAtlas() const { return m_atlas; }
    // Reads the whole file from the parser, then initializes the atlas, whether or not the file had
    // errors. A file that lacks what generation needs is logged.
    void ReadCoatsOfArmsFile(CParser& parser);
    // Loads the texture of every entry with a file, then the emblem texture, into the cache (the
    // graphics' texture handler: a template, so that the titles need not link the graphics).
    template <typename TextureCache>
    void LoadTextures(TextureCache& textures) {
        for (CCoatOfArmsTexture& texture : m_textures) {
            if (!texture.m_file.empty())
                texture.m_textureSlot = textures.LoadTexture(texture.m_file, true, false);
        }
        if (!m_emblemFile.empty()) m_emblemSlot = textures.LoadTexture(m_emblemFile, true, false);
    }

    // New arms registered under the id: a texture drawn by weight, a frame, the colours of the id and an
    // emblem (the forced one when above 0); the draws come from the manager's generator seeded with the id.
    // Arms without layers, and a log line, when the data lacks what generation needs.
    CCoatOfArms Generate(int32_t id, int32_t forcedEmblem);
    // Chooses the three colours of every layer that lacks one, layer k with the seed base + k.
    void FixColours(CCoatOfArms& arms, int32_t seedBase) const;
    // Sets colour 2 and 3 to one colour and colour 1 to a colour allowed with it, from the seed.
    void ChooseColours(CCoatOfArmsLayer& layer, int32_t seed) const;
    // Enters the arms under the id and gives them an atlas cell. Arms already in the table get the
    // atlas cell of the entry and the answer is false.
    bool Register(CCoatOfArms& arms, int32_t id);
    // Frees the atlas cell of arms equal to these and removes them from the table. With an id of 0 or more,
    // only when the arms were registered under that id: arms that another holder registered first stay.
    void Release(const CCoatOfArms& arms, int32_t id = -1);
    // Frees every atlas cell and empties the table.
    void ClearUsed();

    // ---- Read access ----
    const std::vector<CCoatOfArmsTexture>& GetTextures() const { return m_textures; }
    const std::vector<std::string>& GetTemplateNames() const { return m_templateNames; }
    const std::vector<int32_t>& GetTemplateLayerCounts() const { return m_templateLayers; }
    const std::vector<CColor>& GetColors() const { return m_colors; }
    // The colour of the index; null outside the table.
    const CColor* FindColor(int32_t index) const;
    const std::vector<std::vector<int>>& GetAllowedColors() const { return m_allowed; }
    int32_t GetEmblemTextureSlot() const { return m_emblemSlot; }
    int32_t GetEmblemCount() const { return m_emblemCount; }
    const std::string& GetEmblemFile() const { return m_emblemFile; }
    int32_t GetRebelEmblem() const { return m_rebelEmblem; }
    // The number of registered arms, and the id registered for arms equal to these (-1 when none).
    size_t GetRegisteredCount() const { return m_registered.size(); }
    int32_t FindRegisteredId(const CCoatOfArms& arms) const;
    // What generation lacks in the data, as a text; empty when nothing.
    std::string DescribeMissingData() const;

private:
    // The `textures` block: named entries, each read into a new entry.
    void ReadTextures(CParser& parser);
    // The `templates` list: "name:count" strings; a count above MAX_TEMPLATE_LAYERS is logged and cut.
    void ReadTemplates(CParser& parser);

    std::vector<CCoatOfArmsTexture> m_textures;
    std::vector<std::string> m_templateNames;
    std::vector<int32_t> m_templateLayers;
    std::vector<CColor> m_colors;
    std::vector<std::vector<int>> m_banned;
    std::vector<std::vector<int>> m_allowed;
    std::map<CCoatOfArms, int32_t, CCoatOfArmsLess> m_registered;
    CRandom m_random;
    // The emblem strip's texture-cache slot; -1 while there is none (slot 0 is a texture like any other).
    int32_t m_emblemSlot = -1;
    int32_t m_emblemCount = 0;
    std::string m_emblemFile;
    CCoatOfArmsAtlas* m_atlas = nullptr;
    int32_t m_rebelEmblem = -1;
    // Missing data is logged once: when the file is read, else at the first generation.
    bool m_missingDataLogged = false;
};

// The manager, built on first use.
CCoatOfArmsManager* GetCoatOfArmsManager();
// Deletes the manager (at exit and between tests).
void DestroyCoatOfArmsManager();
// Detaches the atlas from the manager, when one exists and holds it (the atlas is going).
void DetachCoatOfArmsAtlas(const CCoatOfArmsAtlas* atlas);

// The template layer count of a "name:count" text: the decimal integer after the first ":" (or of the
// whole text when there is none), leading blanks and a sign allowed, stopping at the first non-digit; 0
// when there is no digit.
int32_t ParseTemplateLayerCount(const std::string& text);
