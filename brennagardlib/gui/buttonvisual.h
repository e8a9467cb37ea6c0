// The sprite visual shared by the button elements: its frame, its pick rectangle, its screen position.
#pragma once

#include <cstdint>

class CGraphics;
class CGuiElement;
class CSceneObject2D;

// Shows the frame (1 normal, 2 pressed, 3 over, 4 disabled) on the visual (null: nothing).
void ShowButtonFrame(CSceneObject2D* visual, int32_t frame);
// Gives the visual its hit rectangle (its drawn size, else the one it has, else the given one) and
// registers it as the element's pick target.
void RegisterButtonVisual(CGraphics& graphics, CSceneObject2D& visual, CGuiElement* element, int32_t width,
                          int32_t height);
// Gives the visual an area of the packed size: a visual drawn at any size (a cornered-tile or resizeable
// sprite: a panel's frame) takes it as its own, and every visual is hit in it (null: nothing).
void SetButtonVisualArea(CSceneObject2D* visual, uint32_t packedSize);
// Hides the visual and takes it out of its parent (a closed element's visual; null: nothing).
void DetachButtonVisual(CSceneObject2D* visual);
// Unregisters the visual and has the graphics delete it at its next hit-list build.
void DestroyButtonVisual(CGraphics& graphics, CSceneObject2D& visual, CGuiElement* element);
// The visual's screen position as the last 2D pass placed it, packed, each component truncated to 16
// bits; (0, 0) without a visual.
uint32_t GetButtonVisualPosition(const CSceneObject2D* visual);
