/*
 * Holds a vertex-animated model's fields and frames, and maps them to and from script keys.
 * Reading goes key by key through one table, and each frame block appends a frame to the owned
 * list, so reading into a filled model adds to it unless Clear is called first. Frame 0 sets the
 * vertex count for the whole model, and the check of the frames measures the others against it.
 */
#include "brennagardlib/gfxtypes/animatedmodel.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const SOURCE = "animatedmodel";

}  // namespace

CAnimatedModel::CAnimatedModel() = default;

CAnimatedModel::~CAnimatedModel() = default;

void CAnimatedModel::WriteFields(CWriter& writer) const {
    writer.WriteFloat(TOKEN_VERSION, m_version);
    writer.WriteString(TOKEN_VERSION_NAME, m_versionName);
    writer.WriteInt(TOKEN_FRAMES, m_frames);
    writer.WriteString(TOKEN_TEXTURE_FILE, m_textureFile);
    for (const std::unique_ptr<CAnimatedModelFrame>& frame : m_frameList)
        writer.WriteObject(TOKEN_FRAME, *frame);
}

void CAnimatedModel::ReadField(CParser& parser, int keyId) {
    typedef CAnimatedModel M;
    // Built on the first call and shared by every model, so the handlers capture nothing and get
    // the model as an argument. A key without a row goes to CPersistent::ReadField.
    static const CKeyTable<M> KEYS(
        {{TOKEN_TEXTURE_FILE, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_textureFile); }},
         {TOKEN_SPEED, KEY_VALUE, [](M& m, CParser& p) { p.ReadFloat(m.m_speed); }},
         {TOKEN_VERSION, KEY_VALUE, [](M& m, CParser& p) { p.ReadFloat(m.m_version); }},
         {TOKEN_VERSION_NAME, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_versionName); }},
         {TOKEN_FRAMES, KEY_VALUE, [](M& m, CParser& p) { p.ReadInt(m.m_frames); }},
         {TOKEN_FRAME, KEY_BLOCK,
          [](M& m, CParser& p) {
              // Appended before it is read, so back() is the frame being filled. The number under
              // TOKEN_FRAMES is stored separately and does not size this list.
              m.m_frameList.emplace_back(new CAnimatedModelFrame);
              m.m_frameList.back()->Read(p);
          }},
         {TOKEN_STANCE, KEY_VALUE, [](M& m, CParser& p) { p.ReadString(m.m_stance); }},
         {TOKEN_EFFECT_START_FRAME, KEY_VALUE, [](M& m, CParser& p) { p.ReadUShort(m.m_effectStartFrame); }}},
        {KEY_ANY, [](M& m, CParser& p) { m.CPersistent::ReadField(p, p.GetKeyId()); }});
    KEYS.Dispatch(*this, parser, keyId);
}

void CAnimatedModel::Clear() {
    m_frameList.clear();
    m_effectStartFrame = 0;
}

size_t CAnimatedModel::GetVertexCount() const {
    return m_frameList.empty() ? 0 : m_frameList.front()->GetVertexCount();
}

bool CAnimatedModel::CheckFrames(const std::string& source) const {
    if (m_frameList.empty()) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << source << ": the model has no frames; it is neither drawn nor played" << std::endl;
        return false;
    }
    // Only larger frames are reported: with 100 vertices in frame 0, a frame of 120 is logged and
    // one of 80 is passed over. Neither changes the result, which is false only for an empty list.
    const size_t drawn = GetVertexCount();
    for (size_t i = 1; i < m_frameList.size(); ++i) {
        const size_t count = m_frameList[i]->GetVertexCount();
        if (count <= drawn) continue;
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << source << ": frame " << i << " holds " << count << " vertices, frame 0 only " << drawn
            << "; the frame's vertices past " << drawn << " are not drawn" << std::endl;
    }
    return true;
}
