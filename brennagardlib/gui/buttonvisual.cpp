// The button elements' sprite visual.
#include "brennagardlib/gui/buttonvisual.h"

#include <cstdint>

#include "brennagardlib/gfxtypes/spriteobject.h"
#include "brennagardlib/gfxtypes/textspriteobject.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/gui/guielement.h"

void ShowButtonFrame(CSceneObject2D* visual, int32_t frame) {
    if (!visual) return;
    visual->SetValue(frame);
    visual->SetFrame(static_cast<int16_t>(frame));
    // The sprites and the text sprites draw their state by their technique.
    if (auto* sprite = dynamic_cast<CSpriteObject*>(visual)) sprite->SetState();
    if (auto* text = dynamic_cast<CTextSpriteObject*>(visual)) text->SetState();
}

void RegisterButtonVisual(CGraphics& graphics, CSceneObject2D& visual, CGuiElement* element, int32_t width,
                          int32_t height) {
    SPixelSize size;
    visual.GetSize(size);
    if (size.width != 0 || size.height != 0) {
        visual.SetDefaultSize(static_cast<int16_t>(size.width), static_cast<int16_t>(size.height));
    } else if (visual.GetDefaultWidth() == 0 && visual.GetDefaultHeight() == 0) {
        visual.SetDefaultSize(static_cast<int16_t>(width), static_cast<int16_t>(height));
    }
    graphics.AddPickTarget(&visual, element);
}

void SetButtonVisualArea(CSceneObject2D* visual, uint32_t packedSize) {
    if (!visual) return;
    // The size travels as the visual's source, in a pointer's low 32 bits; kinds of a fixed size ignore it.
    visual->SetSource(reinterpret_cast<void*>(static_cast<uintptr_t>(packedSize)));
    visual->SetDefaultSize(GuiPointX(packedSize), GuiPointY(packedSize));
}

void DetachButtonVisual(CSceneObject2D* visual) {
    if (!visual) return;
    visual->Hide();
    visual->Unlink();
}

void DestroyButtonVisual(CGraphics& graphics, CSceneObject2D& visual, CGuiElement* element) {
    graphics.RemovePickTarget(&visual, element);
    graphics.DestroySpriteObject(&visual, true);
}

uint32_t GetButtonVisualPosition(const CSceneObject2D* visual) {
    if (!visual) return 0;
    // The 2D pass keeps the pixel position in the world row as (x, -y).
    const CMatrix44& world = visual->GetWorldMatrix();
    return PackGuiPoint(static_cast<int32_t>(world.m[3][0]), static_cast<int32_t>(-world.m[3][1]));
}
