// What every chunk processor receives: the objects being built, the load settings and the importer.
// Internal to the kit's readers.
#pragma once

#include <string>

#include "brennagardlib/animkit/animkittypes.h"

class CKitImporter;
struct SKitActorSettings;
struct SKitMotionSettings;
struct SKitMorphMotionSettings;

struct SKitImportContext {
    CKitImporter* m_importer = nullptr;
    // The file's name for log lines.
    std::string m_fileName;
    CKitActor* m_actor = nullptr;
    CKitMotion* m_motion = nullptr;
    CKitMorphMotion* m_morphMotion = nullptr;
    CKitMotionSet* m_rootSet = nullptr;
    SKitActorSettings* m_actorSettings = nullptr;
    const SKitMotionSettings* m_motionSettings = nullptr;
    const SKitMorphMotionSettings* m_morphSettings = nullptr;
    bool m_bigEndian = false;
    bool m_detailLog = false;
    // How deep inside geometry LOD files this file lies.
    int m_depth = 0;
    // Why a processor refused the file.
    std::string m_error;

    bool Fail(const std::string& reason) {
        m_error = reason;
        return false;
    }
};
