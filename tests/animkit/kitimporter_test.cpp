// The importer over the generated sample files: every chunk kind of the actor, the motions, the morph
// motion and the motion set, and the same actor from a big-endian file.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmorph.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitmotionset.h"
#include "tests/support/kitwriter.h"
#include "tests/support/recordinglogsink.h"

namespace {

// Loads the generated sample files and a few hand-built buffers and checks, value by value, what
// the importer makes of them. The soldier actor is covered most closely, then loaded from a
// big-endian file as well and compared through ExpectSameActor. Motions, morph motions and motion
// sets come back from their file loaders as plain pointers, which the tests do not delete, and a
// motion file asked for again gives the same object unless a reload is forced. Each test has its
// own importer and its own m_lines, filled by the sink that SetUp installs, and clears those lines
// where an earlier load could add to a count.
std::string Fixture(const std::string& name) {
    return std::string(BRENNAGARD_SOURCE_DIR) + "/tests/fixtures/animkit/" + name;
}

class KitImporterTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override { SetLogSink(nullptr); }
    std::vector<SLogLine> m_lines;
    CKitImporter m_importer;
};

TEST_F(KitImporterTest, TheSampleActorReadsEveryChunkKind) {
    std::unique_ptr<CKitActor> actor = m_importer.LoadActor(Fixture("soldier.xac"));
    // ASSERT stands where later lines dereference or index the result, so that a failed load ends
    // the test instead of crashing it.
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->m_name, "soldier");
    EXPECT_FLOAT_EQ(actor->m_retargetRootOffset, 0.25f);
    EXPECT_EQ(actor->m_repositioningMask, 1u);
    // Five nodes from the nodes chunk, the banner from a node chunk of version 3.
    ASSERT_EQ(actor->GetNodeCount(), 6u);
    EXPECT_EQ(actor->m_nodes[5].m_name, "banner");
    EXPECT_EQ(actor->m_nodes[5].m_parent, 2);
    // The banner comes from a different chunk than its parent, and still has to be added to the
    // child list of node 2, behind child 3.
    EXPECT_EQ(actor->m_nodes[2].m_children, (std::vector<uint32_t>{3, 5}));
    EXPECT_EQ(actor->m_roots, (std::vector<uint32_t>{0}));
    EXPECT_FLOAT_EQ(actor->m_nodes[5].m_boxExtents.y, 0.4f);
    EXPECT_FLOAT_EQ(actor->m_nodes[5].m_boxCentre.y, 0.2f);
    EXPECT_FLOAT_EQ(actor->m_nodes[5].m_boxOrientation.m[7], 0.0f);
    // Limits, groups, motion sources, attachments.
    ASSERT_EQ(actor->m_nodes[3].m_limits.size(), 1u);
    EXPECT_EQ(actor->m_nodes[3].m_limits[0].m_flags, 0x38);
    ASSERT_EQ(actor->m_groups.size(), 2u);
    EXPECT_TRUE(actor->m_groups[0].m_enabledOnDefault);
    EXPECT_FALSE(actor->m_groups[1].m_enabledOnDefault);
    EXPECT_EQ(actor->m_groups[1].m_nodes, (std::vector<uint16_t>{4, 5}));
    // Nodes 1 to 5 name themselves. Node 0 keeps 65535, which is no index among six nodes and must
    // still load.
    EXPECT_EQ(actor->m_motionSources, (std::vector<uint16_t>{65535, 1, 2, 3, 4, 5}));
    EXPECT_TRUE(actor->m_nodes[4].m_flags & SKitNode::FLAG_ATTACHMENT);
    EXPECT_FALSE(actor->m_nodes[3].m_flags & SKitNode::FLAG_ATTACHMENT);

    // Materials: colours opaque whatever the file says; layers inline and by chunk; the effect material.
    const std::vector<SKitMaterial>& materials = actor->GetMaterials(0);
    ASSERT_EQ(materials.size(), 3u);
    EXPECT_FLOAT_EQ(materials[0].m_diffuse.a, 1.0f);
    ASSERT_EQ(materials[0].m_layers.size(), 1u);
    EXPECT_EQ(materials[0].m_layers[0].m_texture, "soldier_diffuse");
    EXPECT_EQ(materials[0].m_layers[0].m_layerByte, 1);
    ASSERT_NE(materials[1].FindLayer(2), nullptr);
    EXPECT_EQ(materials[1].FindLayer(2)->m_texture, "soldier_arm");
    EXPECT_EQ(materials[2].m_kind, SKitMaterial::EFFECT);
    EXPECT_EQ(materials[2].m_technique, "Standard");
    ASSERT_EQ(materials[2].m_bitmapParameters.size(), 1u);
    EXPECT_EQ(materials[2].m_bitmapParameters[0].first, "tex0");
    EXPECT_EQ(materials[2].m_bitmapParameters[0].second, "soldier_diffuse");
    EXPECT_EQ(materials[2].m_boolParameters.size(), 1u);

    // The skinned mesh: the arm's sub-mesh indices start behind the body's sixteen vertices.
    const CKitMesh* mesh = actor->GetMesh(0, 0);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->GetVertexCount(), 24u);
    ASSERT_EQ(mesh->GetSubMeshes().size(), 2u);
    const SKitSubMesh& arm = mesh->GetSubMeshes()[1];
    EXPECT_EQ(arm.m_firstVertex, 16u);
    EXPECT_EQ(arm.m_material, 1u);
    EXPECT_EQ(arm.m_bones, (std::vector<uint32_t>{3}));
    EXPECT_EQ(mesh->GetIndices()[arm.m_firstIndex], 16u);
    EXPECT_NE(mesh->FindLayer(KITLAYER_UVCOORDS, 1), nullptr);
    EXPECT_NE(mesh->FindLayer(KITLAYER_COLORS128), nullptr);
    ASSERT_NE(mesh->GetSkin(), nullptr);
    EXPECT_EQ(mesh->GetSkin()->m_vertices.size(), 24u);
    EXPECT_EQ(mesh->GetSkin()->m_vertices[8].m_count, 2u);
    const SKitDeformerStack* stack = actor->GetStack(0, 0);
    ASSERT_NE(stack, nullptr);
    EXPECT_TRUE(stack->m_skinning);
    EXPECT_EQ(stack->m_boneRoom, 3u);
    EXPECT_TRUE(actor->HasDeformers());
    // The collision mesh with its own skin.
    ASSERT_NE(actor->m_nodes[0].m_lods[0].m_collisionMesh, nullptr);
    EXPECT_NE(actor->m_nodes[0].m_lods[0].m_collisionMesh->GetSkin(), nullptr);
    // Morph targets: one from chunk 9, two from chunk 12, all on one morph deformer.
    ASSERT_EQ(actor->m_morphSetups.size(), 1u);
    ASSERT_EQ(actor->m_morphSetups[0].size(), 3u);
    EXPECT_EQ(actor->m_morphSetups[0][0].m_name, "breathe");
    EXPECT_EQ(KitPhonemeSetNames(actor->m_morphSetups[0][0].m_phonemeSets), "NEUTRAL_POSE,M_B_P_X");
    const SKitDeformData& data = actor->m_morphSetups[0][0].m_deformDatas[0];
    EXPECT_NEAR(data.m_positionOffsets[0].x, 0.1f, 1e-6f);
    // About -1/255 and not 0. EXPECT_FLOAT_EQ allows four units in the last place, so y may come
    // out as exactly 1 without failing.
    EXPECT_FLOAT_EQ(data.m_normalOffsets[0].x, -0.0039215097f);
    EXPECT_FLOAT_EQ(data.m_normalOffsets[0].y, 1.0000001f);
    EXPECT_FLOAT_EQ(data.m_normalOffsets[0].z, -1.0f);
    // Both kinds of morph chunk add to the same stack that skins the mesh: one entry from chunk 9
    // and two from chunk 12.
    EXPECT_EQ(stack->m_morphEntries.size(), 3u);
    // The geometry LOD level from the embedded actor.
    EXPECT_EQ(actor->GetLodCount(), 2u);
    ASSERT_NE(actor->GetMesh(0, 1), nullptr);
    // The level keeps its own geometry and materials: 8 vertices against 24, and one material
    // against three.
    EXPECT_EQ(actor->GetMesh(0, 1)->GetVertexCount(), 8u);
    ASSERT_EQ(actor->GetMaterials(1).size(), 1u);
    EXPECT_EQ(actor->GetMaterials(1)[0].m_name, "lod_body");
}

