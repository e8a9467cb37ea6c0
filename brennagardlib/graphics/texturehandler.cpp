// CTextureHandler: slots, names and reference counts of the loaded textures, loading from DDS, TGA and
// BMP files, reloading, per-texel transparency and the report.
#include "brennagardlib/graphics/texturehandler.h"

#include <sstream>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/discfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/graphics/s3tc.h"
#include "brennagardlib/graphics/textureimage.h"
#include "brennagardlib/graphics/textureupload.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

const char* const SOURCE = "texturehandler";
const uint32_t LOGCAT_TEXTURES = 770;

// Where the next search for a free slot starts; shared by the program so that a slot freed a moment ago
// is reused last.
int32_t s_freeSlotCursor = 0;

// The name of the file to read: a ".dds" file next to a requested ".tga" file is preferred.
std::string PreferredFile(const std::string& name) {
    // The search is case-sensitive and takes the first match: "a/b.tga" becomes "a/b.dds" if that
    // file exists. Only the file read changes; the cache still knows the texture by the requested
    // name.
    const size_t tga = name.find(".tga");
    if (tga == std::string::npos) return name;
    std::string dds = name;
    dds.replace(tga, 4, ".dds");
    return CSystem::GetInstance()->FileExists(dds) ? dds : name;
}

// Reads the whole file; false with the reason when it cannot be opened or read.
bool ReadWholeFile(const std::string& path, CByteBuffer& bytes, std::string& error) {
    // A file that cannot be opened arrives as an exception and a failed read as a false result;
    // both leave here as false with a reason, so CreateTexture has one failure path.
    try {
        CDiscFile file(path, false);
        if (file.ReadAll(bytes)) return true;
        error = "read error";
    } catch (const CException&) {
        error = "could not open the file";
    }
    return false;
}

}  // namespace

// One entry of the slot array. It is defined in this file, so the constructor and destructor,
// which need the complete type, have to be defined here too.
struct CTextureHandler::SSlot {
    CRenderTexture* texture = nullptr;
    std::string name;
    // Also the basis of the byte count: it must stay unchanged while the slot is in use, or
    // ReleaseTexture would subtract a different amount than Occupy added.
    STextureSize size;
    // This count, not the texture pointer, tells whether the slot is in use: after a failed load
    // the texture is null while the count is 1 or more.
    int32_t references = 0;
};

CTextureHandler::CTextureHandler() : m_slots(new SSlot[SLOT_COUNT]) {}

CTextureHandler::~CTextureHandler() { ReleaseAll(); }

int32_t CTextureHandler::LoadTexture(const std::string& name, bool reportMissing, bool cube) {
    // A hit only adds a reference. reportMissing and cube have no effect then, so the first load
    // of a name decides the shape of its texture.
    const auto found = m_names.find(name);
    if (found != m_names.end()) {
        ++m_slots[found->second].references;
        return found->second;
    }
    // The slot is looked for before the file is read, so a full cache costs no file access and
    // leaves no texture to release.
    const int32_t slot = FindFreeSlot();
    if (slot < 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No free texture slot for: " << name << " (all " << SLOT_COUNT << " in use)" << std::endl;
        return -1;
    }
    STextureSize size;
    CRenderTexture* texture = CreateTexture(name, size, reportMissing, cube, true, true);
    // A null texture is registered as well; later loads of the name find this slot and do not try
    // the file again.
    return Occupy(slot, name, texture, size);
}

int32_t CTextureHandler::AddTexture(const std::string& name, CRenderTexture* texture, STextureSize size) {
    const int32_t slot = FindFreeSlot();
    if (slot < 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "No free texture slot for: " << name << " (all " << SLOT_COUNT << " in use)" << std::endl;
        // The caller's reference is taken over on this path too, so after -1 the caller must not
        // release the texture itself.
        if (texture != nullptr) texture->Release();
        return -1;
    }
    return Occupy(slot, name, texture, size);
}

