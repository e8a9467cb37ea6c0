// CChartType: the base of the line and bar chart types, drawn from a buffer shared by their kind.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/gfxtypes/gfx2dtype.h"

class CChartBuffer;
class CLineChartObject;

// A chart type: its size, its effect (cached under the kind's name) and a share of its kind's buffer,
// held from Load to Unload. Its instances hand it their points, which go to the effect as an array of
// (red, green, blue, height) vectors; the vertex shader places the shared geometry from them.
class CChartType : public CGfx2DType {
public:
    CChartType(CGraphics* graphics, CChartBuffer& buffer, const char* effectName, const char* effectFile);
    // A loaded type gives its share of the buffer back.
    ~CChartType() override;

    // size and effectFile; other keys go to the base.
    void ReadField(CParser& parser, int keyId) override;
    // Loads the effect under the kind's name and takes a share of the buffer (building it when first).
    void Load(CGraphics& graphics) override;
    // Gives the share back: the buffer is freed only when no loaded chart type of the kind is left.
    void Unload(CGraphics& graphics) override;

    int32_t GetWidth() const { return m_width; }
    int32_t GetHeight() const { return m_height; }
    const std::string& GetEffectFile() const { return m_effectFile; }
    // The effect of the kind, null until loaded or when it did not compile.
    platform::CRenderEffect* GetChartEffect() const;
    bool HoldsBuffer() const { return m_holdsBuffer; }

    // The buffer of the kind.
    CChartBuffer& Buffer() const { return m_buffer; }
    // The largest number of points (line) or bars one draw takes from the buffer.
    virtual int32_t GetMaxPoints() const = 0;

protected:
    // Begins the kind's effect with the common constants: "InverseView" (pixels to clip space),
    // the point vectors under `arrayName` (at most GetMaxPoints of them), "vScreenPosWidthHeight"; draws
    // `triangles` triangles of the buffer and ends. Nothing without an effect or a buffer.
    void DrawChart(CGraphics& graphics, platform::CRenderDevice* device, const CLineChartObject& chart,
                   const char* arrayName, const float screen[4], int32_t triangles) const;

    CGraphics* m_graphics = nullptr;
    CChartBuffer& m_buffer;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::string m_effectFile;
    const char* m_effectName;
    int32_t m_effectHandle = -1;
    bool m_holdsBuffer = false;
};
