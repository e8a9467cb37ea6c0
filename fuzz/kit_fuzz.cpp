// Fuzz target of the animation kit's readers: any bytes are read as an actor, a motion (keyframe or
// wavelet), a morph motion and a motion set. What loads is played: an instance of a loaded actor is posed,
// measured, ray-tested and its bone palettes filled; a loaded motion is sampled at several times (which
// decodes its wavelet chunks) and played on the sample soldier.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitactorinstance.h"
#include "brennagardlib/animkit/kitimporter.h"
#include "brennagardlib/animkit/kitmath.h"
#include "brennagardlib/animkit/kitmesh.h"
#include "brennagardlib/animkit/kitmorph.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitmotionset.h"
#include "fuzz/fuzzsupport.h"

namespace {

const CKitActor& Soldier() {
    static CKitImporter importer;
    static std::unique_ptr<CKitActor> actor =
        importer.LoadActor(std::string(BRENNAGARD_SOURCE_DIR) + "/data/gfx/models/soldier.xac");
    Check(actor != nullptr);
    return *actor;
}

void PlayActor(const CKitActor& actor) {
    CKitActorInstance instance(actor);
    instance.SetWorldTransform({1, 2, 3}, KitNormalisedQuat({0, 0.3f, 0, 1}), {2, 2, 2});
    instance.Update(0.0f);
    (void)instance.CalcBoundingBox(false);
    // Meshes of more than a few thousand triangles only make the sanitizer slow.
    uint64_t work = 0;
    for (uint32_t i = 0; i < actor.GetNodeCount(); ++i) {
        if (const CKitMesh* mesh = actor.GetMesh(i, 0))
            work += mesh->GetIndexCount() + mesh->GetVertexCount();
    }
    if (work < 20000) {
        (void)instance.CalcBoundingBox(true);
        (void)instance.IntersectsMesh({0, 100, 0}, {0, -1, 0});
    }
    for (uint32_t i = 0; i < actor.GetNodeCount(); ++i) {
        const CKitMesh* mesh = actor.GetMesh(i, 0);
        if (mesh == nullptr) continue;
        for (const SKitSubMesh& sub : mesh->GetSubMeshes()) {
            std::vector<float> palette(sub.m_bones.size() * 16);
            instance.FillBonePalette(sub.m_bones, palette.data());
            Check(sub.m_firstVertex + sub.m_vertexCount <= mesh->GetVertexCount());
            for (uint32_t k = 0; k < sub.m_indexCount; ++k) {
                Check(mesh->GetIndices()[sub.m_firstIndex + k] - sub.m_firstVertex < sub.m_vertexCount);
            }
        }
        if (mesh->GetVertexCount() > 0) {
            (void)mesh->GetNormal(mesh->GetVertexCount() - 1);
            float tangent[4], uv[2];
            mesh->GetTangent(0, tangent);
            mesh->GetUv(0, 1, uv);
        }
    }
    // A second instance hangs on the first's last node.
    if (actor.GetNodeCount() > 0) {
        CKitActorInstance rider(actor);
        Check(instance.Attach(rider, actor.GetNodeCount() - 1));
        instance.Update(0.1f);
    }
}

void PlayMotion(const CKitMotion& motion) {
    const float times[] = {-1.0f, 0.0f, 0.04f, 0.5f, motion.m_maxTime, motion.m_maxTime * 0.75f, 1e9f};
    const size_t subMotions = motion.m_subMotions.size() < 64 ? motion.m_subMotions.size() : 64;
    for (float time : times) {
        for (size_t s = 0; s < subMotions; ++s) (void)motion.Sample(s, time);
    }
    CKitActorInstance instance(Soldier());
    instance.StartMotion(&motion, 1.5f);
    for (int frame = 0; frame < 4; ++frame) instance.Update(0.37f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CKitImporter importer;
    (void)importer.DetectFileType(data, size);
    if (std::unique_ptr<CKitActor> actor = importer.LoadActorFromMemory(data, size, nullptr, "fuzz.xac")) {
        PlayActor(*actor);
    }
    if (std::unique_ptr<CKitMotion> motion = importer.LoadMotionFromMemory(data, size, nullptr, "fuzz.xsm")) {
        PlayMotion(*motion);
    }
    if (std::unique_ptr<CKitMorphMotion> morph =
            importer.LoadMorphMotionFromMemory(data, size, nullptr, "fuzz.xpm")) {
        for (size_t s = 0; s < morph->m_subMotions.size() && s < 64; ++s) {
            (void)morph->SampleWeight(s, 0.3f);
            (void)morph->SampleWeight(s, 1e9f);
        }
    }
    if (CKitMotionSet* set = importer.LoadMotionSetFromMemory(data, size, "fuzz.mos")) {
        (void)set->ResolveFolder("media/");
    }
    return 0;
}
