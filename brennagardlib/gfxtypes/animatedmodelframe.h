// CAnimatedModelFrame: one complete vertex frame of a vertex-animated model, with its locators.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/script/persistent.h"

// One frame of a ".mrda" model: its vertices (9 floats each: position, one unused float, normal,
// texture u and v), the triangle indices (frame 0's serve every frame) and the named attachment points.
// A locator matrix holds its 16 values row by row in the order the script gives them; the cache keeps
// that matrix whatever order it stores its values in.
class CAnimatedModelFrame : public CPersistent {
public:
    // Floats of one vertex in the vertex list.
    static constexpr size_t FLOATS_PER_VERTEX = 9;

    CAnimatedModelFrame();
    ~CAnimatedModelFrame() override;

    // "frame = { noOfTriangles noOfVertices stance indices vertices }": no locators.
    void WriteFields(CWriter& writer) const override;
    // mrda (a block read into this same frame), stance, indices, noOfTriangles, noOfVertices, vertices,
    // locatorname, locatormatrix (its first 16 values row by row under the current locator name; a
    // shorter block is reported and the missing values are 0).
    void ReadField(CParser& parser, int keyId) override;

    // The number of whole vertices in the vertex list.
    size_t GetVertexCount() const { return m_vertices.size() / FLOATS_PER_VERTEX; }

    std::vector<uint16_t> m_indices;
    int32_t m_noOfTriangles = 0;
    int32_t m_noOfVertices = 0;
    std::vector<float> m_vertices;
    int32_t m_stance = 0;
    // Ordered by name (byte comparison): the cache lists them in this order.
    std::map<std::string, CMatrix44> m_locators;

private:
    void ReadLocatorMatrix(CParser& parser);

    // The name under which the next locatormatrix is stored.
    std::string m_locatorName;
};