int32_t CTextureHandler::Occupy(int32_t slot, const std::string& name, CRenderTexture* texture,
                                STextureSize size) {
    // The slot must come from FindFreeSlot: whatever texture it held would be overwritten here
    // without a release.
    SSlot& entry = m_slots[slot];
    entry.texture = texture;
    entry.name = name;
    entry.size = size;
    entry.references = 1;
    ++m_textureCount;
    // Widened to 64 bits before multiplying. A 256 x 128 image adds 131072; a failed load has size
    // 0 x 0 and adds nothing.
    m_bytesInUse += static_cast<int64_t>(size.width) * size.height * 4;
    // A name already in the map now leads to this slot. The older slot keeps its texture and
    // references and can still be reached by its number.
    m_names[name] = slot;
    return slot;
}

void CTextureHandler::ReleaseTexture(int32_t slot) {
    if (!IsValidSlot(slot) || m_slots[slot].references <= 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Release of a texture slot not in use: " << slot << std::endl;
        return;
    }
    SSlot& entry = m_slots[slot];
    // While other references remain, the texture, the name and the counts all stay as they are.
    if (--entry.references > 0) return;
    --m_textureCount;
    // The exact counterpart of the sum in Occupy, so it has to run before the size is reset below.
    m_bytesInUse -= static_cast<int64_t>(entry.size.width) * entry.size.height * 4;
    if (entry.texture != nullptr) entry.texture->Release();
    entry.texture = nullptr;
    // The name may since have been given to another slot (AddTexture of a name already loaded).
    const auto found = m_names.find(entry.name);
    if (found != m_names.end() && found->second == slot) m_names.erase(found);
    entry.name.clear();
    entry.size = STextureSize();
}

int32_t CTextureHandler::ReleaseTextureByName(const std::string& name) {
    const int32_t slot = GetSlot(name);
    if (slot < 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Release of a texture not loaded: " << name << std::endl;
        return -1;
    }
    ReleaseTexture(slot);
    // The slot array outlives the texture, so the count can still be read here; it is 0 once the
    // last reference has gone.
    return m_slots[slot].references > 0 ? -1 : 0;
}

CRenderTexture* CTextureHandler::GetTexture(int32_t slot) const {
    return IsValidSlot(slot) ? m_slots[slot].texture : nullptr;
}

STextureSize CTextureHandler::GetTextureSize(int32_t slot) const {
    return IsValidSlot(slot) ? m_slots[slot].size : STextureSize();
}

STextureSize CTextureHandler::GetTextureSizeByName(const std::string& name) const {
    // An unknown name gives slot -1, which the slot check turns into {0, 0}; FindTexture gets its
    // null the same way.
    return GetTextureSize(GetSlot(name));
}

CRenderTexture* CTextureHandler::FindTexture(const std::string& name) const {
    return GetTexture(GetSlot(name));
}

int32_t CTextureHandler::GetSlot(const std::string& name) const {
    const auto found = m_names.find(name);
    return found == m_names.end() ? -1 : found->second;
}

int32_t CTextureHandler::GetReferenceCount(int32_t slot) const {
    return IsValidSlot(slot) ? m_slots[slot].references : 0;
}

int32_t CTextureHandler::FindFreeSlot() {
    // The cursor is SLOT_COUNT after the last slot was taken, and SetFreeSlotCursor stores any
    // value unchecked; anything out of range starts the search at 0.
    int32_t slot = s_freeSlotCursor >= SLOT_COUNT || s_freeSlotCursor < 0 ? 0 : s_freeSlotCursor;
    for (int32_t looked = 0; looked < SLOT_COUNT; ++looked, slot = (slot + 1) % SLOT_COUNT) {
        if (m_slots[slot].references == 0) {
            // Only the cursor moves. The slot still counts as free until Occupy gives it a
            // reference.
            s_freeSlotCursor = slot + 1;
            return slot;
        }
    }
    return -1;
}

int32_t CTextureHandler::GetFreeSlotCursor() { return s_freeSlotCursor; }

void CTextureHandler::SetFreeSlotCursor(int32_t cursor) { s_freeSlotCursor = cursor; }

