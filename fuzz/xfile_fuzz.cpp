// Fuzz target of the text ".x" reader: any bytes are read as a mesh file; a refused file leaves nothing,
// a read one has whole triangles whose indices lie inside its vertices and whose materials exist, bones
// that weigh its own vertices and frames whose parents come before them.
#include <cstddef>
#include <cstdint>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/xfilereader.h"
#include "fuzz/fuzzsupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    SXMeshData mesh;
    if (!CXFileReader::Read(data, size, "fuzz.x", mesh)) {
        Check(mesh.vertices.empty() && mesh.indices.empty() && mesh.materials.empty());
        return 0;
    }
    Check(mesh.indices.size() == mesh.triangleMaterials.size() * 3);
    for (uint32_t index : mesh.indices) Check(index < mesh.vertices.size());
    for (uint32_t material : mesh.triangleMaterials) Check(material < mesh.materials.size());
    // Bones weigh only vertices of the mesh; frames name parents listed before them.
    for (const SXSkinWeights& skin : mesh.skins) {
        Check(skin.vertices.size() == skin.weights.size());
        for (uint32_t vertex : skin.vertices) Check(vertex < mesh.vertices.size());
    }
    for (size_t f = 0; f < mesh.frames.size(); ++f) Check(mesh.frames[f].parent < static_cast<int32_t>(f));
    return 0;
}
