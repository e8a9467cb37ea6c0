// The text ".x" reader: a small two-material file, frames, references, and the bad files it refuses or
// mends, each logged with the file and line.
#include "brennagardlib/graphics/xfilereader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/recordinglogsink.h"

namespace {

const char* const kHeader = "xof 0303txt 0032\n";

// A quad (one four-corner face, split in two triangles) and a triangle, two materials, one of them
// by reference, under a frame that moves everything up by 10.
const char* const kQuadAndTriangle = R"(template Vector { <3d82ab5e-62da-11cf-ab39-0020af71e433> FLOAT x; }
Material Stone {
  0.5; 0.5; 0.5; 1.0;;
  8.0;
  0.2; 0.2; 0.2;;
  0.0; 0.0; 0.0;;
  TextureFilename { "stone_diff.dds"; }
}
Frame Root {
  FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,10,0,1;; }
  Mesh Gate {
    5;
    0;0;0;, 1;0;0;, 1;1;0;, 0;1;0;,
    2;2;2;;
    2;
    4;0,1,2,3;,
    3;1,4,2;;
    MeshNormals { 1; 0;0;-1;; 2; 4;0,0,0,0;, 3;0,0,0;; }
    MeshTextureCoords { 5; 0;1;, 1;1;, 1;0;, 0;0;, 0.5;0.5;; }
    MeshMaterialList {
      2; 2; 0, 1;;
      { Stone }
      Material Paint { 0.8;0.1;0.1;1.0;; 20.0; 1;1;1;; 0;0;0;; }
    }
  }
})";

// Catches what the reader logs, so that a test can check both the mesh it gets back and the
// complaints made on the way.
class XFileReaderTest : public ::testing::Test {
protected:
    // The sink gets a pointer to m_lines, so it has to be taken off again in TearDown, before the
    // fixture and its vector are destroyed.
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }
    // Reads the text under the fixed name "gate.x", the name the tests then look for in front of
    // the line number in the log.
    bool Read(const std::string& text, SXMeshData& mesh) {
        return CXFileReader::Read(reinterpret_cast<const uint8_t*>(text.data()), text.size(), "gate.x", mesh);
    }
    // Lines pile up here over all reads of one test; a test that reads several texts must clear it
    // between them.
    std::vector<SLogLine> m_lines;
};

TEST_F(XFileReaderTest, ReadsFramesFacesNormalsCoordinatesAndMaterials) {
    SXMeshData mesh;
    ASSERT_TRUE(Read(std::string(kHeader) + kQuadAndTriangle, mesh));
    // The good file has to pass in silence, "template" block included, so that a single logged
    // line is a meaningful result in the tests of bad files.
    EXPECT_TRUE(m_lines.empty());
    ASSERT_EQ(mesh.vertices.size(), 5u);
    // The frame lifts every position by 10.
    EXPECT_FLOAT_EQ(mesh.vertices[2].position[1], 11.0f);
    // The matrix moves only y, so the last corner (2, 2, 2) keeps its z of 2.
    EXPECT_FLOAT_EQ(mesh.vertices[4].position[2], 2.0f);
    // The file has a single normal, which both faces name for all their corners, so vertex 3 gets
    // its z of -1 as well.
    EXPECT_FLOAT_EQ(mesh.vertices[3].normal[2], -1.0f);
    EXPECT_FLOAT_EQ(mesh.vertices[4].uv[0], 0.5f);
    // The quad as a fan (0 1 2, 0 2 3), then the triangle.
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{0, 1, 2, 0, 2, 3, 1, 4, 2}));
    // Materials are kept per triangle, not per face: the file's face list 0, 1 becomes 0, 0, 1
    // because the quad yields two triangles.
    EXPECT_EQ(mesh.triangleMaterials, (std::vector<uint32_t>{0, 0, 1}));
    // The order is that of the mesh's material list, not of the file's blocks: the reference to
    // Stone comes first, the inline Paint second.
    ASSERT_EQ(mesh.materials.size(), 2u);
    EXPECT_EQ(mesh.materials[0].texture, "stone_diff.dds");
    EXPECT_FLOAT_EQ(mesh.materials[0].power, 8.0f);
    EXPECT_FLOAT_EQ(mesh.materials[1].diffuse[0], 0.8f);
    EXPECT_FLOAT_EQ(mesh.materials[1].specular[1], 1.0f);
    EXPECT_TRUE(mesh.materials[1].texture.empty());
}

