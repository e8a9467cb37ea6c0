// The importer of the kit's chunk files: actors, skeletal and wavelet motions, morph motions and motion
// sets, from disc or memory, in either byte order. It checks the headers, frames the chunks and hands each
// to the processor registered for its identifier and version; it owns the motions it loaded (each file is
// loaded once), the motion sets and the registry of event types.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"
#include "brennagardlib/animkit/kitevents.h"

struct SKitImportContext;

struct SKitActorSettings {
    bool m_meshes = true;
    bool m_collisionMeshes = true;
    bool m_standardMaterialLayers = true;
    bool m_skinningInfo = true;
    bool m_limits = true;
    bool m_actorInfo = true;
    bool m_geometryLods = true;
    bool m_secondLodMasks = true;
    bool m_skeletalLodMasks = true;
    bool m_tangentLayers = true;
    bool m_generateTangents = true;
    bool m_morphTargets = true;
    std::vector<uint32_t> m_chunksToSkip;
    std::vector<uint32_t> m_layersToSkip;
    std::vector<uint32_t> m_prePassesToSkip;

    // Applies the rules that tie the switches together (without meshes no skinning, and so on).
    void Normalise();
};

struct SKitMotionSettings {
    bool m_forceReload = false;
    bool m_motionEvents = true;
    bool m_autoRegisterEvents = true;
    bool m_fileInfo = true;
    // Keeps the submotions' maximum errors.
    bool m_maxErrors = true;
    std::vector<uint32_t> m_chunksToSkip;
};

struct SKitMorphMotionSettings {
    bool m_forceReload = false;
    bool m_motionEvents = true;
    bool m_autoRegisterEvents = true;
    bool m_fileInfo = true;
    std::vector<uint32_t> m_chunksToSkip;
};

// A chunk processor: reads the payload of one (identifier, version) into the objects of the context.
using KitProcessFunction = bool (*)(CKitStream& stream, SKitImportContext& context, uint32_t version);

struct SKitChunkProcessor {
    uint32_t m_id;
    uint32_t m_version;
    KitProcessFunction m_process;
    bool m_detailLog = false;
};

class CKitImporter {
public:
    // Nested geometry LOD files deeper than this are not read.
    static constexpr int MAX_LOD_DEPTH = 4;

    CKitImporter();
    ~CKitImporter();
    CKitImporter(const CKitImporter&) = delete;
    CKitImporter& operator=(const CKitImporter&) = delete;

    void SetDetailLogging(bool on);
    void SetChunkLogging(bool on);
    bool GetDetailLogging() const { return m_detailLogging; }
    const std::vector<SKitChunkProcessor>& GetProcessors() const { return m_processors; }

    // Each returns the object read, or null after a log line naming the file and what is wrong with it.
    std::unique_ptr<CKitActor> LoadActor(const std::string& path,
                                         const SKitActorSettings* settings = nullptr);
    std::unique_ptr<CKitActor> LoadActorFromMemory(const uint8_t* data, size_t size,
                                                   const SKitActorSettings* settings = nullptr,
                                                   const std::string& name = "memory", int depth = 0);
    // Motions belong to the importer; a file already loaded is returned again unless forced.
    CKitMotion* LoadMotion(const std::string& path, const SKitMotionSettings* settings = nullptr);
    std::unique_ptr<CKitMotion> LoadMotionFromMemory(const uint8_t* data, size_t size,
                                                     const SKitMotionSettings* settings = nullptr,
                                                     const std::string& name = "memory");
    CKitMorphMotion* LoadMorphMotion(const std::string& path,
                                     const SKitMorphMotionSettings* settings = nullptr);
    std::unique_ptr<CKitMorphMotion> LoadMorphMotionFromMemory(
        const uint8_t* data, size_t size, const SKitMorphMotionSettings* settings = nullptr,
        const std::string& name = "memory");
    // Motion sets belong to the importer; returns the file's root set.
    CKitMotionSet* LoadMotionSet(const std::string& path);
    CKitMotionSet* LoadMotionSetFromMemory(const uint8_t* data, size_t size,
                                           const std::string& name = "memory");
    // Loads the entry's motion from the set's folder by its extension ("xsm" or "xpm"); false and a
    // warning otherwise.
    bool LoadMotionSetEntry(CKitMotionSet& set, const std::string& id);

    EKitFileType DetectFileType(const uint8_t* data, size_t size) const;
    EKitFileType DetectFileType(const std::string& path) const;

    CKitEventManager& GetEventManager() { return m_events; }
    const std::vector<std::unique_ptr<CKitMotionSet>>& GetMotionSets() const { return m_motionSets; }
    CKitMotionSet* RegisterMotionSet(std::unique_ptr<CKitMotionSet> set);
    const std::string& GetMediaRoot() const { return m_mediaRoot; }
    void SetMediaRoot(const std::string& root) { m_mediaRoot = root; }
    // The motion loaded from the file, or null.
    CKitMotion* FindMotion(const std::string& path) const;
    // Drops every motion, morph motion and motion set.
    void Clear();

private:
    // Reads every chunk from the stream; false when a chunk is damaged (reason in the context).
    bool ProcessChunks(CKitStream& stream, SKitImportContext& context);
    const SKitChunkProcessor* FindProcessor(uint32_t id, uint32_t version) const;
    bool IsChunkExcluded(uint32_t id, const SKitImportContext& context) const;

    std::vector<SKitChunkProcessor> m_processors;
    bool m_detailLogging = true;
    bool m_chunkLogging = false;
    CKitEventManager m_events;
    std::map<std::string, std::unique_ptr<CKitMotion>> m_motions;
    std::map<std::string, std::unique_ptr<CKitMorphMotion>> m_morphMotions;
    // Motions that a forced reload replaced, kept alive for whoever still holds them.
    std::vector<std::unique_ptr<CKitMotion>> m_replaced;
    std::vector<std::unique_ptr<CKitMorphMotion>> m_replacedMorphs;
    std::vector<std::unique_ptr<CKitMotionSet>> m_motionSets;
    std::string m_mediaRoot;
};

// Reads a whole file (the path as data writes it, mapped to the disc); false when it cannot be opened.
bool KitReadFile(const std::string& path, std::vector<uint8_t>& bytes);
