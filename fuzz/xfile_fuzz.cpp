// Fuzz target of the text ".x" reader: any bytes are read as a mesh file; a refused file leaves nothing,
// a read one has whole triangles whose indices lie inside its vertices and whose materials exist.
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
    return 0;
}
