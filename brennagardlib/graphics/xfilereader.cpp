// CXFileReader: the tokens, blocks and records of text ".x" files.
#include "brennagardlib/graphics/xfilereader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>

#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/matrix44.h"
#include "brennagardlib/platform/discpath.h"

namespace {

const char* const SOURCE = "xfilereader";

// The header: magic, version, format and float size, 16 bytes.
constexpr size_t kHeaderSize = 16;

// Separators yield no token, so the parser sees just these four kinds. Quoted text keeps its own
// kind: a brace inside quotes does not count as a block border, and a quoted number or name does
// not pass where a bare word is wanted.
enum class ETokenKind { OPEN, CLOSE, WORD, STRING };

struct SToken {
    ETokenKind kind;
    std::string text;
    // The line the token stands on, counted from 1 at the header; error messages quote it.
    int32_t line;
};

// Splits the text after the header into braces, words and quoted strings; commas, semicolons, blanks
// and comments ("//" and "#" to the end of the line) separate them.
std::vector<SToken> Tokenize(const char* text, size_t size, int32_t firstLine) {
    std::vector<SToken> tokens;
    int32_t line = firstLine;
    size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == '\n') {
            ++line;
            ++i;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == ',' || c == ';' || c == '\0') {
            ++i;
        } else if (c == '#' || (c == '/' && i + 1 < size && text[i + 1] == '/')) {
            while (i < size && text[i] != '\n') ++i;
        } else if (c == '{' || c == '}') {
            tokens.push_back({c == '{' ? ETokenKind::OPEN : ETokenKind::CLOSE, std::string(1, c), line});
            ++i;
        } else if (c == '"') {
            // The quotes are not part of the text, and nothing inside is unescaped, so backslashes
            // in a path stay as they are. An unclosed string ends at the line break, which is left
            // for the main loop so that the line count stays right.
            const size_t start = ++i;
            while (i < size && text[i] != '"' && text[i] != '\n') ++i;
            tokens.push_back({ETokenKind::STRING, std::string(text + start, i - start), line});
            if (i < size && text[i] == '"') ++i;
        } else {
            // The branches above took every character that stops this loop, so a word has at least
            // one character and the scan moves on. A slash does not stop it: a "//" comment is
            // recognised after a separator, a brace or a string, not when glued to a word.
            const size_t start = i;
            while (i < size && !std::strchr(" \t\r\n,;{}\"#", text[i]) && text[i] != '\0') ++i;
            tokens.push_back({ETokenKind::WORD, std::string(text + start, i - start), line});
        }
    }
    return tokens;
}

// Recursive descent over the token list. Each Read method starts just after its block's "{" and,
// unless the parse fails, leaves m_pos just past the matching "}". Damage that makes the position
// doubtful goes through Fail, which stops every loop; a bad face, bone, key or normal is logged,
// read to its end and left out, so the rest of the file still loads.
class CXParser {
public:
    // The name and the output are held by reference and have to outlive the parser; the tokens are
    // its own.
    CXParser(std::vector<SToken> tokens, const std::string& name, SXMeshData& out)
        : m_tokens(std::move(tokens)), m_name(name), m_out(out) {}

