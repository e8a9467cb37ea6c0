// CAnimatedModel: a vertex-animated model read from a ".mrda" script or its binary cache.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/gfxtypes/animatedmodelframe.h"
#include "brennagardlib/script/persistent.h"

// The frames of a model played one after another at `speed` frames a second. Frame 0 gives the index
// list, triangle count and vertex count of the whole model. The model owns its frames.
class CAnimatedModel : public CPersistent {
public:
    CAnimatedModel();
    ~CAnimatedModel() override;

    // version, versionName, frames, textureFile and every frame; not speed, stance or EffectStartFrame.
    void WriteFields(CWriter& writer) const override;
    // textureFile, speed, version, versionName, frames, frame (a new frame appended), stance,
    // EffectStartFrame.
    void ReadField(CParser& parser, int keyId) override;

    // Deletes every frame and sets EffectStartFrame to 0; the other fields keep their values.
    void Clear();
    // Logs, under the source name, what of the model cannot be drawn as read: no frames (nothing is
    // drawn or played), a frame with more vertices than frame 0 (only frame 0's count is drawn of it).
    // False when the model has no frames.
    bool CheckFrames(const std::string& source) const;

    // The number of vertices drawn of every frame: frame 0's; 0 without frames.
    size_t GetVertexCount() const;

    float m_speed = 0.0f;
    float m_version = 0.0f;
    std::string m_versionName;
    int32_t m_frames = 0;
    std::string m_stance;
    uint16_t m_effectStartFrame = 0;
    std::vector<std::unique_ptr<CAnimatedModelFrame>> m_frameList;
    std::string m_textureFile;
};
