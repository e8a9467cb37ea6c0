// CGameGraphics: the game's graphics object.
#pragma once

#include <memory>
#include <string>

#include "brennagardlib/graphics/graphics.h"

class CFlagTextureMap;
class CGfxTypeFactory;
struct SActorBatches;
struct SLoadingScreens;

// The game's subclass of the graphics object, made by the application over its main window and the
// graphics settings. It puts the effect cache in legacy mode when the game settings' map rendering
// options ask for it. Its own type factory, asked before the engine's, makes the game's classes of the
// ".gfx" keywords (and may take the place of an engine class, as the game's bitmap font does).
class CGameGraphics : public CGraphics {
public:
    // Creates the device as the graphics object does (see CGraphics) and sets the effect cache's legacy
    // mode from the game settings. The object becomes the game-graphics instance.
    CGameGraphics(platform::SWindow* window, CGraphicsSettings& settings,
                  platform::CRenderSystem* system = nullptr);
    ~CGameGraphics() override;

    // The game's keywords first; a keyword the game's factory does not make goes to the engine's
    // factory (see CGraphics::CreateGfxType).
    CDefinitionReader* CreateGfxType(CParser& parser, int keyId) override;
    // The game's factory: each game class of a ".gfx" keyword registers its creator here.
    CGfxTypeFactory& GetGameGfxTypeFactory() { return *m_gameTypeFactory; }
    // The static, then the animated actors' batches: queued when any holds an instance, drawn with the
    // viewport's camera.
    bool HasQueuedInstances() const override;
    void DrawQueuedInstances(CViewport& viewport) override;

    // The coat-of-arms atlas.
    CFlagTextureMap& GetFlagTextureMap() { return *m_flagTextureMap; }

    // ---- The loading screen (gamegraphicsloading.cpp) ----
    // Lists the ".dds" pictures of "gfx/loadingscreens" (the last one alone in legacy mode) and makes one
    // texture each; a picture that cannot be read leaves its entry empty.
    void LoadLoadingScreens();
    // Releases every picture, or every one but the first.
    void ReleaseLoadingScreens(bool keepFirst);
    // With drawPicture: a whole frame of the current picture (the next one with advance, never past the
    // last), the GUI's loading windows and the text in "Loading_Font". Without it: only the text, drawn
    // into the frame under way (notices over a running game).
    void DrawLoadingScreen(const std::string& text, bool drawPicture, bool advance);
    const SLoadingScreens& GetLoadingScreens() const { return *m_loadingScreens; }

    // The game's graphics object while one exists, else null.
    static CGameGraphics* GetInstance();

private:
    friend SActorBatches* FindActorBatches(const CGraphics* graphics);

    std::unique_ptr<CGfxTypeFactory> m_gameTypeFactory;
    // The batches of the actor types' instances, filled each frame and drawn by the 3D pass. They go with
    // this object, after the map that holds the instances.
    std::unique_ptr<SActorBatches> m_actorBatches;
    std::unique_ptr<CFlagTextureMap> m_flagTextureMap;
    // The text of a loading step, centred near the bottom of the screen in the loading font.
    void DrawLoadingText(const std::string& text, int32_t width, int32_t height);
    std::unique_ptr<SLoadingScreens> m_loadingScreens;
};