// Compares two actors field by field where the byte order could show.
void ExpectSameActor(const CKitActor& a, const CKitActor& b) {
    // The node counts are asserted before the nodes are indexed, so a shorter actor ends the
    // comparison and is not read past its end. ASSERT returns from this function alone, and the
    // calling test would go on with whatever follows the call.
    ASSERT_EQ(a.GetNodeCount(), b.GetNodeCount());
    for (uint32_t i = 0; i < a.GetNodeCount(); ++i) {
        EXPECT_EQ(a.m_nodes[i].m_name, b.m_nodes[i].m_name);
        // Bit for bit, which is stricter than comparing floats: 0.0 and -0.0 would differ here.
        EXPECT_EQ(std::memcmp(&a.m_nodes[i].m_position, &b.m_nodes[i].m_position, sizeof(SKitVec3)), 0);
        EXPECT_EQ(std::memcmp(&a.m_nodes[i].m_rotation, &b.m_nodes[i].m_rotation, sizeof(SKitQuat)), 0);
        for (uint32_t lod = 0; lod < a.GetLodCount(); ++lod) {
            const CKitMesh* ma = a.GetMesh(i, lod);
            const CKitMesh* mb = b.GetMesh(i, lod);
            ASSERT_EQ(ma == nullptr, mb == nullptr);
            if (ma == nullptr) continue;
            ASSERT_EQ(ma->GetLayers().size(), mb->GetLayers().size());
            for (size_t l = 0; l < ma->GetLayers().size(); ++l) {
                // Layer data is compared as it lies in memory, so an element the big-endian load
                // left unswapped shows up.
                EXPECT_EQ(ma->GetLayers()[l].m_data, mb->GetLayers()[l].m_data) << "layer " << l;
            }
            EXPECT_EQ(ma->GetIndices(), mb->GetIndices());
            ASSERT_EQ(ma->GetSkin() == nullptr, mb->GetSkin() == nullptr);
            if (ma->GetSkin() != nullptr) {
                ASSERT_EQ(ma->GetSkin()->m_influences.size(), mb->GetSkin()->m_influences.size());
                for (size_t k = 0; k < ma->GetSkin()->m_influences.size(); ++k) {
                    EXPECT_EQ(ma->GetSkin()->m_influences[k].m_node, mb->GetSkin()->m_influences[k].m_node);
                    EXPECT_EQ(ma->GetSkin()->m_influences[k].m_weight,
                              mb->GetSkin()->m_influences[k].m_weight);
                }
            }
        }
    }
    ASSERT_EQ(a.m_morphSetups.size(), b.m_morphSetups.size());
    for (size_t s = 0; s < a.m_morphSetups.size(); ++s) {
        ASSERT_EQ(a.m_morphSetups[s].size(), b.m_morphSetups[s].size());
        for (size_t t = 0; t < a.m_morphSetups[s].size(); ++t) {
            const SKitDeformData& da = a.m_morphSetups[s][t].m_deformDatas[0];
            const SKitDeformData& db = b.m_morphSetups[s][t].m_deformDatas[0];
            EXPECT_EQ(da.m_vertexNumbers, db.m_vertexNumbers);
            EXPECT_EQ(std::memcmp(da.m_positionOffsets.data(), db.m_positionOffsets.data(),
                                  da.m_positionOffsets.size() * sizeof(SKitVec3)),
                      0);
        }
    }
    EXPECT_EQ(a.m_motionSources, b.m_motionSources);
    ASSERT_EQ(a.m_materials[0].size(), b.m_materials[0].size());
    // Material 2 is the effect material, whose float parameters depend on the byte order too.
    EXPECT_EQ(a.m_materials[0][2].m_floatParameters, b.m_materials[0][2].m_floatParameters);
}