bool CTextureHandler::ReloadTexture(const std::string& name, bool cube) {
    int32_t slot = GetSlot(name);
    if (slot < 0) {
        // Tried only when the exact name is not loaded: "maps/a.tga" is then looked up as
        // "maps\a.tga".
        std::string backslashed = name;
        for (char& c : backslashed) {
            if (c == '/') c = '\\';
        }
        slot = GetSlot(backslashed);
    }
    if (slot < 0) return false;
    SSlot& entry = m_slots[slot];
    if (entry.references <= 0) return false;
    // The old texture goes before the new one is made. If that fails the slot keeps its name and
    // references with a null texture, so slot numbers stay valid, but a pointer fetched earlier
    // from GetTexture no longer belongs to the slot.
    if (entry.texture != nullptr) entry.texture->Release();
    // The new size is dropped on purpose: entry.size must still match what was added to
    // m_bytesInUse.
    STextureSize size;
    // Uses entry.name because the slot may have been found under the backslashed spelling. Without
    // the existence check a missing file ends as a failed read and is logged as a failed creation.
    entry.texture = CreateTexture(entry.name, size, false, cube, false, true);
    return entry.texture != nullptr;
}

CRenderTexture* CTextureHandler::CreateTexture(const std::string& name, STextureSize& size,
                                               bool reportMissing, bool cube, bool checkExists,
                                               bool powerOfTwo) {
    const std::string file = PreferredFile(name);
    if (checkExists && !CSystem::GetInstance()->FileExists(file)) {
        // A texture is asked for each time a sprite of it is shown: a missing file is said once.
        if (reportMissing && m_reportedFiles.insert(file).second) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "Couldn't find texture file: " << file << "." << std::endl;
            Log(SOURCE, __LINE__, LOGCAT_TEXTURES) << "Couldn't find texture: " << file << std::endl;
        }
        return nullptr;
    }
    // Receives the reason from whichever step below fails first; later steps are then skipped, and
    // the log line at the end prints it.
    std::string error;
    CRenderTexture* texture = nullptr;
    CByteBuffer bytes;
    CTextureImage image;
    if (m_device == nullptr) {
        error = "no device";
    } else if (ReadWholeFile(file, bytes, error) && image.Read(bytes.GetData(), bytes.GetSize(), error)) {
        // A name with "-VOLUME" is a volume texture unless a cube was asked for.
        const ETextureShape shape = cube                                        ? ETextureShape::CUBE
                                    : name.find("-VOLUME") != std::string::npos ? ETextureShape::VOLUME
                                                                                : ETextureShape::FLAT;
        // Taken before the padding, so callers get the image's own size: a 200 x 100 file reports
        // 200 x 100 although its texture becomes 256 x 128.
        size.width = image.GetWidth();
        size.height = image.GetHeight();
        // A cached texture's sides are rounded up to powers of two with the image in its top-left corner:
        // the sprites, fonts and icons find the image as the used part of it (its size over the power of
        // two). The uncached ones (the map's, the loading screens) keep the file's size.
        if (powerOfTwo && shape == ETextureShape::FLAT) image.PadToPowerOfTwo();
        texture = CreateDeviceTexture(*m_device, image, shape, error);
    }
    if (texture == nullptr) {
        // The size may already be filled in when the image was read but the device texture failed;
        // a slot without a texture has to count 0 bytes.
        size = STextureSize();
        // The same set serves the missing-file message above, so a file gets one report from
        // either path, not one from each.
        if (!m_reportedFiles.insert(file).second) return texture;
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Texture creation failed for file: " << file << " with error: " << error << std::endl;
        Log(SOURCE, __LINE__, LOGCAT_TEXTURES) << "Failed to load texture: " << file << std::endl;
    }
    return texture;
}

CRenderTexture* CTextureHandler::CreateUncachedTexture(const std::string& name, bool cube,
                                                       bool reportMissing) {
    STextureSize size;
    // No slot, name or count is touched, and the size is not passed on; the texture keeps the
    // sides of the file.
    return CreateTexture(name, size, reportMissing, cube, true, false);
}

