// Fuzz target of the animated models: any bytes are read as a model cache and as a model script. A
// refused cache leaves the model empty; a read one gives every frame frame 0's indices and stores again
// to bytes that read back to the same bytes. A script's model that can be stored reads back from its
// cache with the same frames and locators.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/bytebuffer.h"
#include "brennagardlib/core/memoryfile.h"
#include "brennagardlib/gfxtypes/animatedmodel.h"
#include "brennagardlib/gfxtypes/animatedmodelcache.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/textlexer.h"
#include "fuzz/fuzzsupport.h"

namespace {

// The model stores and reads back to equal frames, and its bytes are stable.
void CheckStoredAgain(const CAnimatedModel& model) {
    std::vector<uint8_t> bytes;
    std::string refusal;
    if (!CAnimatedModelCache::Encode(model, bytes, refusal)) {
        Check(bytes.empty() && !refusal.empty());
        return;
    }
    CAnimatedModel again;
    Check(CAnimatedModelCache::Decode(bytes.data(), bytes.size(), again));
    Check(again.m_frameList.size() == model.m_frameList.size());
    for (size_t f = 0; f < model.m_frameList.size(); ++f) {
        Check(again.m_frameList[f]->m_locators.size() == model.m_frameList[f]->m_locators.size());
        Check(again.m_frameList[f]->m_vertices.size() == model.m_frameList[f]->m_vertices.size());
        Check(again.m_frameList[f]->m_indices == model.m_frameList[0]->m_indices);
    }
    std::vector<uint8_t> second;
    Check(CAnimatedModelCache::Encode(again, second, refusal));
    Check(second == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CAnimatedModel cached;
    if (CAnimatedModelCache::Decode(data, size, cached)) {
        for (const std::unique_ptr<CAnimatedModelFrame>& frame : cached.m_frameList)
            Check(frame->m_indices == cached.m_frameList.front()->m_indices);
        CheckStoredAgain(cached);
    } else {
        Check(cached.m_frameList.empty() && cached.m_textureFile.empty());
    }

    CByteBuffer* text = new CByteBuffer;
    text->Append(data, size);
    CParser parser(new CTextLexer(new CMemoryFile(text, false, CFile::MODE_TEXT, true), true),
                   "UNNAMED_SESSION", true);
    CAnimatedModel script;
    parser.ReadObject(script);
    script.CheckFrames("fuzz.mrda");
    CheckStoredAgain(script);
    return 0;
}
