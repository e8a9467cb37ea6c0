// CBillboardObject: the instance of a billboard type.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfxobject3d.h"

class CBillboardType;

// A billboard: drawing queues it for the end of the 3D pass, where its type draws it facing the camera
// with its value (1: 1.5 times larger), flip, rotation about the viewing axis, scale and frame, and then
// its label. A billboard destroyed while queued leaves the batch.
class CBillboardObject : public CGfxObject3D {
public:
    explicit CBillboardObject(CBillboardType* type);
    ~CBillboardObject() override;

    // Updates the world matrix and queues the billboard.
    void Draw(CGraphics* graphics, platform::CRenderDevice* device, const CMatrix44& world, float time,
              int32_t a, int32_t b) override;
    std::vector<CMeshMaterial*>* GetMeshList() override { return nullptr; }
    // 1.0 when the type's Pick hits the screen point, else -1.0.
    float Intersect(float x, float y, const CMatrix44& view, float vx, float vy, float vz, int32_t value,
                    int32_t mode) override;
    void SetTime(float time) override { m_time = time; }
    float GetTime() const override { return m_time; }
    void SetValue(int32_t value) override { m_value = static_cast<int16_t>(value); }
    int32_t GetValue() const override { return m_value; }
    // The rotation about the viewing axis becomes -(angle + pi / 2).
    void SetRotationY(float angle) override;
    void Advance(float timeStep) override { m_time += timeStep; }

    // Draws the label with the type's font, facing the camera; nothing without a label or a font.
    void DrawLabel(CGraphics& graphics, platform::CRenderDevice* device, int32_t m, int32_t n);

    CBillboardType* GetBillboardType() const { return m_billboardType; }
    bool GetFlip() const { return m_flip != 0; }
    void SetFlip(bool flip) { m_flip = flip ? 1 : 0; }
    float GetRotation() const { return m_rotation; }
    const std::string& GetLabelText() const { return m_labelText; }
    void SetLabelText(const std::string& label) { m_labelText = label; }

private:
    CBillboardType* m_billboardType;
    CGraphics* m_graphics = nullptr;
    int16_t m_value = 0;
    uint8_t m_flip = 0;
    float m_time = 0.0f;
    float m_rotation = 0.0f;
    std::string m_labelText;
};
