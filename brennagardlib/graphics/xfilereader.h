// CXFileReader: reads the text form of ".x" mesh files into one vertex and index list per file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One vertex of a read mesh: position, normal and texture coordinates (the second set zero when the
// mesh has none).
struct SXVertex {
    float position[3] = {0.0f, 0.0f, 0.0f};
    float normal[3] = {0.0f, 0.0f, 0.0f};
    float uv[2] = {0.0f, 0.0f};
    float uv2[2] = {0.0f, 0.0f};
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

// A frame of the file's hierarchy: its name, its parent (-1 for a top-level frame) and its matrix
// in the parent (row vectors, the translation in row 3).
struct SXFrame {
    std::string name;
    int32_t parent = -1;
    float local[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The vertices one bone moves, with their weights, and the bone's offset matrix (from the mesh's space
// into the bone's). Vertex indices count in SXMeshData::vertices.
struct SXSkinWeights {
    std::string bone;
    std::vector<uint32_t> vertices;
    std::vector<float> weights;
    float offset[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
};

// The keys of one animated frame; times are in ticks. Rotations are stored as the file gives them
// (w, x, y, z), scales and translations as (x, y, z, unused).
struct SXAnimation {
    struct SKey {
        float time = 0.0f;
        float value[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    };
    std::string frame;
    std::vector<SKey> rotationKeys;
    std::vector<SKey> scaleKeys;
    std::vector<SKey> translationKeys;
};

// A named animation set of the file.
struct SXAnimationSet {
    std::string name;
    std::vector<SXAnimation> animations;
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
    // The frames in file order (parents before their children).
    std::vector<SXFrame> frames;
    // The bones of the skinned meshes. A mesh with skin weights keeps its vertices in its own space: its
    // bones place them.
    std::vector<SXSkinWeights> skins;
    std::vector<SXAnimationSet> animationSets;
    // Ticks of the animation keys per second (AnimTicksPerSecond; 4800 when the file names none).
    uint32_t ticksPerSecond = 4800;
    // The meshes merged, and how many of them gave a second texture-coordinate set.
    uint32_t meshCount = 0;
    uint32_t secondUvMeshes = 0;

    size_t GetTriangleCount() const { return triangleMaterials.size(); }
};

// Reads "xof 0303txt 0032" files: templates are skipped, frames place their meshes (and are listed),
// meshes give their vertices, faces (polygons as fans), normals, texture coordinates (a second
// MeshTextureCoords block of a mesh is its second set), material lists and skin weights, animation sets their
// keys; materials are read inline or by reference to a named top-level one. Other blocks are skipped. Binary
// and compressed files are refused. A file cut short, a count past the end of the file or a bad header
// refuses the file; a face with a vertex index past the vertices is dropped. Each problem is logged with the
// file name and line.
class CXFileReader {
public:
    // Reads the bytes; false (out emptied) when the file is refused.
    static bool Read(const uint8_t* data, size_t size, const std::string& name, SXMeshData& out);
    // Reads the file at the path.
    static bool ReadFile(const std::string& path, SXMeshData& out);
};