    // Reads top-level blocks until the tokens run out or one fails. A file with nothing after its
    // header succeeds with no meshes.
    bool ReadFile() {
        while (m_ok && m_pos < m_tokens.size()) {
            std::string kind, objectName;
            if (!BlockHeader(kind, objectName)) break;
            if (kind == "Material") {
                SXMaterial material;
                // Materials become known as they are read, so a reference finds those that stand
                // earlier in the file. A repeated name replaces the earlier material for the
                // references that follow.
                if (ReadMaterialBody(material)) m_named[objectName] = material;
            } else if (kind == "Frame") {
                ReadFrameBody(CMatrix44(), -1, objectName);
            } else if (kind == "Mesh") {
                ReadMeshBody(CMatrix44());
            } else if (kind == "AnimationSet") {
                ReadAnimationSet(objectName);
            } else if (kind == "AnimTicksPerSecond") {
                uint32_t ticks = 0;
                // Close comes before the test for zero so that the "}" is consumed either way; a
                // zero leaves the default rate in place.
                if (Unsigned(ticks) && Close() && ticks > 0) m_out.ticksPerSecond = ticks;
            } else {
                // Templates land here too: "template", its name and "{" have the shape of a block
                // header, so the body can be skipped by counting braces.
                SkipBody();
            }
        }
        return m_ok;
    }

private:
    // The first failure is the one logged. Callers further up may run into follow-up errors while
    // they unwind, and those stay silent.
    void Fail(const std::string& what, int32_t line) {
        if (m_ok)
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << m_name << ":" << line << ": " << what << std::endl;
        m_ok = false;
    }
    // At the end of the tokens this gives the last token's line, so a message about a file cut
    // short still points to a place in it.
    int32_t Line() const {
        if (m_pos < m_tokens.size()) return m_tokens[m_pos].line;
        return m_tokens.empty() ? 1 : m_tokens.back().line;
    }
    // Does not wrap below zero, because m_pos is advanced after a check that a token is there.
    size_t Left() const { return m_tokens.size() - m_pos; }
    // Not a plain query: reaching the end here fails the parse. Call it where the format needs
    // another token; ReadFile compares m_pos itself because the end is allowed between top-level
    // blocks.
    bool AtEnd() {
        if (m_pos < m_tokens.size()) return false;
        Fail("the file ends inside a block", Line());
        return true;
    }
    bool Is(ETokenKind kind) const { return m_pos < m_tokens.size() && m_tokens[m_pos].kind == kind; }

    // "Kind [name] {": the kind and name, with the "{" consumed.
    bool BlockHeader(std::string& kind, std::string& objectName) {
        if (AtEnd()) return false;
        if (!Is(ETokenKind::WORD)) {
            Fail("expected a block name, found \"" + m_tokens[m_pos].text + "\"", Line());
            return false;
        }
        kind = m_tokens[m_pos++].text;
        // Without a name, as in "Mesh {", objectName is left untouched, so the caller has to pass
        // it in empty.
        if (Is(ETokenKind::WORD)) objectName = m_tokens[m_pos++].text;
        if (AtEnd()) return false;
        if (!Is(ETokenKind::OPEN)) {
            Fail("expected \"{\" after " + kind, Line());
            return false;
        }
        ++m_pos;
        return true;
    }
    // Skips up to and including the "}" of the block whose "{" was consumed.
    void SkipBody() {
        // The "{" already consumed counts as depth 1. For the rest "a { b } }" the depth goes 1,
        // 2, 1, 0, and the method returns just past the last brace.
        int32_t depth = 1;
        while (m_ok && !AtEnd()) {
            const ETokenKind kind = m_tokens[m_pos++].kind;
            if (kind == ETokenKind::OPEN) ++depth;
            if (kind == ETokenKind::CLOSE && --depth == 0) return;
        }
    }
    bool Float(float& value) {
        if (AtEnd()) return false;
        if (!Is(ETokenKind::WORD)) {
            Fail("expected a number, found \"" + m_tokens[m_pos].text + "\"", Line());
            return false;
        }
        const std::string& text = m_tokens[m_pos].text;
        char* end = nullptr;
        value = std::strtof(text.c_str(), &end);
        // The whole word has to be a number: "1.5x" stops at the x and is refused. The finite test
        // turns away "nan" and "inf" as well as values too large for a float, such as 1e40, which
        // strtof returns as infinity.
        if (end == text.c_str() || *end != '\0' || !std::isfinite(value)) {
            Fail("\"" + text + "\" is no number", Line());
            return false;
        }
        ++m_pos;
        return true;
    }
    bool Floats(float* values, int count) {
        for (int i = 0; i < count; ++i) {
            if (!Float(values[i])) return false;
        }
        return true;
    }
    bool Unsigned(uint32_t& value) {
        if (AtEnd()) return false;
        const std::string& text = Is(ETokenKind::WORD) ? m_tokens[m_pos].text : std::string();
        char* end = nullptr;
        const unsigned long long read = std::strtoull(text.c_str(), &end, 10);
        // strtoull accepts a minus sign and wraps the value round, so "-1" has to be caught by its
        // first character. The range test lets 4294967295 through and refuses 4294967296; numbers
        // too big even for 64 bits come back as the largest value and fail the same test.
        if (text.empty() || text[0] == '-' || *end != '\0' || read > 0xFFFFFFFFull) {
            Fail("expected a count or index, found \"" + m_tokens[m_pos].text + "\"", Line());
            return false;
        }
        value = static_cast<uint32_t>(read);
        ++m_pos;
        return true;
    }
    // A count of records of `tokensEach` numbers that must fit in what is left of the file.
    bool Count(uint32_t& count, size_t tokensEach, const char* what) {
        const int32_t line = Line();
        if (!Unsigned(count)) return false;
        // Checked before the caller sizes a vector by the count, so a damaged count cannot ask for
        // far more memory than the file could fill. With 3 tokens each, 8 vertices need 24 tokens
        // after the count. The product is taken in 64 bits because it can exceed 32. A tokensEach
        // of 0 switches the test off.
        if (static_cast<unsigned long long>(count) * tokensEach > Left()) {
            Fail(std::string("the count of ") + what + " (" + std::to_string(count) +
                     ") runs past the end of the file",
                 line);
            return false;
        }
        return true;
    }
    bool Close() {
        if (AtEnd()) return false;
        if (!Is(ETokenKind::CLOSE)) {
            Fail("expected \"}\", found \"" + m_tokens[m_pos].text + "\"", Line());
            return false;
        }
        ++m_pos;
        return true;
    }
    // The children of a block up to its "}", each handed to `child` with its kind (returns false to
    // have it skipped).
    // A reference { Name } or an unnamed block is handed to `reference` with its first word.
    template <typename F, typename R>
    void Children(F child, R reference) {
        while (m_ok && !AtEnd()) {
            if (Is(ETokenKind::CLOSE)) {
                ++m_pos;
                return;
            }
            if (Is(ETokenKind::OPEN)) {
                ++m_pos;
                // The word is looked at, not consumed; SkipBody then runs over it and any further
                // content up to the "}".
                reference(Is(ETokenKind::WORD) ? m_tokens[m_pos].text : std::string());
                SkipBody();
                continue;
            }
            std::string kind;
            // BlockHeader writes a name only when there is one, so the previous child's name has
            // to go first. Nested calls share this field: a child handler must use or copy the
            // name before it reads children of its own.
            m_childName.clear();
            if (!BlockHeader(kind, m_childName)) return;
            // A handler that returns true has read its block through the "}", or failed. Returning
            // false after consuming the "}" would make SkipBody swallow the blocks that follow.
            if (!child(kind)) SkipBody();
        }
    }
    template <typename F>
    void Children(F child) {
        Children(child, [](const std::string&) {});
    }