TEST_F(XFileReaderTest, RefusesOrMendsBadFilesWithTheFileAndLine) {
    const std::string good = std::string(kHeader) + kQuadAndTriangle;
    const std::string cutShort = good.substr(0, good.find("Material Paint"));
    std::string countPastEnd = good;
    countPastEnd.replace(countPastEnd.find("    5;"), 6, "    500000;");
    std::string indexPastVertices = good;
    // The mesh has 5 vertices, so 9 is out of range. This is the one case that is mended: the read
    // succeeds and the face is only logged.
    indexPastVertices.replace(indexPastVertices.find("3;1,4,2;;"), 9, "3;1,9,2;;");
    std::string notANumber = good;
    notANumber.replace(notANumber.find("2;2;2;;"), 7, "2;x;2;;");
    const struct {
        const char* what;
        std::string text;
        bool read;
        const char* logged;
        int32_t line;
    } cases[] = {
        {"binary", "xof 0303bin 0032\x01\x02\x03", false, "only text .x files are read", 1},
        {"compressed", "xof 0303tzip0032\x01\x02", false, "only text .x files are read", 1},
        {"no header", "Mesh { 0; 0; }", false, "no \"xof\" header", 1},
        {"cut short", cutShort, false, "the file ends inside a block", 23},
        {"count past the end", countPastEnd, false, "runs past the end of the file", 13},
        {"index past the vertices", indexPastVertices, true, "names a vertex past the mesh's vertices", 18},
        {"not a number", notANumber, false, "\"x\" is no number", 15},
    };
    for (const auto& c : cases) {
        // Without this, lines of the previous case would still be there and the count of one below
        // would fail.
        m_lines.clear();
        SXMeshData mesh;
        EXPECT_EQ(Read(c.text, mesh), c.read) << c.what;
        // Exactly one complaint per bad file. It is an ASSERT because the checks after it read
        // m_lines[0].
        ASSERT_EQ(m_lines.size(), 1u) << c.what;
        EXPECT_NE(m_lines[0].m_text.find("gate.x:" + std::to_string(c.line) + ": "), std::string::npos)
            << c.what << ": " << m_lines[0].m_text;
        EXPECT_NE(m_lines[0].m_text.find(c.logged), std::string::npos) << c.what << ": " << m_lines[0].m_text;
        // A refused file must hand back nothing, not the part read before the error: "cut short",
        // for one, breaks off after all vertices and faces.
        if (!c.read) {
            EXPECT_TRUE(mesh.vertices.empty() && mesh.indices.empty() && mesh.materials.empty()) << c.what;
        }
    }
}

// Corner 7 lies past the 5 vertices, so the quad goes as a whole, not just the triangle using that
// corner. Its material entry must go with it: were it left behind, the remaining triangle would
// take material 0 instead of its own 1.
TEST_F(XFileReaderTest, ADroppedFaceKeepsTheOtherFacesAndTheirMaterials) {
    std::string text = std::string(kHeader) + kQuadAndTriangle;
    text.replace(text.find("4;0,1,2,3;,"), 11, "4;0,1,2,7;,");
    SXMeshData mesh;
    ASSERT_TRUE(Read(text, mesh));
    EXPECT_EQ(mesh.indices, (std::vector<uint32_t>{1, 4, 2}));
    EXPECT_EQ(mesh.triangleMaterials, (std::vector<uint32_t>{1}));
}

// This mesh has no normals, coordinates or material list, and is still read. Its triangle has to
// name a material that exists, so one opaque entry is made at index 0.
TEST_F(XFileReaderTest, AMeshWithoutMaterialsGetsOneWhiteMaterial) {
    SXMeshData mesh;
    ASSERT_TRUE(Read(std::string(kHeader) + "Mesh { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; }", mesh));
    ASSERT_EQ(mesh.materials.size(), 1u);
    EXPECT_FLOAT_EQ(mesh.materials[0].diffuse[3], 1.0f);
    EXPECT_EQ(mesh.triangleMaterials, (std::vector<uint32_t>{0}));
}

