// CFlagTextureMap: the coat-of-arms atlas texture, its cells, and the composition of arms into them.
#include "source/mapgraphics/flagtexturemap.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <ostream>

#include "brennagardlib/core/color.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/texturehandler.h"
#include "brennagardlib/platform/renderdevice.h"
#include "brennagardlib/platform/renderresource.h"
#include "brennagardlib/platform/rendertypes.h"
#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsmanager.h"

namespace {
const char* const SOURCE = "flagtexturemap";
const char* const EFFECT_PATH = "gfx\\FX\\coa_shield.fx";

// A locked level 0 of a 32-bit texture: its bytes, pitch and size.
struct SLockedImage {
    // Set only while the lock is held; Unlock and the emblem test in UpdateCell rely on this.
    platform::CRenderTexture* m_texture = nullptr;
    uint8_t* m_bits = nullptr;
    // Bytes from one row to the next, which may be more than width times 4.
    int32_t m_pitch = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;

    // Locks level 0; false when the lock fails or the texture does not hold 32-bit pixels (reading them
    // as such would run past the data).
    bool Lock(platform::CRenderTexture* texture, uint32_t flags) {
        platform::SResourceDesc desc;
        if (!texture || platform::RenderFailed(texture->GetLevelDesc(0, desc))) return false;
        if (desc.format != platform::FMT_A8R8G8B8 && desc.format != platform::FMT_X8R8G8B8) return false;
        platform::SLockedBox box;
        if (platform::RenderFailed(texture->Lock(0, 0, box, flags)) || !box.bits) return false;
        // The fields are filled only after the lock has succeeded, so after a failed Lock an
        // Unlock does nothing.
        m_texture = texture;
        m_bits = static_cast<uint8_t*>(box.bits);
        m_pitch = box.rowPitch;
        m_width = static_cast<int32_t>(desc.width);
        m_height = static_cast<int32_t>(desc.height);
        return true;
    }
    // Can be called without a lock or a second time: it then answers true. The pointer is cleared
    // first, so even a failed unlock is not tried again.
    bool Unlock() {
        if (!m_texture) return true;
        platform::CRenderTexture* texture = m_texture;
        m_texture = nullptr;
        return !platform::RenderFailed(texture->Unlock(0, 0));
    }
    // True when the rectangle lies inside the image.
    bool Holds(int32_t x, int32_t y, int32_t width, int32_t height) const {
        return x >= 0 && y >= 0 && width >= 0 && height >= 0 && x + width <= m_width &&
               y + height <= m_height;
    }
    // Does no range check, so callers test the rectangle with Holds first. The four bytes at the
    // address are blue, green, red and alpha, in that order.
    uint8_t* Pixel(int32_t x, int32_t y) const { return m_bits + y * m_pitch + x * 4; }
};

// A colour weighed by a template channel's value.
struct SWeighted {
    float red, green, blue;
};

// Every byte over 255, as the composition reads template and emblem channels.
const float* UnitTable() {
    // Built at the first call and kept; entry 51, for example, is 0.2.
    static const auto table = [] {
        std::array<float, 256> values{};
        for (int32_t i = 0; i < 256; ++i) values[static_cast<size_t>(i)] = static_cast<float>(i) / 255.0f;
        return values;
    }();
    return table.data();
}

// A colour channel of 0..1 as a byte: times 255, truncated; sums of colours above 1 are held at 255.
uint8_t ToByte(float channel) {
    // The clamp comes before the cast, as a float outside the byte range must not be converted.
    // 0.5 gives 127, not 128.
    return static_cast<uint8_t>(std::min(255.0f, std::max(0.0f, channel * 255.0f)));
}

// The reference stays usable after the return: black is static, and a found colour is the
// manager's own object.
const CColor& ColorOr(const CCoatOfArmsManager& manager, int32_t index) {
    static const CColor black(0.0f, 0.0f, 0.0f, 1.0f);
    const CColor* color = manager.FindColor(index);
    return color ? *color : black;
}
}  // namespace