    // Expects 11 numbers in this order: diffuse with alpha, power, specular rgb, emissive rgb. The
    // last two carry no alpha in the file and get 1. The ambient colour is not read and keeps its
    // default.
    bool ReadMaterialBody(SXMaterial& material) {
        float rgb[3];
        if (!Floats(material.diffuse, 4) || !Float(material.power) || !Floats(rgb, 3)) return false;
        std::memcpy(material.specular, rgb, sizeof(rgb));
        material.specular[3] = 1.0f;
        if (!Floats(rgb, 3)) return false;
        std::memcpy(material.emissive, rgb, sizeof(rgb));
        material.emissive[3] = 1.0f;
        Children([&](const std::string& kind) {
            if (kind != "TextureFilename" && kind != "TextureFileName") return false;
            if (AtEnd()) return true;
            // Any other token is left where it is, and Close then fails on it. The handler returns
            // true even so, since m_ok carries the failure.
            if (Is(ETokenKind::STRING)) material.texture = m_tokens[m_pos++].text;
            Close();
            return true;
        });
        return m_ok;
    }

    void ReadFrameBody(const CMatrix44& parent, int32_t parentIndex, const std::string& name) {
        // Stays the parent's matrix until a FrameTransformMatrix is read, so that block has to
        // precede the meshes and child frames it is meant to place.
        CMatrix44 world = parent;
        // Kept as an index, not a reference: child frames append to the same vector, which may
        // move its elements. Adding the frame before its children also puts parents first in the
        // list.
        const int32_t index = static_cast<int32_t>(m_out.frames.size());
        m_out.frames.emplace_back();
        // Copied before Children runs, because for a nested frame this name refers to m_childName,
        // which Children clears.
        m_out.frames.back().name = name;
        m_out.frames.back().parent = parentIndex;
        Children([&](const std::string& kind) {
            if (kind == "FrameTransformMatrix") {
                // A frame's matrix places it in its parent: local x parent.
                CMatrix44 local;
                if (Floats(&local.m[0][0], 16) && Close()) {
                    local.Multiply(world, parent);
                    std::memcpy(m_out.frames[static_cast<size_t>(index)].local, &local.m[0][0],
                                sizeof(float) * 16);
                }
            } else if (kind == "Frame") {
                ReadFrameBody(world, index, m_childName);
            } else if (kind == "Mesh") {
                ReadMeshBody(world);
            } else {
                return false;
            }
            return true;
        });
    }