TEST_F(KitImporterTest, BothByteOrdersGiveTheSameActor) {
    std::unique_ptr<CKitActor> little = m_importer.LoadActor(Fixture("soldier.xac"));
    std::unique_ptr<CKitActor> big = m_importer.LoadActor(Fixture("soldier_be.xac"));
    ASSERT_NE(little, nullptr);
    ASSERT_NE(big, nullptr);
    ExpectSameActor(*little, *big);
}

TEST_F(KitImporterTest, MotionsReadTheirKeysAndEventTables) {
    CKitMotion* idle = m_importer.LoadMotion(Fixture("idle.xsm"));
    ASSERT_NE(idle, nullptr);
    EXPECT_FALSE(idle->IsWavelet());
    EXPECT_FLOAT_EQ(idle->m_fps, 30.0f);
    ASSERT_EQ(idle->m_subMotions.size(), 3u);
    EXPECT_EQ(idle->m_subMotions[0].m_positions.size(), 9u);
    EXPECT_TRUE(idle->m_subMotions[0].m_scales.empty());
    EXPECT_FLOAT_EQ(idle->m_maxTime, 4.0f);
    // Version-1 events: one time for start and end, ordered by time.
    ASSERT_EQ(idle->m_events.m_tracks.size(), 1u);
    const SKitEventTrack& track = idle->m_events.m_tracks[0];
    EXPECT_EQ(track.m_name, "Default");
    ASSERT_EQ(track.m_events.size(), 2u);
    EXPECT_FLOAT_EQ(track.m_events[0].m_start, 0.5f);
    EXPECT_FLOAT_EQ(track.m_events[1].m_end, 2.0f);
    // Two kinds of lookup: the parameter is an index into the track's own table, while the type is
    // an id that the importer's event manager turns into a name.
    EXPECT_EQ(track.m_parameters[track.m_events[0].m_parameter], "short");
    EXPECT_EQ(m_importer.GetEventManager().GetName(track.m_events[0].m_type), "breath");

    CKitMotion* move = m_importer.LoadMotion(Fixture("move.xsm"));
    ASSERT_NE(move, nullptr);
    // Two submotions from chunk 202 (compressed keys), the weapon's appended by chunk 200.
    ASSERT_EQ(move->m_subMotions.size(), 3u);
    EXPECT_EQ(move->m_subMotions[2].m_name, "weapon");
    // The largest float marks a submotion without a maximum error of its own. The motion's error
    // below stays at 0.01 and is not raised to it.
    EXPECT_EQ(move->m_subMotions[2].m_maxError, 3.4028235e38f);
    EXPECT_FLOAT_EQ(move->m_maxAcceptableError, 0.01f);
    ASSERT_EQ(move->m_events.m_tracks.size(), 2u);
    EXPECT_FALSE(move->m_events.m_tracks[1].m_enabled);
    EXPECT_FLOAT_EQ(move->m_events.m_tracks[0].m_events[0].m_start, 0.0f);

    CKitMotion* attack = m_importer.LoadMotion(Fixture("attack.xsm"));
    ASSERT_NE(attack, nullptr);
    ASSERT_TRUE(attack->IsWavelet());
    EXPECT_EQ(attack->m_wavelet->m_chunks.size(), 3u);
    EXPECT_NEAR(attack->m_fps, 30.0f, 1e-3f);
    EXPECT_EQ(attack->m_events.m_tracks[0].m_events.size(), 2u);
}

