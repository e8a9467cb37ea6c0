// CCoatOfArmsManager: reading the coat-of-arms data, generating and registering coats of arms.
#include "source/titles/coatofarmsmanager.h"

#include <cctype>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "source/titles/coatofarmsatlas.h"

namespace {

const char* const SOURCE = "coatofarmsmanager";

// Null until the first GetCoatOfArmsManager and again after DestroyCoatOfArmsManager.
CCoatOfArmsManager* g_manager = nullptr;

// The first two numbers of a { x y } list into x and y; false (values kept) when it has fewer.
bool ReadPair(CParser& parser, int32_t& x, int32_t& y) {
    // Numbers after the second are ignored, and x and y are written only once both are known to be
    // there.
    std::vector<int> values;
    if (!parser.ReadIntList(values)) return false;
    if (values.size() < 2) {
        parser.AddError("Malformed", parser.GetKeyText());
        return false;
    }
    x = values[0];
    y = values[1];
    return true;
}

// The index of the entry a draw picks, each entry weighted by its frame count; entries of weight 0 or
// less are never picked. -1 when no entry has a positive weight.
int32_t PickWeightedTexture(const std::vector<CCoatOfArmsTexture>& textures, uint32_t draw) {
    // The sum is 64 bits wide so that many large frame counts cannot overflow it.
    int64_t total = 0;
    for (const CCoatOfArmsTexture& texture : textures) {
        if (texture.m_frameCount > 0) total += texture.m_frameCount;
    }
    if (total < 1) return -1;
    // The remainder lies between 0 and total - 1, so the running sum below must pass it at some
    // entry.
    const int64_t r = static_cast<int64_t>(draw) % total;
    int64_t sum = 0;
    for (size_t i = 0; i < textures.size(); ++i) {
        if (textures[i].m_frameCount <= 0) continue;
        sum += textures[i].m_frameCount;
        // Frame counts 3, 0 and 5 make a total of 8. A draw of 11 leaves r = 3: the first sum, 3,
        // is not above it, the second entry is skipped, and the sum 8 picks index 2.
        if (sum > r) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace

// ---- Texture entry ----

void CCoatOfArmsTexture::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CCoatOfArmsTexture> KEYS({
        {TOKEN_FILE, KEY_VALUE, [](CCoatOfArmsTexture& t, CParser& p) { p.ReadString(t.m_file); }},
        {TOKEN_NO_OF_FRAMES, KEY_VALUE, [](CCoatOfArmsTexture& t, CParser& p) { p.ReadInt(t.m_frameCount); }},
        {TOKEN_SIZE, KEY_BLOCK,
         [](CCoatOfArmsTexture& t, CParser& p) { ReadPair(p, t.m_columns, t.m_rows); }},
        {TOKEN_COLOR, KEY_VALUE, [](CCoatOfArmsTexture& t, CParser& p) { p.ReadInt(t.m_color); }},
        {TOKEN_EMBLEM, KEY_VALUE, [](CCoatOfArmsTexture& t, CParser& p) { p.ReadBool(t.m_emblem); }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}

// ---- Manager ----

CCoatOfArmsManager::CCoatOfArmsManager() { m_random.Seed(42); }

CCoatOfArmsManager::~CCoatOfArmsManager() = default;

// Made on first use. Destroying it invalidates the pointers handed out before, and the next call
// makes a new manager without any data.
CCoatOfArmsManager* GetCoatOfArmsManager() {
    if (!g_manager) g_manager = new CCoatOfArmsManager();
    return g_manager;
}

void DestroyCoatOfArmsManager() {
    delete g_manager;
    g_manager = nullptr;
}

void DetachCoatOfArmsAtlas(const CCoatOfArmsAtlas* atlas) {
    // Tests g_manager directly, since GetCoatOfArmsManager would create a manager just to detach
    // from it. When a different atlas is attached, that one stays.
    if (g_manager && g_manager->GetAtlas() == atlas) g_manager->SetAtlas(nullptr);
}

// Reads the number after the first colon, or from the start of the text when there is no colon.
// "a: 3" gives 3, "a:-2x" gives -2, and a text without digits there gives 0.
int32_t ParseTemplateLayerCount(const std::string& text) {
    const size_t colon = text.find(':');
    size_t i = colon == std::string::npos ? 0 : colon + 1;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int64_t value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        // Past the range of a count the digits no longer change it.
        if (value < 0x7fffffff) value = value * 10 + (text[i] - '0');
    }
    // The last step of the loop can carry the value past the 32-bit range, which the 64-bit
    // variable still holds. Clamping before the sign is applied keeps both ends within int32_t.
    if (value > 0x7fffffff) value = 0x7fffffff;
    return static_cast<int32_t>(negative ? -value : value);
}

void CCoatOfArmsManager::ReadTextures(CParser& parser) {
    while (!parser.AtBlockEnd()) {
        if (!parser.Next()) break;
        // The entry's name is dropped: its position is its index.
        if (!parser.IsBlockStatement()) {
            // A malformed entry adds no texture, so the entries after it move down by one index.
            parser.AddError("Malformed", parser.GetKeyText());
            parser.SkipValue();
            continue;
        }
        // Layers refer to a texture by this position, so entries must stay in file order.
        m_textures.emplace_back();
        parser.ReadObject(m_textures.back());
    }
    parser.ConsumeBlockEnd();
}

void CCoatOfArmsManager::ReadTemplates(CParser& parser) {
    std::vector<std::string> texts;
    if (!parser.ReadStringList(texts)) return;
    for (const std::string& text : texts) {
        const size_t colon = text.find(':');
        // The name and the layer count are pushed once per text, so both lists share one index.
        m_templateNames.push_back(colon == std::string::npos ? text : text.substr(0, colon));
        int32_t layers = ParseTemplateLayerCount(text);
        // Generated arms get as many layers as the count: a count in the millions would take all memory.
        if (layers > MAX_TEMPLATE_LAYERS) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Coat-of-arms template \"" << text << "\" has more than " << MAX_TEMPLATE_LAYERS
                << " layers, " << MAX_TEMPLATE_LAYERS << " taken, in file " << parser.GetFileName() << " : "
                << parser.GetLineNumber() << std::endl;
            layers = MAX_TEMPLATE_LAYERS;
        }
        m_templateLayers.push_back(layers);
    }
}

void CCoatOfArmsManager::ReadField(CParser& parser, int keyId) {
    typedef CCoatOfArmsManager M;
    static const CKeyTable<M> KEYS({
        {TOKEN_TEXTURES, KEY_BLOCK, &M::ReadTextures},
        {TOKEN_TEMPLATES, KEY_ANY, &M::ReadTemplates},
        {TOKEN_COLOR, KEY_BLOCK,
         [](M& m, CParser& p) {
             while (!p.AtBlockEnd()) {
                 if (!p.Next()) break;
                 if (!p.IsValueBlock()) {
                     p.AddError("Malformed", p.GetKeyText());
                     continue;
                 }
                 // The position in m_colors is the number that layers, banned lists and FindColor
                 // use for the colour.
                 m.m_colors.emplace_back();
                 m.m_colors.back().Read(p);
             }
             p.ConsumeBlockEnd();
         }},
        {TOKEN_BANNED_COLORS, KEY_BLOCK,
         [](M& m, CParser& p) {
             while (!p.AtBlockEnd()) {
                 if (!p.Next()) break;
                 // An element that is no block ends the key.
                 if (!p.IsValueBlock()) {
                     p.AddError("Unexpected", p.GetKeyText());
                     p.SkipToBlockEnd();
                     return;
                 }
                 // The n-th block lists the colours banned beside colour n, matched by position
                 // alone.
                 m.m_banned.emplace_back();
                 p.ReadIntList(m.m_banned.back());
             }
             p.ConsumeBlockEnd();
         }},
        {TOKEN_REBEL, KEY_VALUE, [](M& m, CParser& p) { p.ReadInt(m.m_rebelEmblem); }},
        {TOKEN_EMBLEM, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_emblemFile); }},
        {TOKEN_NO_OF_EMBLEM, KEY_VALUE, [](M& m, CParser& p) { p.ReadInt(m.m_emblemCount); }},
        {TOKEN_FLAG_SIZE, KEY_BLOCK,
         [](M& m, CParser& p) {
             int32_t width = 0;
             int32_t height = 0;
             // The size goes straight to the atlas and is not kept here, so the atlas must be
             // attached before the file is read.
             if (ReadPair(p, width, height) && m.m_atlas) m.m_atlas->SetCellSize(width, height);
         }},
        {TOKEN_FLAG_TEXTURE_SIZE, KEY_BLOCK,
         [](M& m, CParser& p) {
             int32_t width = 0;
             int32_t height = 0;
             if (ReadPair(p, width, height) && m.m_atlas) m.m_atlas->SetAtlasSize(width, height);
         }},
    });
    KEYS.Dispatch(*this, parser, keyId);
}

// Turns the banned lists into m_allowed, the colours that may stand beside each one. With three
// colours and the banned lists {2}, {} and {}, colour 0 allows {1}, colour 1 allows {0, 2} and
// colour 2 allows {0, 1}.
void CCoatOfArmsManager::PostRead() {
    // Colours without a banned list get an empty one, and lists beyond the last colour are
    // dropped, so m_banned[i] exists for every colour below.
    m_banned.resize(m_colors.size());
    m_allowed.clear();
    for (size_t i = 0; i < m_colors.size(); ++i) {
        std::vector<int> allowed;
        for (size_t j = 0; j < m_colors.size(); ++j) {
            // A colour is never allowed beside itself, whether or not the file bans it.
            if (j == i) continue;
            bool banned = false;
            for (int b : m_banned[i]) banned = banned || b == static_cast<int>(j);
            if (!banned) allowed.push_back(static_cast<int>(j));
        }
        m_allowed.push_back(allowed);
    }
}

// An empty result means that Generate can run. Each test covers one of its steps: the weighted
// pick, the colour choice, the first template's layer count and the remainder that picks an
// emblem.
std::string CCoatOfArmsManager::DescribeMissingData() const {
    bool weighted = false;
    bool emblemTexture = false;
    for (const CCoatOfArmsTexture& texture : m_textures) {
        // Textures without frames are never picked, so their emblem flag asks for nothing.
        if (texture.m_frameCount <= 0) continue;
        weighted = true;
        emblemTexture = emblemTexture || texture.m_emblem;
    }
    std::string missing;
    const auto add = [&missing](const char* what) {
        missing += (missing.empty() ? "" : ", ") + std::string(what);
    };
    if (!weighted) add("a texture with noOfFrames of 1 or more");
    if (m_colors.empty()) add("a colour");
    if (m_templateLayers.empty()) add("a template");
    // The first frame takes a remainder by the emblem count less one, which a count of 1 would
    // turn into a division by zero.
    if (emblemTexture && m_emblemCount < 2) add("noOfEmblem of 2 or more for its textures with emblems");
    return missing;
}

void CCoatOfArmsManager::ReadCoatsOfArmsFile(CParser& parser) {
    parser.ReadObject(*this);
    const std::string missing = DescribeMissingData();
    if (!missing.empty()) {
        // Keeps Generate from logging the same lack again.
        m_missingDataLogged = true;
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Coats of arms in file " << parser.GetFileName() << " lack "
                                            << missing << ": no coat of arms is generated" << std::endl;
    }
    // Comes after the read because the cell and atlas sizes are set by the file's keys.
    if (m_atlas) m_atlas->Create();
}

// Null for an index out of range, which includes the -1 of a colour not chosen yet.
const CColor* CCoatOfArmsManager::FindColor(int32_t index) const {
    return index >= 0 && static_cast<size_t>(index) < m_colors.size() ? &m_colors[static_cast<size_t>(index)]
                                                                      : nullptr;
}

// Sets all three colours, replacing any already chosen. The local generator makes the result
// depend on the seed and the colour data alone and leaves m_random where it was.
void CCoatOfArmsManager::ChooseColours(CCoatOfArmsLayer& layer, int32_t seed) const {
    const int32_t count = static_cast<int32_t>(m_colors.size());
    // Without colours there is nothing to choose from (the file was logged as lacking them).
    if (count < 1) return;
    CLcgRandom generator;
    generator.m_state = static_cast<uint32_t>(seed);
    const int32_t a = generator.Next() % count;
    // Colours 2 and 3 are the same; only colour 1 is meant to contrast with them, so it is drawn
    // from the list allowed for that colour.
    layer.m_color2 = a;
    layer.m_color3 = a;
    const std::vector<int>* allowed =
        static_cast<size_t>(a) < m_allowed.size() ? &m_allowed[static_cast<size_t>(a)] : nullptr;
    if (allowed && !allowed->empty()) {
        layer.m_color1 = (*allowed)[static_cast<size_t>(generator.Next()) % allowed->size()];
    } else {
        // Reached when every other colour is banned beside this one; colour 1 may then equal
        // colours 2 and 3.
        layer.m_color1 = generator.Next() % count;
    }
}

void CCoatOfArmsManager::FixColours(CCoatOfArms& arms, int32_t seedBase) const {
    for (size_t k = 0; k < arms.m_layers.size(); ++k) {
        CCoatOfArmsLayer& layer = arms.m_layers[k];
        // A layer lacking even one colour gets all three anew. Adding the layer's index gives each
        // layer its own seed; layer 0 uses seedBase itself, as Generate does with the id.
        if (!layer.HasAllColors()) ChooseColours(layer, seedBase + static_cast<int32_t>(k));
    }
}

CCoatOfArms CCoatOfArmsManager::Generate(int32_t id, int32_t forcedEmblem) {
    CCoatOfArms arms;
    // Set before the data check, so arms returned for lack of data have template 0 but no layers,
    // and IsSet is false for them.
    arms.m_template = 0;
    // Generation would divide by zero or pick nothing without these: the arms stay without layers.
    const std::string missing = DescribeMissingData();
    if (!missing.empty()) {
        if (!m_missingDataLogged) {
            m_missingDataLogged = true;
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Coats of arms lack " << missing << ": no coat of arms is generated" << std::endl;
        }
        return arms;
    }
    // The generator starts from the id for every coat of arms, so that the arms of a dynasty made after a
    // save was loaded are the ones the unbroken game gives it: a save holds no state of the generator.
    m_random.Seed(id);
    // The draws for texture, frame and emblem come from one sequence. Adding, removing or
    // reordering a draw changes the arms generated for existing ids.
    const int32_t t = PickWeightedTexture(m_textures, m_random.NextUInt());
    const CCoatOfArmsTexture& texture = m_textures[static_cast<size_t>(t)];
    const int32_t frame =
        static_cast<int32_t>(m_random.NextUInt() % static_cast<uint32_t>(texture.m_frameCount));
    // The emblem stays 0 when the texture carries none and none is forced.
    CCoatOfArmsLayer layer(t, 0, frame, -1, -1, -1);
    ChooseColours(layer, id);
    if (texture.m_emblem) {
        const uint32_t draw = m_random.NextUInt();
        const uint32_t emblems = static_cast<uint32_t>(m_emblemCount);
        // The first frame always carries an emblem from 1 on.
        layer.m_emblem = static_cast<int32_t>(frame != 0 ? draw % emblems : draw % (emblems - 1) + 1);
    }
    // A forced emblem wins over the drawn one and applies to textures without emblems too; 0 or
    // less forces nothing.
    if (forcedEmblem > 0) layer.m_emblem = forcedEmblem;
    // Only the first template is used, matching the template 0 set above.
    const int32_t layers = m_templateLayers[0];
    for (int32_t i = 0; i < layers; ++i) arms.m_layers.push_back(layer);
    // Fills in the atlas cell. If another id already generated the same design, the arms take that
    // cell and the entry keeps the earlier id.
    Register(arms, id);
    return arms;
}

bool CCoatOfArmsManager::Register(CCoatOfArms& arms, int32_t id) {
    // The search ignores the atlas fields, so it works although the arms have no cell yet.
    const auto found = m_registered.find(arms);
    if (found != m_registered.end()) {
        // The same arms share the cell they were drawn into.
        arms.m_atlasTexture = found->first.m_atlasTexture;
        arms.m_atlasSlot = found->first.m_atlasSlot;
        return false;
    }
    // Must come before the entry is stored: Assign writes the cell into the arms, and the stored
    // copy is where later equal arms read it from. If no cell is free, the arms are registered
    // with their atlas fields unchanged.
    if (m_atlas) m_atlas->Assign(arms, id, m_emblemSlot);
    m_registered.emplace(arms, id);
    return true;
}

void CCoatOfArmsManager::Release(const CCoatOfArms& arms, int32_t id) {
    const auto found = m_registered.find(arms);
    // An id of 0 or more releases only the entry registered under it; a negative id releases the
    // entry whoever holds it. If id 12 registered the arms and id 30 shares them, releasing with
    // 30 does nothing.
    if (found == m_registered.end() || (id >= 0 && found->second != id)) return;
    // The atlas knows the cell by the registered id, which the argument does not give when it is
    // negative.
    if (m_atlas) m_atlas->FreeKey(found->second);
    // The entry goes with its cell: arms equal to it registered later get a cell again.
    m_registered.erase(found);
}

void CCoatOfArmsManager::ClearUsed() {
    // Cells and entries are cleared together; an entry left behind would hand out a cell that the
    // atlas may give to other arms.
    if (m_atlas) m_atlas->ResetSlots();
    m_registered.clear();
}

// Gives the id that registered the design first, not that of arms sharing its cell, and -1 when
// the design is not registered.
int32_t CCoatOfArmsManager::FindRegisteredId(const CCoatOfArms& arms) const {
    const auto found = m_registered.find(arms);
    return found == m_registered.end() ? -1 : found->second;
}