const char* const CFlagTextureMap::EFFECT_NAME = "FlagShader";
const char* const CFlagTextureMap::DEBUG_IMAGE = "flagtest1.tga";

// Makes no texture; Create does that. The graphics object has to outlive this one, because the
// destructor releases the cache slots through it.
CFlagTextureMap::CFlagTextureMap(CGraphics& graphics) : m_graphics(graphics) {}

CFlagTextureMap::~CFlagTextureMap() {
    // The cache holds each texture's one reference.
    for (const STextureHolder& holder : m_textures) {
        if (holder.m_cacheSlot >= 0) m_graphics.GetTextureHandler().ReleaseTexture(holder.m_cacheSlot);
    }
}

// To be called before Create, which derives the columns and rows from these sizes. UpdateCell and
// GetCellUV read the sizes directly, so a later change would no longer match the grid.
void CFlagTextureMap::SetCellSize(int32_t width, int32_t height) {
    m_cellWidth = width;
    m_cellHeight = height;
}

void CFlagTextureMap::SetAtlasSize(int32_t width, int32_t height) {
    m_atlasWidth = width;
    m_atlasHeight = height;
}

void CFlagTextureMap::Create() {
    if (HasTexture()) return;
    // Guarantees at least one column and one row, and no division by zero below.
    if (m_cellWidth < 1 || m_cellHeight < 1 || m_atlasWidth < m_cellWidth || m_atlasHeight < m_cellHeight) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Coat-of-arms atlas of " << m_atlasWidth << " x " << m_atlasHeight << " holds no cell of "
            << m_cellWidth << " x " << m_cellHeight << std::endl;
        return;
    }
    platform::CRenderDevice* device = m_graphics.GetDevice();
    if (!device) return;
    // Whole cells only: an atlas 1000 wide with cells of 128 gets 7 columns, and the last 104
    // pixels stay unused.
    m_columns = m_atlasWidth / m_cellWidth;
    m_rows = m_atlasHeight / m_cellHeight;
    m_cellU = static_cast<float>(m_cellWidth) / static_cast<float>(m_atlasWidth);
    m_cellV = static_cast<float>(m_cellHeight) / static_cast<float>(m_atlasHeight);
    // Two pixels less than the cell, one for each edge, to go with the one-pixel inset of
    // GetCellUV. It keeps texture filtering from reaching into the neighbouring cell.
    m_innerU = static_cast<float>(m_cellWidth - 2) / static_cast<float>(m_atlasWidth);
    m_innerV = static_cast<float>(m_cellHeight - 2) / static_cast<float>(m_atlasHeight);
    m_slotCount = m_rows * m_columns;
    // -1 marks a free cell, so it cannot serve as a key.
    m_slotKeys.assign(static_cast<size_t>(m_slotCount), -1);
    m_cellsPerTexture = m_slotCount;

    platform::CRenderTexture* texture = nullptr;
    // Level count 0 asks for the full mip chain, and the device generates the smaller levels;
    // UpdateCell therefore writes level 0 alone.
    if (platform::RenderFailed(device->CreateTexture(
            static_cast<uint32_t>(m_atlasWidth), static_cast<uint32_t>(m_atlasHeight), 0,
            platform::USAGE_AUTOGENMIPMAP, platform::FMT_A8R8G8B8, platform::POOL_MANAGED, &texture))) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Coat-of-arms atlas texture could not be created" << std::endl;
        return;
    }
    platform::SResourceDesc desc;
    STextureSize size{m_atlasWidth, m_atlasHeight};
    if (!platform::RenderFailed(texture->GetLevelDesc(0, desc))) {
        // The cache is told the size the texture reports, which can differ from the one asked for;
        // the requested size is just the fallback.
        size = STextureSize{static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height)};
    }
    const int32_t slot = m_graphics.GetTextureHandler().AddTexture("flagmap0", texture, size);
    if (slot < 0) return;
    // The pointer is kept for locking, the slot for releasing. Until this line m_textures is
    // empty, and GetTexture answers null.
    m_textures.push_back(STextureHolder{texture, slot});
    m_effect = m_graphics.GetEffectHandler().LoadEffect(EFFECT_PATH, EFFECT_NAME, device);
}