// A motion of submotions without keys whose maximum errors are given.
std::vector<uint8_t> MotionWithErrors(const std::vector<float>& errors) {
    CKitTestWriter w;
    w.Header("XSM ");
    w.Begin(202, 1);
    // The count comes first and one record follows for each error, so an empty list gives a chunk
    // with a count of 0 and nothing else.
    w.U32(static_cast<uint32_t>(errors.size()));
    for (float error : errors) {
        for (int q = 0; q < 4; ++q) w.Quat(0, 0, 0, 1);
        for (int v = 0; v < 4; ++v) w.Vec(0, 0, 0);
        w.Pad(16);
        w.F32(error);
        w.Str("bone");
    }
    w.End();
    return w.Bytes();
}

TEST_F(KitImporterTest, TheMotionsMaximumErrorComesFromItsSubmotions) {
    const float none = 3.4028235e38f;
    // A positive error sets the motion's, and a submotion with a negative one takes the motion's:
    // 0.5 and -1 give 0.5 and 0.5. With no positive error, or no submotions, the motion gets
    // 100000 and passes it on. A positive error can be too small to count: 0.00005 leaves the
    // motion at 100000, though that submotion keeps its own value and only the -1 is replaced.
    // With the setting off, the motion's error is 0 and both submotions hold the largest float,
    // whatever the file says.
    const struct {
        std::vector<float> errors;
        bool keep;
        float motion;
        std::vector<float> kept;
    } cases[] = {
        {{0.5f, -1.0f}, true, 0.5f, {0.5f, 0.5f}},
        {{-1.0f, -2.0f}, true, 100000.0f, {100000.0f, 100000.0f}},
        {{0.00005f, -1.0f}, true, 100000.0f, {0.00005f, 100000.0f}},
        {{0.5f, 0.25f}, false, 0.0f, {none, none}},
        {{}, true, 100000.0f, {}},
    };
    for (const auto& c : cases) {
        SKitMotionSettings settings;
        settings.m_maxErrors = c.keep;
        const std::vector<uint8_t> bytes = MotionWithErrors(c.errors);
        std::unique_ptr<CKitMotion> motion =
            m_importer.LoadMotionFromMemory(bytes.data(), bytes.size(), &settings);
        ASSERT_NE(motion, nullptr);
        EXPECT_FLOAT_EQ(motion->m_maxAcceptableError, c.motion);
        ASSERT_EQ(motion->m_subMotions.size(), c.kept.size());
        for (size_t i = 0; i < c.kept.size(); ++i)
            EXPECT_FLOAT_EQ(motion->m_subMotions[i].m_maxError, c.kept[i]);
    }
}