    // Everything is gathered in local lists and appended to m_out once the whole block has been
    // read, since normals, skins and materials refer to the mesh by its own indices from 0.
    void ReadMeshBody(const CMatrix44& world) {
        uint32_t vertexCount = 0;
        if (!Count(vertexCount, 3, "vertices")) return;
        // The mesh's first place in the merged list. If 8 vertices are there already, this mesh's
        // vertex 2 becomes 10.
        const size_t base = m_out.vertices.size();
        std::vector<SXVertex> vertices(vertexCount);
        for (SXVertex& vertex : vertices) {
            if (!Floats(vertex.position, 3)) return;
        }
        uint32_t faceCount = 0;
        // The smallest useful face takes 4 tokens: its corner count and three corners.
        if (!Count(faceCount, 4, "faces")) return;
        // The triangles each face became (none for a dropped face), for the material list.
        std::vector<std::pair<size_t, size_t>> faceTriangles(faceCount);
        std::vector<uint32_t> triangles;
        std::vector<std::vector<uint32_t>> faces(faceCount);
        for (uint32_t f = 0; f < faceCount; ++f) {
            const int32_t line = Line();
            uint32_t corners = 0;
            if (!Count(corners, 1, "face corners")) return;
            std::vector<uint32_t>& face = faces[f];
            face.resize(corners);
            bool inside = true;
            for (uint32_t& index : face) {
                if (!Unsigned(index)) return;
                // A bad index is noted and reading goes on, so that the next face starts at the
                // right token.
                inside = inside && index < vertexCount;
            }
            faceTriangles[f].first = triangles.size() / 3;
            if (!inside || corners < 3) {
                Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                    << m_name << ":" << line << ": face " << f
                    << (inside ? " has fewer than 3 corners" : " names a vertex past the mesh's vertices")
                    << "; the face is dropped" << std::endl;
                continue;
            }
            // A fan around the first corner: the quad 5 6 7 8 gives 5 6 7 and 5 7 8. This suits
            // convex polygons.
            for (uint32_t k = 1; k + 1 < corners; ++k) {
                triangles.push_back(face[0]);
                triangles.push_back(face[k]);
                triangles.push_back(face[k + 1]);
            }
            faceTriangles[f].second = corners - 2;
        }
        std::vector<uint32_t> faceMaterials;
        std::vector<SXMaterial> materials;
        std::vector<SXSkinWeights> skins;
        int32_t coordinateSets = 0;
        Children([&](const std::string& kind) {
            if (kind == "MeshNormals") {
                ReadNormals(vertices, faces);
            } else if (kind == "MeshTextureCoords") {
                // The first block is the first set, the second the second; later ones are read and dropped.
                ReadTextureCoords(vertices, coordinateSets++);
            } else if (kind == "MeshMaterialList") {
                ReadMaterialList(faceMaterials, materials);
            } else if (kind == "SkinWeights") {
                ReadSkinWeights(vertexCount, skins);
            } else {
                return false;
            }
            return true;
        });
        if (!m_ok) return;
        // A skinned mesh stays in its own space (its bones place it); any other is placed by its frames.
        if (skins.empty()) PlaceVertices(vertices, world);
        // The bones counted vertices within this mesh; shifted by base they count in the merged
        // list. A mesh whose bones were all dropped has no skins left and was placed by its frames
        // above.
        for (SXSkinWeights& skin : skins) {
            for (uint32_t& vertex : skin.vertices) vertex += static_cast<uint32_t>(base);
            m_out.skins.push_back(std::move(skin));
        }
        ++m_out.meshCount;
        if (coordinateSets >= 2) ++m_out.secondUvMeshes;
        // Guarantees every mesh a material for its triangles to point at, the default one when the
        // file gives none.
        if (materials.empty()) materials.emplace_back();
        // Taken before the insertion. With 3 materials already merged, this mesh's material 1
        // becomes 4.
        const uint32_t materialBase = static_cast<uint32_t>(m_out.materials.size());
        m_out.materials.insert(m_out.materials.end(), materials.begin(), materials.end());
        m_out.vertices.insert(m_out.vertices.end(), vertices.begin(), vertices.end());
        for (uint32_t index : triangles) m_out.indices.push_back(static_cast<uint32_t>(base) + index);
        // Walks the faces in the order their triangles were made, so the entries line up with the
        // index list. A dropped face adds no entry but still uses up its place in the material
        // list: if face 1 of three is dropped, face 2 still takes entry 2.
        for (uint32_t f = 0; f < faceCount; ++f) {
            // Faces past the material list take its last entry; a material past the list takes the first.
            uint32_t material =
                faceMaterials.empty() ? 0 : faceMaterials[std::min<size_t>(f, faceMaterials.size() - 1)];
            if (material >= materials.size()) material = 0;
            for (size_t t = 0; t < faceTriangles[f].second; ++t)
                m_out.triangleMaterials.push_back(materialBase + material);
        }
    }

