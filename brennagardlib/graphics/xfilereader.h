// CXFileReader: reads the text form of ".x" mesh files into one vertex and index list per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One vertex of a read mesh: position, normal and texture coordinates.
struct SXVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
};

// One material of a read mesh, with the texture file it names (empty for none).
struct SXMaterial {
    float diffuse[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    float ambient[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float specular[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float emissive[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    float power = 0.0f;
    std::string texture;
};

// Every mesh of a file, merged: positions already placed by their frames, polygons split into
// triangles, and the material of each triangle. A file without materials gets one white material.
struct SXMeshData {
    std::vector<SXVertex> vertices;
    // Three vertex indices per triangle.
    std::vector<uint32_t> indices;
    // The material index of each triangle.
    std::vector<uint32_t> triangleMaterials;
    std::vector<SXMaterial> materials;

    size_t GetTriangleCount() const { return triangleMaterials.size(); }
};

// Reads "xof 0303txt 0032" files: templates are skipped, frames place their meshes, meshes give their
// vertices, faces (polygons as fans), normals, texture coordinates and material lists; materials are
// read inline or by reference to a named top-level one. Other blocks are skipped. Binary and compressed
// files are refused. A file cut short, a count past the end of the file or a bad header refuses the
// file; a face with a vertex index past the vertices is dropped. Each problem is logged with the file
// name and line.
class CXFileReader {
public:
    // Reads the bytes; false (out emptied) when the file is refused.
    static bool Read(const uint8_t* data, size_t size, const std::string& name, SXMeshData& out);
    // Reads the file at the path.
    static bool ReadFile(const std::string& path, SXMeshData& out);
};