TEST_F(KitImporterTest, AMotionFileIsLoadedOnce) {
    CKitMotion* first = m_importer.LoadMotion(Fixture("idle.xsm"));
    // Dropped so that the count below sees the second load alone.
    m_lines.clear();
    CKitMotion* second = m_importer.LoadMotion(Fixture("idle.xsm"));
    EXPECT_EQ(first, second);
    EXPECT_EQ(CountLinesContaining(m_lines, "already loaded, returning already loaded motion"), 1);
    SKitMotionSettings force;
    // Forcing a reload bypasses the motion already loaded and builds a new object, so the pointer
    // has to differ.
    force.m_forceReload = true;
    EXPECT_NE(m_importer.LoadMotion(Fixture("idle.xsm"), &force), first);
}

TEST_F(KitImporterTest, TheMorphMotionClosesItsTracks) {
    CKitMorphMotion* face = m_importer.LoadMorphMotion(Fixture("face.xpm"));
    ASSERT_NE(face, nullptr);
    EXPECT_FLOAT_EQ(face->m_fps, 25.0f);
    ASSERT_EQ(face->m_subMotions.size(), 3u);
    // "shrug" started at 0.5 s: moved to 0, then closed at the latest end (2.0) with weight 0.
    const SKitMorphSubMotion& shrug = face->m_subMotions[1];
    ASSERT_EQ(shrug.m_keys.size(), 3u);
    EXPECT_FLOAT_EQ(shrug.m_keys[1].m_time, 1.0f);
    EXPECT_EQ(shrug.m_keys[1].m_weight, 32768);
    EXPECT_FLOAT_EQ(shrug.m_keys[2].m_time, 2.0f);
    EXPECT_EQ(shrug.m_keys[2].m_weight, 0);
    // Chunk 100 decodes over [0.2, 0.6]: 65535 becomes 39321.
    const SKitMorphSubMotion& breathe = face->m_subMotions[2];
    // At the top of the range the weight is 0.2 + 0.4 = 0.6, and 0.6 * 65535 = 39321.
    EXPECT_EQ(breathe.m_keys[1].m_weight, 39321);
    // Sampled weights come back as fractions of 65535; one step of the stored weight is about
    // 0.000015, well inside the tolerance.
    EXPECT_NEAR(face->SampleWeight(0, 0.5f), 0.5f, 1e-4f);
}