    // Positions and normals from the mesh's space into the file's (the normals by the matrix's upper 3x3).
    static void PlaceVertices(std::vector<SXVertex>& vertices, const CMatrix44& world) {
        // Row vectors: the translation is rows 12 to 14 and applies to positions alone. With a
        // translation of (10, 0, 0) and no rotation, position (1, 2, 3) becomes (11, 2, 3) and the
        // normal stays the same. Both are copied first because each result component needs all
        // three old ones.
        const float* rows = &world.m[0][0];
        for (SXVertex& vertex : vertices) {
            const float p[3] = {vertex.position[0], vertex.position[1], vertex.position[2]};
            const float n[3] = {vertex.normal[0], vertex.normal[1], vertex.normal[2]};
            for (int j = 0; j < 3; ++j) {
                vertex.position[j] = p[0] * rows[j] + p[1] * rows[4 + j] + p[2] * rows[8 + j] + rows[12 + j];
                vertex.normal[j] = n[0] * rows[j] + n[1] * rows[4 + j] + n[2] * rows[8 + j];
            }
        }
    }

    // Normals have their own index lists, parallel to the mesh's faces: corner k of normal face f
    // belongs to the vertex at corner k of face f. That is why the faces are passed in with all
    // their corners, before any splitting into triangles.
    void ReadNormals(std::vector<SXVertex>& vertices, const std::vector<std::vector<uint32_t>>& faces) {
        uint32_t normalCount = 0;
        if (!Count(normalCount, 3, "normals")) return;
        std::vector<float> normals(static_cast<size_t>(normalCount) * 3);
        if (!Floats(normals.data(), static_cast<int>(normals.size()))) return;
        uint32_t faceCount = 0;
        if (!Count(faceCount, 1, "normal faces")) return;
        for (uint32_t f = 0; f < faceCount; ++f) {
            const int32_t line = Line();
            uint32_t corners = 0;
            if (!Count(corners, 1, "normal face corners")) return;
            for (uint32_t k = 0; k < corners; ++k) {
                uint32_t index = 0;
                if (!Unsigned(index)) return;
                // Surplus normal faces and corners are read and ignored. The last test is needed
                // because a dropped face keeps its original corners, which may lie past the
                // vertices.
                if (f >= faces.size() || k >= faces[f].size() || index >= normalCount ||
                    faces[f][k] >= vertices.size()) {
                    if (index >= normalCount)
                        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                            << m_name << ":" << line << ": normal " << index
                            << " is past the normals; skipped" << std::endl;
                    continue;
                }
                // Each vertex has a single normal, so where several faces share a vertex the last
                // one written stays.
                std::memcpy(vertices[faces[f][k]].normal, &normals[static_cast<size_t>(index) * 3],
                            sizeof(float) * 3);
            }
        }
        Close();
    }