// Takes the first free cell, notes it in the arms and composes them into it. The key is not looked
// up first, so assigning the same key twice takes two cells. True means that the cell is held; a
// failed composition is only logged.
bool CFlagTextureMap::Assign(CCoatOfArms& arms, int32_t key, int32_t emblemTextureSlot) {
    if (!HasTexture()) return false;
    const auto found = std::find(m_slotKeys.begin(), m_slotKeys.end(), -1);
    if (found == m_slotKeys.end()) {
        // Logged once, then silent until FreeKey or ResetSlots clears the flag; otherwise each
        // further request would repeat the message.
        if (!m_fullLogged) {
            m_fullLogged = true;
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Coat-of-arms atlas full: all " << m_slotKeys.size() << " cells are held; coat of arms "
                << key << " gets none" << std::endl;
        }
        return false;
    }
    *found = key;
    arms.m_atlasSlot = static_cast<int32_t>(found - m_slotKeys.begin());
    // This is the slot in the texture cache, not the index into m_textures.
    arms.m_atlasTexture = m_textures[static_cast<size_t>(GetTextureIndex(arms.m_atlasSlot))].m_cacheSlot;
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
        << "Coat of arms " << key << " in atlas slot " << arms.m_atlasSlot << std::endl;
    UpdateCell(arms, arms.m_atlasSlot, emblemTextureSlot);
    return true;
}

// Runs through the whole list, so every cell held under the key is freed. The pixels stay until
// the cell is composed again, and the slot noted in the arms is not touched.
void CFlagTextureMap::FreeKey(int32_t key) {
    for (int32_t& held : m_slotKeys) {
        if (held != key) continue;
        held = -1;
        m_fullLogged = false;
    }
}

// Frees the bookkeeping only: arms assigned before still carry their old slot numbers and need a
// new Assign, as their cells can now go to others.
void CFlagTextureMap::ResetSlots() {
    m_slotKeys.assign(static_cast<size_t>(m_slotCount), -1);
    m_fullLogged = false;
    Log(SOURCE, __LINE__, LOGCAT_GRAPHICS) << "Coat-of-arms atlas: every cell freed" << std::endl;
}

void CFlagTextureMap::UpdateCell(const CCoatOfArms& arms, int32_t slot, int32_t emblemTextureSlot) {
    // Dereferences the global manager, so that has to exist by the time arms are composed.
    UpdateCell(arms, slot, emblemTextureSlot, *GetCoatOfArmsManager());
}