TEST_F(KitImporterTest, TheMotionSetLinksItsChildAndLoadsEntriesByExtension) {
    m_importer.SetMediaRoot(Fixture(""));
    CKitMotionSet* root = m_importer.LoadMotionSet(Fixture("soldier.mos"));
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->m_name, "soldier");
    ASSERT_EQ(root->m_children.size(), 1u);
    CKitMotionSet* extra = root->m_children[0];
    EXPECT_EQ(extra->m_name, "soldier_extra");
    // The set folders are empty, so entries resolve against the media root.
    root->m_folder = "$(MEDIAROOT)";
    EXPECT_TRUE(m_importer.LoadMotionSetEntry(*root, "idle"));
    EXPECT_TRUE(m_importer.LoadMotionSetEntry(*root, "face"));
    // The entry's extension picked the morph motion loader, so the result sits in m_morphMotion.
    EXPECT_NE(root->FindEntry("face")->m_morphMotion, nullptr);
    EXPECT_TRUE(m_importer.LoadMotionSetEntry(*extra, "rest"));  // "idle.XSM": the extension in capitals
    EXPECT_FALSE(m_importer.LoadMotionSetEntry(*extra, "not_a_motion"));
    // The failure is noted on the entry, and the entry itself stays in the set.
    EXPECT_TRUE(extra->FindEntry("not_a_motion")->m_loadFailed);
    EXPECT_EQ(CountLinesContaining(m_lines, "failed as the file extension isn't known"), 1);
}

TEST_F(KitImporterTest, FileTypesAreDetectedByTheirHeaders) {
    EXPECT_EQ(m_importer.DetectFileType(Fixture("soldier.xac")), KITFILE_ACTOR);
    EXPECT_EQ(m_importer.DetectFileType(Fixture("idle.xsm")), KITFILE_MOTION);
    // Same extension as a plain motion; the header tells them apart, XSMW against XSM and a space.
    EXPECT_EQ(m_importer.DetectFileType(Fixture("attack.xsm")), KITFILE_WAVELETMOTION);
    EXPECT_EQ(m_importer.DetectFileType(Fixture("face.xpm")), KITFILE_PMORPHMOTION);
    // This file exists and loads as a motion set, but its kind is not detected here, so the answer
    // is the same as for the missing file below.
    EXPECT_EQ(m_importer.DetectFileType(Fixture("soldier.mos")), KITFILE_NONE);
    EXPECT_EQ(m_importer.DetectFileType(Fixture("missing.xac")), KITFILE_NONE);
}

// One 8-byte file header, its fields in file order, with the expected outcome; message is looked
// for only when the header is refused.
struct SHeaderCase {
    const char* magic;
    uint8_t major, minor, endian, order;
    bool accepted;
    const char* message;
};