// A root frame moved 5 up holding a skinned triangle and a bone chain, a plain triangle beside it, and
// an animation set of two frames' keys.
const char* const kSkinned =
    "AnimTicksPerSecond { 30; }\n"
    "Frame Root { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,5,0,1;; }\n"
    " Frame Hip { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,1,0,1;; }\n"
    "  Frame Knee { FrameTransformMatrix { 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-1,0,1;; } } }\n"
    " Mesh Body { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;;\n"
    "  XSkinMeshHeader { 2; 2; 1; }\n"
    "  SkinWeights { \"Hip\"; 2; 0, 1; 1.0, 0.5; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-6,0,1;; }\n"
    "  SkinWeights { \"Knee\"; 2; 1, 2; 0.5, 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,-5,0,1;; }\n"
    "  SkinWeights { \"Far\"; 1; 9; 1.0; 1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,1;; } }\n"
    " Mesh Plain { 3; 0;0;0;, 1;0;0;, 0;1;0;; 1; 3;0,1,2;; } }\n"
    "AnimationSet Wave { Animation { { Hip }\n"
    "  AnimationKey { 0; 2; 0; 4; 1, 0, 0, 0;;, 30; 4; 0.7071, 0, 0, 0.7071;;; }\n"
    "  AnimationKey { 2; 1; 0; 3; 0, 1, 0;;; }\n"
    "  AnimationKey { 1; 1; 0; 2; 1, 1;;; } }\n"
    " Animation { AnimationKey { 1; 1; 15; 3; 2, 2, 2;;; } { Knee } } }\n";

TEST_F(XFileReaderTest, FramesSkinWeightsAndAnimationSetsAreListed) {
    SXMeshData mesh;
    ASSERT_TRUE(Read(std::string(kHeader) + kSkinned, mesh));
    // Frames are listed parent before child: Root is 0, Hip 1 and Knee 2, and each parent is an
    // index into this list, with -1 for a root.
    ASSERT_EQ(mesh.frames.size(), 3u);
    EXPECT_EQ(mesh.frames[0].name, "Root");
    EXPECT_EQ(mesh.frames[0].parent, -1);
    EXPECT_EQ(mesh.frames[2].name, "Knee");
    EXPECT_EQ(mesh.frames[2].parent, 1);
    // The frame's own matrix in its parent, not the placed one.
    EXPECT_FLOAT_EQ(mesh.frames[2].local[13], -1.0f);
    // The skinned triangle stays in its own space; the plain one is placed 5 up.
    ASSERT_EQ(mesh.vertices.size(), 6u);
    // Body's vertex 1 is (1, 0, 0) and keeps its y of 0; placed by Root it would be 5.
    EXPECT_FLOAT_EQ(mesh.vertices[1].position[1], 0.0f);
    // Plain's vertices follow Body's three, so index 5 is its last, (0, 1, 0), and 1 + 5 gives 6.
    EXPECT_FLOAT_EQ(mesh.vertices[5].position[1], 6.0f);
    // The bone weighing a vertex past the mesh is dropped, logged with the line.
    ASSERT_EQ(mesh.skins.size(), 2u);
    // Knee moves up to index 1 of the result only because Far, which weighs vertex 9 of a
    // three-vertex mesh, comes after it; the skins keep the file's order.
    EXPECT_EQ(mesh.skins[1].bone, "Knee");
    EXPECT_EQ(mesh.skins[1].vertices, (std::vector<uint32_t>{1, 2}));
    EXPECT_FLOAT_EQ(mesh.skins[1].weights[0], 0.5f);
    // The offset is taken from the file as it stands. It undoes Hip's placed height of 5 + 1 = 6.
    EXPECT_FLOAT_EQ(mesh.skins[0].offset[13], -6.0f);
    EXPECT_EQ(CountLinesContaining(m_lines, "gate.x:10: bone \"Far\" weighs a vertex past"), 1);
    EXPECT_EQ(mesh.ticksPerSecond, 30u);
    ASSERT_EQ(mesh.animationSets.size(), 1u);
    const SXAnimationSet& set = mesh.animationSets[0];
    EXPECT_EQ(set.name, "Wave");
    ASSERT_EQ(set.animations.size(), 2u);
    EXPECT_EQ(set.animations[0].frame, "Hip");
    ASSERT_EQ(set.animations[0].rotationKeys.size(), 2u);
    // A key's numbers are its time, its value count and then the values, so the second rotation
    // key is at 30.
    EXPECT_FLOAT_EQ(set.animations[0].rotationKeys[1].time, 30.0f);
    EXPECT_FLOAT_EQ(set.animations[0].rotationKeys[1].value[3], 0.7071f);
    EXPECT_FLOAT_EQ(set.animations[0].translationKeys[0].value[1], 1.0f);
    // A scale key of two values is logged and skipped.
    EXPECT_TRUE(set.animations[0].scaleKeys.empty());
    // In this animation the frame reference follows the key, so the name must be picked up
    // wherever it stands in the block.
    EXPECT_EQ(set.animations[1].frame, "Knee");
    EXPECT_FLOAT_EQ(set.animations[1].scaleKeys[0].time, 15.0f);
}

}  // namespace
