// CTextureHandler: the program's one texture cache. Every texture file is loaded once into a numbered
// slot and shared by reference count; clients keep the slot number, not the texture.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace platform {
class CRenderDevice;
class CRenderTexture;
}  // namespace platform

// The size of a texture's image in texels.
struct STextureSize {
    int32_t width = 0;
    int32_t height = 0;
};

class CTextureHandler {
public:
    // The number of slots, numbered 0 to SLOT_COUNT - 1.
    static constexpr int32_t SLOT_COUNT = 10000;

    // Every slot free, no names, counts 0.
    CTextureHandler();
    // Releases every texture and forgets every name.
    ~CTextureHandler();
    CTextureHandler(const CTextureHandler&) = delete;
    CTextureHandler& operator=(const CTextureHandler&) = delete;

    // The device textures are made on; it must be set before the first load.
    void SetDevice(platform::CRenderDevice* device) { m_device = device; }

    // The slot of the name with one more reference; a name not loaded yet is read from its file into a
    // free slot (a file that is missing or malformed is logged and the slot holds no texture, so later
    // loads share the failure). -1 with a log line when every slot is in use.
    int32_t LoadTexture(const std::string& name, bool reportMissing, bool cube);
    // Registers a texture made elsewhere under the name in a free slot with one reference (the cache takes
    // over the caller's reference). -1 with a log line when every slot is in use (the texture is released).
    int32_t AddTexture(const std::string& name, platform::CRenderTexture* texture, STextureSize size);
    // One reference less; the last one frees the slot, its texture and its name. A free or invalid slot
    // is logged and ignored.
    void ReleaseTexture(int32_t slot);
    // As ReleaseTexture on the slot of the name; -1 when references remain (or the name is not loaded),
    // else 0.
    int32_t ReleaseTextureByName(const std::string& name);

    // The slot's texture; null for -1, any slot beyond the last and a slot whose load failed.
    platform::CRenderTexture* GetTexture(int32_t slot) const;
    // The slot's image size; {0, 0} for any slot outside 0 .. SLOT_COUNT - 1.
    STextureSize GetTextureSize(int32_t slot) const;
    // The size of a loaded name; {0, 0} when it is not loaded.
    STextureSize GetTextureSizeByName(const std::string& name) const;
    // The texture of a loaded name, null when it is not loaded.
    platform::CRenderTexture* FindTexture(const std::string& name) const;
    // The slot of a loaded name, -1 when it is not loaded.
    int32_t GetSlot(const std::string& name) const;
    // The reference count of a slot (0 for free and invalid slots).
    int32_t GetReferenceCount(int32_t slot) const;

    // Takes the next free slot from the program's shared cursor on, wrapping after the last; -1 when
    // none is free (the cursor then stays where it was).
    int32_t FindFreeSlot();
    // The shared free-slot cursor (one for the program).
    static int32_t GetFreeSlotCursor();
    static void SetFreeSlotCursor(int32_t cursor);

    // Makes the texture of a loaded name again from its file (the name with "/" turned into "\" is tried
    // too); its recorded size stays. False when the name is not loaded or the file could not be read.
    bool ReloadTexture(const std::string& name, bool cube);

    // Reads the file of the name into a texture of its own, outside the cache (the caller releases it);
    // null with log lines when the file is missing (unless reportMissing is false) or cannot be read.
    platform::CRenderTexture* CreateUncachedTexture(const std::string& name, bool cube = false,
                                                    bool reportMissing = true);

    // True when the texel at the point in the frame (1 .. frameCount; 0 means 1) is fully transparent.
    // Frames lie side by side across the image, imageWidth texels wide (0: the whole texture; a texture
    // rounded up to a power of two holds its image at the left). Reads level 0 of the texture on the
    // CPU; false for no texture or a point outside it.
    static bool IsTexelTransparent(platform::CRenderTexture* texture, int32_t x, int32_t y, int32_t frame,
                                   int32_t frameCount, int32_t imageWidth = 0);

    // Logs the report of what is loaded.
    void Report() const;
    // The text of the report.
    std::string GetReport() const;
    // Releases every texture and forgets every name, size and reference count: the cache is empty
    // afterwards. Used when the graphics object is destroyed.
    void ReleaseAll();

    // The number of slots in use.
    int32_t GetTextureCount() const { return m_textureCount; }
    // The sum of width x height x 4 over the slots in use.
    int64_t GetBytesInUse() const { return m_bytesInUse; }

private:
    struct SSlot;

    // Reads the file of the name (a ".dds" next to a requested ".tga" first) and makes the texture; null
    // with log lines (once per file) when the file is missing (and reportMissing) or cannot be read. With
    // checkExists false a missing file is treated as a failed read. With powerOfTwo a flat texture's sides
    // are rounded up to powers of two (the image in the top-left corner; the size reported is the image's).
    platform::CRenderTexture* CreateTexture(const std::string& name, STextureSize& size, bool reportMissing,
                                            bool cube, bool checkExists, bool powerOfTwo);
    // Puts a texture (possibly null) into a free slot under the name with one reference.
    int32_t Occupy(int32_t slot, const std::string& name, platform::CRenderTexture* texture,
                   STextureSize size);
    bool IsValidSlot(int32_t slot) const { return slot >= 0 && slot < SLOT_COUNT; }

    std::unique_ptr<SSlot[]> m_slots;
    std::map<std::string, int32_t> m_names;
    int32_t m_textureCount = 0;
    int64_t m_bytesInUse = 0;
    platform::CRenderDevice* m_device = nullptr;
    // The files already reported missing or unreadable: each is reported once.
    std::set<std::string> m_reportedFiles;
};