TEST_F(KitImporterTest, HeadersAreCheckedInOrder) {
    // Each refused row changes one field of the accepted first row, so its message can be due to
    // that field alone. The first row also shows that a header with no chunks gives an actor.
    // Versions must match exactly: 3.1 is refused just like 2.0 and 4.0.
    const SHeaderCase cases[] = {
        {"XAC ", 3, 0, 0, 0, true, ""},
        {"XAC ", 3, 1, 0, 0, false, "Only v3.0 can be read, while the file contains v3.1"},
        {"XAC ", 2, 0, 0, 0, false, "Only v3.0 can be read, while the file contains v2.0"},
        {"XAC ", 4, 0, 0, 0, false, "Only v3.0 can be read, while the file contains v4.0"},
        {"XAC ", 3, 0, 2, 0, false, "Unsupported endian type used! (endian type = 2)"},
        {"XAC ", 3, 0, 0, 2, false, "Unsupported multiply order used! (mulOrder = 2)"},
        {"XACX", 3, 0, 0, 0, false, "not a valid animation kit actor file!"},
    };
    for (const SHeaderCase& c : cases) {
        std::vector<uint8_t> bytes(c.magic, c.magic + 4);
        bytes.insert(bytes.end(), {c.major, c.minor, c.endian, c.order});
        m_lines.clear();
        std::unique_ptr<CKitActor> actor = m_importer.LoadActorFromMemory(bytes.data(), bytes.size());
        EXPECT_EQ(actor != nullptr, c.accepted) << c.message;
        if (!c.accepted) {
            EXPECT_EQ(CountLinesContaining(m_lines, c.message), 1) << c.message;
        }
    }
    // Null with a size of 0 may be passed, and fails as an unreadable header.
    EXPECT_EQ(m_importer.LoadActorFromMemory(nullptr, 0), nullptr);
    // Lines from the last row above are still in m_lines, but its message about an actor file
    // matches neither text counted here.
    EXPECT_EQ(CountLinesContaining(m_lines, "Failed to read the actor file header!"), 1);
    const uint8_t badMotion[] = {'X', 'S', 'M', 'Q', 3, 0, 0, 0};
    EXPECT_EQ(m_importer.LoadMotionFromMemory(badMotion, sizeof badMotion), nullptr);
    EXPECT_EQ(CountLinesContaining(m_lines, "not a valid animation kit motion file!"), 1);
}

TEST_F(KitImporterTest, BigEndianChunkHeadersAndUnknownVersionsAreHandled) {
    CKitTestWriter w(true);
    w.Header("XAC ");
    w.Node("root", -1, 0, 0, 0);
    // A registered identifier with a version it does not have is skipped like an unknown chunk.
    w.Begin(0, 9);
    w.Pad(20);
    w.End();
    // This node lies behind the skipped chunk, so it is found only if the reader steps over
    // exactly those 20 bytes.
    w.Node("child", 0, 0, 1, 0);
    std::unique_ptr<CKitActor> actor = m_importer.LoadActorFromMemory(w.Bytes().data(), w.Bytes().size());
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->GetNodeCount(), 2u);
    EXPECT_EQ(actor->m_nodes[1].m_parent, 0);
    // The size of 20 in the message shows it was read in the file's byte order; read the other way
    // it would be 335544320.
    EXPECT_EQ(CountLinesContaining(m_lines, "Unknown chunk (ID=0  Size=20 bytes), skipping..."), 1);
}

TEST_F(KitImporterTest, SettingsSkipChunksAndMeshesOfExcludedKinds) {
    SKitActorSettings settings;
    settings.m_collisionMeshes = false;
    settings.m_morphTargets = false;
    // Chunks can be left out by number as well as by the flags above; the embedded LOD actor is
    // left out this way.
    settings.m_chunksToSkip.push_back(KITCHUNK_MESHLODLEVELS);
    std::unique_ptr<CKitActor> actor = m_importer.LoadActor(Fixture("soldier.xac"), &settings);
    ASSERT_NE(actor, nullptr);
    EXPECT_EQ(actor->m_nodes[0].m_lods[0].m_collisionMesh, nullptr);
    EXPECT_TRUE(actor->m_morphSetups.empty());
    // Without these settings the same file gives two levels and three morph targets. Leaving out
    // the level chunk drops level 1 alone; the base mesh is still there.
    EXPECT_EQ(actor->GetLodCount(), 1u);
    EXPECT_NE(actor->GetMesh(0, 0), nullptr);
}

}  // namespace