// Composes the layers in order into one cell. Each layer writes the full cell opaque, so a later
// one replaces what an earlier one wrote. An error inside the loop leaves it with break rather
// than return, because the atlas lock taken before it must still be released at the end.
void CFlagTextureMap::UpdateCell(const CCoatOfArms& arms, int32_t slot, int32_t emblemTextureSlot,
                                 const CCoatOfArmsManager& manager) {
    if (!HasTexture() || slot < 0 || slot >= m_slotCount) return;
    CTextureHandler& textures = m_graphics.GetTextureHandler();
    // Column and row, not pixels. With 8 columns and cells of 128, slot 10 is column 2, row 1, and
    // starts at pixel 256, 128.
    const CVector2 cell = GetCellPosition(slot);
    const int32_t cellX = static_cast<int32_t>(cell.x) * m_cellWidth;
    const int32_t cellY = static_cast<int32_t>(cell.y) * m_cellHeight;
    // The whole level is locked (our textures lock by level); only the cell's pixels are written, so the
    // other cells keep theirs.
    SLockedImage atlas;
    if (!atlas.Lock(m_textures[0].m_texture, 0)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Locking a texture for coa update failed." << std::endl;
        return;
    }
    // Slot 0 of the texture cache is a texture like any other: only a negative slot means no strip.
    platform::CRenderTexture* strip =
        emblemTextureSlot >= 0 ? textures.GetTexture(emblemTextureSlot) : nullptr;
    const STextureSize stripSize = strip ? textures.GetTextureSize(emblemTextureSlot) : STextureSize{};
    const int32_t emblemCount = manager.GetEmblemCount();
    // The emblems stand side by side in the strip: 1024 pixels with 16 emblems give 64 each.
    // Without emblems the width is 0, which avoids the division and turns emblem drawing off
    // below.
    const int32_t emblemWidth = emblemCount > 0 ? stripSize.width / emblemCount : 0;
    const std::vector<CCoatOfArmsTexture>& templates = manager.GetTextures();
    SWeighted products[3][256];

    for (const CCoatOfArmsLayer& layer : arms.m_layers) {
        const CColor& c1 = ColorOr(manager, layer.m_color1);
        const CColor& c2 = ColorOr(manager, layer.m_color2);
        const CColor& c3 = ColorOr(manager, layer.m_color3);
        if (layer.m_texture < 0 || static_cast<size_t>(layer.m_texture) >= templates.size()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Coat of arms names template " << layer.m_texture << ", which does not exist" << std::endl;
            break;
        }
        const CCoatOfArmsTexture& entry = templates[static_cast<size_t>(layer.m_texture)];
        // At least 1, since it divides the index below; a negative index is read as cell 0.
        const int32_t perRow = std::max(1, entry.m_columns);
        const int32_t index = std::max(0, layer.m_textureInternal);
        // Templates are laid out in cells of the atlas cell size. Index 5 with 4 per row is column
        // 1, row 1.
        const int32_t templateX = index % perRow * m_cellWidth;
        const int32_t templateY = index / perRow * m_cellHeight;
        SLockedImage source;
        if (!source.Lock(textures.GetTexture(entry.m_textureSlot), platform::LOCK_READONLY)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Locking a texture for coa update failed." << std::endl;
            break;
        }
        // Checked before any pixel is read, as Pixel would go past the locked data for a cell the
        // texture does not have.
        if (!source.Holds(templateX, templateY, m_cellWidth, m_cellHeight)) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR)
                << "Coat-of-arms template " << entry.m_file << " has no cell " << index << " of "
                << m_cellWidth << " x " << m_cellHeight << std::endl;
            source.Unlock();
            break;
        }
        // Together with the test for above 0 below, layer values 0 and 1 draw no emblem, and 2
        // takes the strip's column 1.
        const int32_t emblem = layer.m_emblem - 1;
        SLockedImage emblemImage;
        if (strip && emblemWidth > 0 && emblem > 0) {
            if (!emblemImage.Lock(strip, platform::LOCK_READONLY)) {
                Log(SOURCE, __LINE__, LOGCAT_ERROR)
                    << "Locking a emblem texture for coa update failed." << std::endl;
                source.Unlock();
                break;
            }
            // An emblem beyond the strip is not drawn.
            if (!emblemImage.Holds(emblem * emblemWidth, 0, emblemWidth, stripSize.height) ||
                stripSize.height > emblemImage.m_height) {
                emblemImage.Unlock();
            }
        }
        // The lock itself is the flag: an emblem that was never locked, or was unlocked again as
        // out of range, counts as none.
        const bool withEmblem = emblemImage.m_texture != nullptr;
        // Centres the emblem: 64 pixels in a cell of 128 start at 32. An emblem larger than the
        // cell gives a negative offset and is cropped on both sides; at 160 the offset is -16.
        const int32_t offsetX = (m_cellWidth - emblemWidth) / 2;
        const int32_t offsetY = (m_cellHeight - stripSize.height) / 2;
        // Each template channel weighs one colour: its products for every byte value, taken once a layer
        // rather than once a pixel (the same products, summed in the same order).
        const float* unit = UnitTable();
        // The template's red channel weighs the layer's first colour, green the second and blue
        // the third.
        const CColor* weighs[3] = {&c1, &c2, &c3};
        for (int32_t channel = 0; channel < 3; ++channel) {
            const float r = weighs[channel]->GetRed(), g = weighs[channel]->GetGreen(),
                        b = weighs[channel]->GetBlue();
            for (int32_t i = 0; i < 256; ++i) products[channel][i] = {r * unit[i], g * unit[i], b * unit[i]};
        }
        const SWeighted* byRed = products[0];
        const SWeighted* byGreen = products[1];
        const SWeighted* byBlue = products[2];
        // The emblem's columns within the cell (none without an emblem); the rows are checked per row.
        const int32_t emblemFrom = withEmblem ? std::clamp(offsetX, 0, m_cellWidth) : m_cellWidth;
        // The lower bound emblemFrom keeps the span from turning negative. Without an emblem both
        // ends equal the cell width.
        const int32_t emblemTo =
            withEmblem ? std::clamp(offsetX + emblemWidth, emblemFrom, m_cellWidth) : m_cellWidth;
        for (int32_t y = 0; y < m_cellHeight; ++y) {
            const uint8_t* t = source.Pixel(templateX, templateY + y);
            uint8_t* out = atlas.Pixel(cellX, cellY + y);
            const bool emblemRow = withEmblem && y >= offsetY && y < offsetY + stripSize.height;
            // Points at the first visible emblem pixel of the row. With an offset of -16,
            // emblemFrom is 0 and reading starts at emblem column 16. Null marks a row without
            // emblem pixels.
            const uint8_t* e =
                emblemRow ? emblemImage.Pixel(emblem * emblemWidth + emblemFrom - offsetX, y - offsetY)
                          : nullptr;
            // The template's colours, then the emblem over them on its columns.
            const auto plain = [&](int32_t from, int32_t to) {
                for (int32_t x = from; x < to; ++x) {
                    const uint8_t* p = t + 4 * x;
                    // Index 2 is red because the bytes are stored blue first. A pure red template
                    // pixel gives exactly the first colour, and a mixed one gives the weighted sum
                    // of all three.
                    const SWeighted& wr = byRed[p[2]];
                    const SWeighted& wg = byGreen[p[1]];
                    const SWeighted& wb = byBlue[p[0]];
                    uint8_t* o = out + 4 * x;
                    o[0] = ToByte(wr.blue + wg.blue + wb.blue);
                    o[1] = ToByte(wr.green + wg.green + wb.green);
                    o[2] = ToByte(wr.red + wg.red + wb.red);
                    o[3] = 255;
                }
            };
            if (!e) {
                plain(0, m_cellWidth);
                continue;
            }
            plain(0, emblemFrom);
            // The emblem pointer moves along with x, so it must start at emblemFrom and advance
            // once per column.
            for (int32_t x = emblemFrom; x < emblemTo; ++x, e += 4) {
                const uint8_t* p = t + 4 * x;
                const SWeighted& wr = byRed[p[2]];
                const SWeighted& wg = byGreen[p[1]];
                const SWeighted& wb = byBlue[p[0]];
                const float a = unit[e[3]];
                // The template sum is not limited before the blend; only ToByte limits the result.
                // A sum of 1.5 under a black emblem pixel of alpha 0.5 gives about 0.75, where
                // limiting first would give 0.5.
                const float red = (wr.red + wg.red + wb.red) * (1.0f - a) + unit[e[2]] * a;
                const float green = (wr.green + wg.green + wb.green) * (1.0f - a) + unit[e[1]] * a;
                const float blue = (wr.blue + wg.blue + wb.blue) * (1.0f - a) + unit[e[0]] * a;
                uint8_t* o = out + 4 * x;
                o[0] = ToByte(blue);
                o[1] = ToByte(green);
                o[2] = ToByte(red);
                o[3] = 255;
            }
            plain(emblemTo, m_cellWidth);
        }
        // Unlocked within the loop so that the next layer can lock the same template texture
        // again. On failure the emblem is released too before leaving.
        if (!source.Unlock()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Coa unlock texture failed." << std::endl;
            emblemImage.Unlock();
            break;
        }
        if (!emblemImage.Unlock()) {
            Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Coa unlock texture failed." << std::endl;
            break;
        }
    }
    // Reached after a normal end and after each break, so whatever the layers wrote so far stays
    // in the cell.
    if (!atlas.Unlock()) Log(SOURCE, __LINE__, LOGCAT_ERROR) << "Coa texture failed." << std::endl;
}

