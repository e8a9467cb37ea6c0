// Fuzz target of the coats of arms file: any bytes are read, as text and as the binary script form, as
// "coats_of_arms.txt" into a fresh manager with an atlas of a few cells, then arms are generated for a
// run of dynasty ids, registered, released and registered again, as dynasties are made, die out and a
// save is loaded. The same bytes are read as a dynasty's saved arms, whose missing colours are chosen
// before they are registered. The atlas must hold a cell for no arms that left the table, the table must
// find arms under the id they were registered with, and nothing may crash, leak or run away.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/script/binarylexer.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/tokenregistry.h"
#include "fuzz/fuzzsupport.h"
#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsatlas.h"
#include "source/titles/coatofarmsmanager.h"

namespace {

constexpr size_t CELLS = 4;

std::unique_ptr<CParser> ParserOver(CByteBuffer& bytes, bool binary) {
    CMemoryFile* file = new CMemoryFile(&bytes, false, binary ? CFile::MODE_BINARY : CFile::MODE_TEXT, false);
    CLexer* lexer = binary ? static_cast<CLexer*>(new CBinaryLexer(file, true))
                           : static_cast<CLexer*>(new CTextLexer(file, true));
    return std::make_unique<CParser>(lexer, "coats_of_arms.txt", true);
}

// An atlas of a few cells, each free (-1) or held by an id.
class CCellAtlas : public CCoatOfArmsAtlas {
public:
    void SetCellSize(int32_t, int32_t) override {}
    void SetAtlasSize(int32_t, int32_t) override {}
    void Create() override { m_cells.assign(CELLS, -1); }
    bool Assign(CCoatOfArms& arms, int32_t id, int32_t) override {
        const auto found = std::find(m_cells.begin(), m_cells.end(), -1);
        if (found == m_cells.end()) return false;
        *found = id;
        arms.m_atlasTexture = 1;
        arms.m_atlasSlot = static_cast<int32_t>(found - m_cells.begin());
        return true;
    }
    void FreeKey(int32_t id) override { std::replace(m_cells.begin(), m_cells.end(), id, -1); }
    void ResetSlots() override { std::fill(m_cells.begin(), m_cells.end(), -1); }
    size_t Held() const {
        return static_cast<size_t>(
            std::count_if(m_cells.begin(), m_cells.end(), [](int32_t id) { return id >= 0; }));
    }

    std::vector<int32_t> m_cells;
};

void Exercise(CByteBuffer& input, bool binary) {
    CCellAtlas atlas;
    CCoatOfArmsManager manager;
    manager.SetAtlas(&atlas);
    manager.ReadCoatsOfArmsFile(*ParserOver(input, binary));
    Check(atlas.m_cells.size() == CELLS);
    Check(manager.GetTemplateNames().size() == manager.GetTemplateLayerCounts().size());
    // A file with errors leaves the allowed lists unbuilt; built, there is one per colour.
    Check(manager.GetAllowedColors().empty() ||
          manager.GetAllowedColors().size() == manager.GetColors().size());
    for (const std::vector<int>& allowed : manager.GetAllowedColors()) {
        for (int colour : allowed) Check(manager.FindColor(colour) != nullptr);
    }

    std::vector<CCoatOfArms> made;
    for (int32_t id = 0; id < 6; ++id) {
        made.push_back(manager.Generate(id, id % 3 == 2 ? id : 0));
        const CCoatOfArms& arms = made.back();
        if (!manager.DescribeMissingData().empty()) {
            Check(arms.m_layers.empty());
            continue;
        }
        const int32_t holder = manager.FindRegisteredId(arms);
        Check(holder >= 0 && holder <= id);
        for (const CCoatOfArmsLayer& layer : arms.m_layers) {
            Check(layer.m_texture >= 0 &&
                  static_cast<size_t>(layer.m_texture) < manager.GetTextures().size());
            Check(manager.FindColor(layer.m_color1) && manager.FindColor(layer.m_color2) &&
                  manager.FindColor(layer.m_color3));
        }
        // The same id gives the same arms.
        Check(manager.Generate(id, id % 3 == 2 ? id : 0) == arms);
    }
    Check(atlas.Held() <= std::min(CELLS, manager.GetRegisteredCount()));

    // Arms read from a save: the colours still missing are chosen, then they are registered.
    CCoatOfArms saved;
    ParserOver(input, binary)->ReadObject(saved);
    manager.FixColours(saved, 77);
    if (!manager.GetColors().empty()) {
        for (const CCoatOfArmsLayer& layer : saved.m_layers) Check(layer.HasAllColors());
    }
    manager.Register(saved, 100);
    Check(manager.FindRegisteredId(saved) >= 0);

    // The dynasties die out: their arms leave the table and their cells become free.
    for (int32_t id = 0; id < static_cast<int32_t>(made.size()); ++id) manager.Release(made[id], id);
    manager.Release(saved, 100);
    Check(manager.GetRegisteredCount() == 0 && atlas.Held() == 0);
    // A reset frees every cell at once.
    manager.Register(saved, 100);
    manager.ClearUsed();
    Check(atlas.Held() == 0 && manager.GetRegisteredCount() == 0);
    manager.SetAtlas(nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    CTokenRegistry::EnsureBuilt();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CByteBuffer input;
    input.Append(data, size);
    Exercise(input, false);
    Exercise(input, true);
    return 0;
}
