// SLoadingScreens: the pictures of the loading screen and the font of its texts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFontTypeBase;
namespace platform {
class CRenderTexture;
}  // namespace platform

// What the game graphics keep for the loading screen: the ".dds" names of "gfx/loadingscreens", one
// texture per name (null where it could not be made or was released), the picture shown and the font.
struct SLoadingScreens {
    SLoadingScreens() = default;
    ~SLoadingScreens();
    SLoadingScreens(const SLoadingScreens&) = delete;
    SLoadingScreens& operator=(const SLoadingScreens&) = delete;

    // Releases the textures from index `first` on and sets their entries to null.
    void Release(size_t first);
    // The picture drawn from the current index: the first entry from it that holds a texture, wrapping
    // to 0, at most as many steps as there are names; -1 when none holds one.
    int32_t FindPicture() const;
    // The height of the 1024-wide view of the picture on a back buffer of the size: as high as the back
    // buffer's shape makes it, at most the picture's 768.
    static int32_t ViewHeight(int32_t width, int32_t height);

    CFontTypeBase* m_font = nullptr;
    std::vector<std::string> m_names;
    std::vector<platform::CRenderTexture*> m_textures;
    int32_t m_current = 0;
};