    // SkinWeights { "bone"; n; indices; weights; offset matrix; }: a vertex past the mesh is logged and
    // refuses the bone.
    void ReadSkinWeights(uint32_t vertexCount, std::vector<SXSkinWeights>& skins) {
        const int32_t line = Line();
        SXSkinWeights skin;
        if (AtEnd()) return;
        if (!Is(ETokenKind::STRING)) {
            Fail("expected the bone's name in quotes", Line());
            return;
        }
        skin.bone = m_tokens[m_pos++].text;
        uint32_t count = 0;
        // All indices come first, then all weights, so each bone entry takes 2 tokens; entry i of
        // one list belongs to entry i of the other.
        if (!Count(count, 2, "skin weights")) return;
        skin.vertices.resize(count);
        skin.weights.resize(count);
        bool inside = true;
        for (uint32_t& vertex : skin.vertices) {
            if (!Unsigned(vertex)) return;
            inside = inside && vertex < vertexCount;
        }
        if (!Floats(skin.weights.data(), static_cast<int>(count)) || !Floats(skin.offset, 16) || !Close())
            return;
        // Tested after the block has been read through its "}", so dropping the bone leaves the
        // parser at the next block.
        if (!inside) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << m_name << ":" << line << ": bone \"" << skin.bone
                << "\" weighs a vertex past the mesh's vertices; the bone is dropped" << std::endl;
            return;
        }
        skins.push_back(std::move(skin));
    }

    // AnimationSet { Animation { { Frame } AnimationKey { type; n; time; count; values;; ... } } ... }.
    void ReadAnimationSet(const std::string& name) {
        SXAnimationSet set;
        set.name = name;
        Children([&](const std::string& kind) {
            if (kind != "Animation") return false;
            set.animations.emplace_back();
            // The reference stays valid because nothing is added to this set while the animation
            // is being read.
            ReadAnimation(set.animations.back());
            return true;
        });
        if (m_ok) m_out.animationSets.push_back(std::move(set));
    }

    void ReadAnimation(SXAnimation& animation) {
        Children(
            [&](const std::string& kind) {
                if (kind != "AnimationKey") return false;
                ReadAnimationKey(animation);
                return true;
            },
            // { FrameName }: the frame the keys move.
            [&](const std::string& frame) { animation.frame = frame; });
    }

    // Key types: 0 rotation (4 values), 1 scale and 2 translation (3 values); others are skipped.
    void ReadAnimationKey(SXAnimation& animation) {
        const int32_t line = Line();
        uint32_t type = 0, count = 0;
        // A key takes at least 3 tokens: its time, its number of values and one value.
        if (!Unsigned(type) || !Count(count, 3, "animation keys")) return;
        std::vector<SXAnimation::SKey>* keys = type == 0   ? &animation.rotationKeys
                                               : type == 1 ? &animation.scaleKeys
                                               : type == 2 ? &animation.translationKeys
                                                           : nullptr;
        const uint32_t wanted = type == 0 ? 4 : 3;
        for (uint32_t k = 0; k < count; ++k) {
            SXAnimation::SKey key;
            uint32_t time = 0, values = 0;
            if (!Unsigned(time) || !Count(values, 1, "key values")) return;
            key.time = static_cast<float>(time);
            for (uint32_t v = 0; v < values; ++v) {
                float value = 0.0f;
                if (!Float(value)) return;
                // Values past the fourth are consumed but have no slot in the key. A translation
                // key "10; 3; 1, 2, 3;;" gives time 10 and the values 1, 2, 3, 0.
                if (v < 4) key.value[v] = value;
            }
            // Keys of a skipped type are still parsed in full, which brings the parser to the
            // block's "}".
            if (keys == nullptr) continue;
            if (values != wanted) {
                Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                    << m_name << ":" << line << ": a key of " << values << " values where " << wanted
                    << " belong; skipped" << std::endl;
                continue;
            }
            keys->push_back(key);
        }
        Close();
    }

    void ReadTextureCoords(std::vector<SXVertex>& vertices, int32_t set) {
        uint32_t count = 0;
        if (!Count(count, 2, "texture coordinates")) return;
        for (uint32_t i = 0; i < count; ++i) {
            float uv[2];
            if (!Floats(uv, 2)) return;
            // The pair is already consumed, so skipping it keeps the position right. Vertices
            // without a pair keep zero coordinates.
            if (i >= vertices.size() || set > 1) continue;
            std::memcpy(set == 0 ? vertices[i].uv : vertices[i].uv2, uv, sizeof(uv));
        }
        Close();
    }

    void ReadMaterialList(std::vector<uint32_t>& faceMaterials, std::vector<SXMaterial>& materials) {
        uint32_t materialCount = 0, indexCount = 0;
        // The number of materials is not measured against the file, as a material may be a short
        // reference or a long block. It sizes nothing here and serves below as an upper limit.
        if (!Count(materialCount, 0, "materials") || !Count(indexCount, 1, "material indices")) return;
        faceMaterials.resize(indexCount);
        for (uint32_t& index : faceMaterials) {
            if (!Unsigned(index)) return;
        }
        while (m_ok && !AtEnd()) {
            if (Is(ETokenKind::CLOSE)) {
                ++m_pos;
                break;
            }
            if (Is(ETokenKind::OPEN)) {
                // { Name }: a top-level material by reference.
                ++m_pos;
                const int32_t line = Line();
                std::string reference = Is(ETokenKind::WORD) ? m_tokens[m_pos].text : std::string();
                SkipBody();
                const auto found = m_named.find(reference);
                if (found == m_named.end()) {
                    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                        << m_name << ":" << line << ": unknown material \"" << reference << "\"" << std::endl;
                    // A default material fills the place, so the face indices of the materials
                    // after it still match.
                    materials.emplace_back();
                } else {
                    materials.push_back(found->second);
                }
                continue;
            }
            std::string kind, objectName;
            if (!BlockHeader(kind, objectName)) return;
            if (kind != "Material") {
                SkipBody();
                continue;
            }
            // Stays with this mesh: inline materials are not added to m_named, even when they have
            // a name.
            SXMaterial material;
            if (ReadMaterialBody(material)) materials.push_back(material);
        }
        // Cuts surplus materials but keeps at least one: 3 read with a count of 2 leaves 2, with a
        // count of 0 leaves 1. A list that is too short stays short, and ReadMeshBody sends
        // indices past it to the first material.
        if (materials.size() > materialCount) materials.resize(std::max<uint32_t>(materialCount, 1));
    }

    std::vector<SToken> m_tokens;
    // The next token to read. It moves forward only, so there is no backtracking.
    size_t m_pos = 0;
    const std::string& m_name;
    SXMeshData& m_out;
    std::map<std::string, SXMaterial> m_named;
    // The object name of the child block being read (Children).
    std::string m_childName;
    // Once false it stays false. Many methods return nothing, so callers test this after a nested
    // read.
    bool m_ok = true;
};

}  // namespace