bool CTextureHandler::IsTexelTransparent(CRenderTexture* texture, int32_t x, int32_t y, int32_t frame,
                                         int32_t frameCount, int32_t imageWidth) {
    // False also stands for "cannot tell": without a texture, description or lock the point counts
    // as not transparent.
    if (texture == nullptr) return false;
    SResourceDesc desc;
    if (RenderFailed(texture->GetLevelDesc(0, desc))) return false;
    const int32_t width = static_cast<int32_t>(desc.width);
    const int32_t height = static_cast<int32_t>(desc.height);
    // An imageWidth of 0, or one wider than the texture, falls back to the full width.
    const int32_t framesWidth = imageWidth > 0 && imageWidth <= width ? imageWidth : width;
    if (frameCount < 1) frameCount = 1;
    if (frame < 1) frame = 1;
    if (frame > frameCount) frame = frameCount;
    // Multiplied before dividing so that rounding does not add up over the frames: with 200 texels
    // and 3 frames, frame 3 starts at 400 / 3 = 133, whereas 2 x (200 / 3) would give 132.
    const int32_t column = x + (frame - 1) * framesWidth / frameCount;
    const int32_t row = y;
    // x is tested itself, not just the column: with two frames in 200 texels, x = -5 in frame 2
    // gives column 95, which lies in frame 1.
    if (x < 0 || row < 0 || column >= width || row >= height) return false;

    SLockedBox locked;
    if (RenderFailed(texture->Lock(0, 0, locked, LOCK_READONLY)) || locked.bits == nullptr) return false;
    const uint8_t* bits = static_cast<const uint8_t*>(locked.bits);
    // Stays opaque for formats that are neither compressed nor 4 bytes per texel, so those give
    // false.
    uint32_t alpha = 255;
    if (IsCompressedFormat(desc.format)) {
        // The texel's 4 x 4 block, texel index i = (column mod 4) + 4 (row mod 4) within it.
        const size_t blockBytes = desc.format == FMT_DXT1 ? 8 : 16;
        // rowPitch spans one row of blocks here, not of texels. Texel (5, 6) in DXT3 lies at
        // rowPitch + 16, with i = 1 + 4 x 2 = 9; its alpha is in the high half of byte 4.
        const uint8_t* block =
            bits + static_cast<size_t>(row / 4) * locked.rowPitch + (column / 4) * blockBytes;
        const int32_t i = column % 4 + 4 * (row % 4);
        if (desc.format == FMT_DXT3) {
            // Explicit 4-bit alpha: byte i / 2, low bits for even i.
            alpha = (block[i / 2] >> ((i & 1) * 4)) & 15;
        } else {
            // Room for the 16 decoded texels at 4 bytes each, alpha last.
            uint8_t texels[64];
            DecodeDxtBlock(desc.format == FMT_DXT1 ? ETextureImageFormat::DXT1 : ETextureImageFormat::DXT5,
                           block, texels);
            alpha = texels[i * 4 + 3];
        }
    } else if (GetFormatUnitBytes(desc.format) == 4) {
        alpha = bits[static_cast<size_t>(row) * locked.rowPitch + column * 4 + 3];
    }
    // The alpha has been copied out by now; bits must not be read after the unlock.
    texture->Unlock(0, 0);
    return alpha == 0;
}

std::string CTextureHandler::GetReport() const {
    std::ostringstream text;
    text << "Texture manager info:\n--------------------\n\nNumber of textures: " << m_textureCount
         << "\n\nTextures:\n";
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        const SSlot& entry = m_slots[slot];
        if (entry.references <= 0) continue;
        if (entry.texture != nullptr) {
            text << entry.name << " (" << entry.references << ")  [" << entry.size.width << "x"
                 << entry.size.height << "]\n";
        } else {
            // Failed loads keep their slot and references, so they are listed and are part of the
            // texture count.
            text << " *** ERROR *** " << entry.name << " (" << entry.references
                 << ")  This texture wasn't loaded!\n";
        }
    }
    // The figure assumes 4 bytes for each texel of the image, whatever the format, and leaves out
    // padding and mip levels.
    text << "\n"
         << "Memory (not very accurate): " << m_bytesInUse << "\n";
    return text.str();
}

void CTextureHandler::Report() const { Log(SOURCE, __LINE__, LOGCAT_TEXTURES) << GetReport(); }

void CTextureHandler::ReleaseAll() {
    for (int32_t slot = 0; slot < SLOT_COUNT; ++slot) {
        SSlot& entry = m_slots[slot];
        // Releases without regard to the reference count, so slot numbers still held by clients
        // stop being valid.
        if (entry.texture != nullptr) entry.texture->Release();
        entry = SSlot();
    }
    // m_reportedFiles and the shared cursor are not reset: files already reported stay silent, and
    // the next search goes on from the old position.
    m_names.clear();
    m_textureCount = 0;
    m_bytesInUse = 0;
}