// Falls back to 0 for a slot out of range. It also answers 0 when there is no texture at all, so
// callers check for that before indexing.
int32_t CFlagTextureMap::GetTextureIndex(int32_t slot) const {
    if (m_cellsPerTexture <= 0 || slot < 0) return 0;
    const int32_t index = slot / m_cellsPerTexture;
    return index < static_cast<int32_t>(m_textures.size()) ? index : 0;
}

CVector2 CFlagTextureMap::GetCellPosition(int32_t slot) const {
    if (m_columns <= 0 || m_cellsPerTexture <= 0 || slot < 0) return CVector2();
    // The slot's remainder within its texture: with 64 cells per texture, slot 70 would be local
    // cell 6.
    const int32_t local = slot - slot / m_cellsPerTexture * m_cellsPerTexture;
    return CVector2(static_cast<float>(local % m_columns), static_cast<float>(local / m_columns));
}

CVector2 CFlagTextureMap::GetCellUV(int32_t slot) const {
    const CVector2 cell = GetCellPosition(slot);
    // Starts one pixel inside the cell. Slot 10 in an atlas 1024 wide with cells of 128 gives u =
    // 257 / 1024.
    return CVector2((cell.x * static_cast<float>(m_cellWidth) + 1.0f) / static_cast<float>(m_atlasWidth),
                    (cell.y * static_cast<float>(m_cellHeight) + 1.0f) / static_cast<float>(m_atlasHeight));
}