bool CXFileReader::Read(const uint8_t* data, size_t size, const std::string& name, SXMeshData& out) {
    out = SXMeshData();
    const char* text = reinterpret_cast<const char*>(data);
    // The size test comes first, so input shorter than the header is refused before a byte of it
    // is compared.
    if (size < kHeaderSize || std::memcmp(text, "xof ", 4) != 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << name << ":1: not an .x file (no \"xof\" header)" << std::endl;
        return false;
    }
    // In "xof 0303txt 0032" the form is bytes 8 to 11. The version and the float size around it
    // are not checked.
    if (std::memcmp(text + 8, "txt ", 4) != 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << name << ":1: the file is in the \"" << std::string(text + 8, 4)
            << "\" form; only text .x files are read" << std::endl;
        return false;
    }
    // Counting starts at 1 because the text begins on the header's own line.
    CXParser parser(Tokenize(text + kHeaderSize, size - kHeaderSize, 1), name, out);
    if (!parser.ReadFile()) {
        // Meshes and frames read before the failure are thrown away, so a caller never gets half a
        // file.
        out = SXMeshData();
        return false;
    }
    return true;
}

bool CXFileReader::ReadFile(const std::string& path, SXMeshData& out) {
    // Data files name their paths with Windows separators and any letter case.
    std::ifstream file(platform::DiscPath(path), std::ios::binary);
    if (!file) {
        out = SXMeshData();
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Error opening file: " << path << std::endl;
        return false;
    }
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration. An empty file gives no bytes, and Read then refuses it for its missing header.
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return Read(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path, out);
}