platform::CRenderTexture* CFlagTextureMap::GetTexture(int32_t slot) const {
    if (m_textures.empty()) return nullptr;
    return m_textures[static_cast<size_t>(GetTextureIndex(slot))].m_texture;
}

bool CFlagTextureMap::SaveDebugImage() const { return SaveDebugImage(DEBUG_IMAGE); }

// The pixels go out unconverted, since TGA stores them blue first as the locked texture does. The
// lock is read-only and is released before the result is reported.
bool CFlagTextureMap::SaveDebugImage(const std::string& path) const {
    SLockedImage image;
    if (m_textures.empty() || !image.Lock(m_textures[0].m_texture, platform::LOCK_READONLY)) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Coat-of-arms atlas image " << path << ": "
            << platform::GetRenderResultName(platform::RENDERERR_INVALIDCALL) << std::endl;
        return false;
    }
    // An uncompressed 32-bit TGA, rows top first (descriptor bit 5), 8 alpha bits.
    uint8_t header[18] = {};
    header[2] = 2;
    // TGA sizes are 16-bit with the low byte first: 1024 is written as 0, then 4.
    header[12] = static_cast<uint8_t>(image.m_width & 0xff);
    header[13] = static_cast<uint8_t>(image.m_width >> 8);
    header[14] = static_cast<uint8_t>(image.m_height & 0xff);
    header[15] = static_cast<uint8_t>(image.m_height >> 8);
    header[16] = 32;
    header[17] = 0x28;
    bool written = false;
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        written = std::fwrite(header, sizeof(header), 1, file) == 1;
        // Written row by row because the pitch may hold padding that does not belong in the file.
        // The first short write ends the loop.
        for (int32_t y = 0; written && y < image.m_height; ++y) {
            written = std::fwrite(image.Pixel(0, y), 4, static_cast<size_t>(image.m_width), file) ==
                      static_cast<size_t>(image.m_width);
        }
        // fclose stands first so that the file is closed even after a failed write; its own
        // failure counts too, as buffered data may be written only then.
        written = std::fclose(file) == 0 && written;
    }
    image.Unlock();
    if (!written) {
        Log(SOURCE, __LINE__, LOGCAT_ERROR)
            << "Coat-of-arms atlas image " << path << " could not be written" << std::endl;
    }
    return written;
}

// -1 stands both for a free cell and for a slot outside the atlas.
int32_t CFlagTextureMap::GetSlotKey(int32_t slot) const {
    return slot >= 0 && slot < static_cast<int32_t>(m_slotKeys.size()) ? m_slotKeys[static_cast<size_t>(slot)]
                                                                       : -1;
}
