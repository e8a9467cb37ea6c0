// The importer of the kit's chunk files: headers, chunk framing, the processor registry and the loads
// from disc and memory.
#include "brennagardlib/animkit/kitimporter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>

#include "brennagardlib/animkit/kitactor.h"
#include "brennagardlib/animkit/kitchunks.h"
#include "brennagardlib/animkit/kitimportcontext.h"
#include "brennagardlib/animkit/kitmorph.h"
#include "brennagardlib/animkit/kitmotion.h"
#include "brennagardlib/animkit/kitmotionset.h"
#include "brennagardlib/animkit/kitstream.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"

namespace {

// Turns chunked binary files into actors, motions, morph motions and motion sets. A disc load
// reads the whole file and passes the bytes to the matching memory load, which checks the header,
// sets the stream's byte order, fills an SKitImportContext and runs ProcessChunks. That loop finds
// a processor by identifier and version, and the processor builds onto the objects the context
// points to. Actors belong to the caller; motions loaded from disc are cached by path, and motion
// sets are kept in the importer, so their raw pointers last until Clear.
const char* const SOURCE = "kitimporter";

// Which kind of file a chunk belongs in.
enum EChunkFile { FOR_ACTOR, FOR_MOTION, FOR_MORPH, FOR_ANY_MOTION, FOR_MOTIONSET };

// The constructor copies the first three fields into m_processors; m_file stays behind in this
// table, which is why FileOfRow has to look it up again.
struct SProcessorRow {
    uint32_t m_id;
    uint32_t m_version;
    KitProcessFunction m_process;
    EChunkFile m_file;
};

// One row per (identifier, version), in registration order.
const SProcessorRow g_rows[] = {
    {KITCHUNK_NODE, 1, KitProcessNode, FOR_ACTOR},
    {KITCHUNK_NODE, 2, KitProcessNode, FOR_ACTOR},
    {KITCHUNK_NODE, 3, KitProcessNode, FOR_ACTOR},
    {KITCHUNK_MESH, 1, KitProcessMesh, FOR_ACTOR},
    {KITCHUNK_SKINNINGINFO, 1, KitProcessSkin, FOR_ACTOR},
    {KITCHUNK_SKINNINGINFO, 2, KitProcessSkin, FOR_ACTOR},
    {KITCHUNK_SKINNINGINFO, 3, KitProcessSkin, FOR_ACTOR},
    {KITCHUNK_STDMATERIAL, 1, KitProcessStandardMaterial, FOR_ACTOR},
    {KITCHUNK_STDMATERIAL, 2, KitProcessStandardMaterial, FOR_ACTOR},
    {KITCHUNK_STDMATERIALLAYER, 1, KitProcessMaterialLayer, FOR_ACTOR},
    {KITCHUNK_STDMATERIALLAYER, 2, KitProcessMaterialLayer, FOR_ACTOR},
    {KITCHUNK_FXMATERIAL, 1, KitProcessFxMaterial, FOR_ACTOR},
    {KITCHUNK_FXMATERIAL, 2, KitProcessFxMaterial, FOR_ACTOR},
    {KITCHUNK_LIMIT, 1, KitProcessLimit, FOR_ACTOR},
    {KITCHUNK_INFO, 1, KitProcessInfo, FOR_ACTOR},
    {KITCHUNK_INFO, 2, KitProcessInfo, FOR_ACTOR},
    {KITCHUNK_MESHLODLEVELS, 1, KitProcessLodLevel, FOR_ACTOR},
    {KITCHUNK_STDPROGMORPHTARGET, 1, KitProcessMorphTarget, FOR_ACTOR},
    {KITCHUNK_NODEGROUPS, 1, KitProcessNodeGroups, FOR_ACTOR},
    {KITCHUNK_NODES, 1, KitProcessNodes, FOR_ACTOR},
    {KITCHUNK_STDPMORPHTARGETS, 1, KitProcessMorphTargets, FOR_ACTOR},
    {KITCHUNK_MATERIALINFO, 1, KitProcessMaterialTotals, FOR_ACTOR},
    {KITCHUNK_NODEMOTIONSOURCES, 1, KitProcessMotionSources, FOR_ACTOR},
    {KITCHUNK_ATTACHMENTNODES, 1, KitProcessAttachments, FOR_ACTOR},
    {KITCHUNK_MOTIONEVENTTABLE, 1, KitProcessEventTable, FOR_ANY_MOTION},
    {KITCHUNK_MOTIONEVENTTABLE, 2, KitProcessEventTable, FOR_ANY_MOTION},
    {KITCHUNK_MOTIONEVENTTABLE, 3, KitProcessEventTable, FOR_ANY_MOTION},
    {KITCHUNK_PMSUBMOTION, 1, KitProcessMorphSubMotion, FOR_MORPH},
    {KITCHUNK_PMINFO, 1, KitProcessMorphInfo, FOR_MORPH},
    {KITCHUNK_PMSUBMOTIONS, 1, KitProcessMorphSubMotions, FOR_MORPH},
    {KITCHUNK_SUBMOTION, 1, KitProcessSubMotion, FOR_MOTION},
    {KITCHUNK_MOTIONINFO, 1, KitProcessMotionInfo, FOR_MOTION},
    {KITCHUNK_MOTIONINFO, 2, KitProcessMotionInfo, FOR_MOTION},
    {KITCHUNK_SUBMOTIONS, 1, KitProcessSubMotions, FOR_MOTION},
    {KITCHUNK_SUBMOTIONS, 2, KitProcessSubMotions, FOR_MOTION},
    {KITCHUNK_WAVELETINFO, 1, KitProcessWavelet, FOR_MOTION},
    {KITCHUNK_MOTIONSET, 1, KitProcessMotionSets, FOR_MOTIONSET},
};

bool Contains(const std::vector<uint32_t>& list, uint32_t value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Only the first match goes, and a value that is not in the list changes nothing.
void RemoveFirst(std::vector<uint32_t>& list, uint32_t value) {
    const auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end()) list.erase(at);
}

// Whether the file's kind has the objects a chunk of the row builds on.
bool FitsFile(EChunkFile file, const SKitImportContext& context) {
    // This guards the processors against a null target: a node chunk inside a motion file finds
    // m_actor null, does not fit, and is then skipped like an unknown chunk.
    switch (file) {
        case FOR_ACTOR:
            return context.m_actor != nullptr;
        case FOR_MOTION:
            return context.m_motion != nullptr;
        case FOR_MORPH:
            return context.m_morphMotion != nullptr;
        case FOR_ANY_MOTION:
            return context.m_motion != nullptr || context.m_morphMotion != nullptr;
        // A motion set load has no object to point to before its chunks run, so it is recognised
        // by the absence of the other three.
        case FOR_MOTIONSET:
            return context.m_actor == nullptr && context.m_motion == nullptr &&
                   context.m_morphMotion == nullptr;
    }
    return false;
}

// Looks the pair up in g_rows by value, not by position, so the order of m_processors does not
// matter. A pair without a row counts as an actor chunk.
EChunkFile FileOfRow(const SKitChunkProcessor* processor) {
    for (const SProcessorRow& row : g_rows) {
        if (row.m_id == processor->m_id && row.m_version == processor->m_version) return row.m_file;
    }
    return FOR_ACTOR;
}

enum EHeaderKind { HEADER_ACTOR, HEADER_MOTION, HEADER_MORPH };

// Reads and checks a file header. Returns false after the header's own message; sets the endian type and,
// for motions, whether it is a wavelet motion.
bool ReadHeader(CKitStream& stream, EHeaderKind kind, bool quiet, bool& bigEndian, bool* wavelet,
                uint8_t* multiplyOrder) {
    // Four bytes of signature, then major version, minor version, endian type and multiply order.
    // All are single bytes, so they read the same before the stream's byte order is known.
    uint8_t header[8];
    // A quiet call sends its messages to the fine log category, because DetectFileType tries
    // headers that are expected not to match.
    auto say = [&](uint32_t category) {
        return Log(SOURCE, __LINE__, quiet ? LOGCAT_KERNEL_FINE : category);
    };
    if (!stream.ReadBytes(header, 8)) {
        say(LOGCAT_BRENNAGARD_ERROR) << (kind == HEADER_ACTOR ? "Failed to read the actor file header!"
                                                              : "Failed to read the motion file header!");
        return false;
    }
    bool valid;
    if (kind == HEADER_ACTOR) {
        valid = std::memcmp(header, "XAC ", 4) == 0;
    } else if (kind == HEADER_MORPH) {
        valid = std::memcmp(header, "XPM ", 4) == 0;
    } else {
        // The fourth byte tells the two motion flavours apart: "XSM " is a plain motion and "XSMW"
        // a wavelet one.
        valid = std::memcmp(header, "XSM", 3) == 0 && (header[3] == ' ' || header[3] == 'W');
        if (valid && wavelet != nullptr) *wavelet = header[3] == 'W';
    }
    if (!valid) {
        say(LOGCAT_BRENNAGARD_ERROR)
            << (kind == HEADER_ACTOR ? "The specified file is not a valid animation kit actor file!"
                                     : "The specified file is not a valid animation kit motion file!");
        return false;
    }
    if (header[4] != 3 || header[5] != 0) {
        say(LOGCAT_BRENNAGARD_ERROR)
            << (kind == HEADER_ACTOR ? "Actor" : "Motion")
            << " file version is unsupported! Only v3.0 can be read, while the file contains v"
            << int(header[4]) << "." << int(header[5]);
        return false;
    }
    if (header[6] > 1) {
        say(LOGCAT_BRENNAGARD_ERROR) << "Unsupported endian type used! (endian type = " << int(header[6])
                                     << ")";
        return false;
    }
    // The last header byte is checked for actors only; in motion files any value passes.
    if (kind == HEADER_ACTOR && header[7] > 1) {
        say(LOGCAT_BRENNAGARD_ERROR) << "Unsupported multiply order used! (mulOrder = " << int(header[7])
                                     << ")";
        return false;
    }
    // The stream itself is not switched here. The caller has to hand this flag to SetBigEndian
    // before ProcessChunks reads its first 32-bit word.
    bigEndian = header[6] == 1;
    if (multiplyOrder != nullptr) *multiplyOrder = header[7];
    return true;
}

// A processor or Validate may refuse without giving a reason, so an empty m_error is replaced by a
// general phrase.
void LogRefusal(const char* kind, const std::string& name, const SKitImportContext& context) {
    Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
        << kind << " file " << name
        << " is refused: " << (context.m_error.empty() ? "it is damaged" : context.m_error);
}

}  // namespace

// Settles settings that contradict each other, and has to run before the first chunk because
// IsChunkExcluded reads the results. Running it a second time changes nothing more unless the skip
// list holds duplicates.
void SKitActorSettings::Normalise() {
    // Skinning has no use without meshes. Geometry LODs survive when collision meshes are still
    // wanted, since those need mesh chunks too.
    if (!m_meshes) {
        m_skinningInfo = false;
        if (!m_collisionMeshes) m_geometryLods = false;
    }
    // With both switches off the tangent layer goes on the skip list, and the check beforehand
    // keeps it from being listed twice.
    if (!m_meshes && !m_tangentLayers) {
        if (!Contains(m_layersToSkip, KITLAYER_TANGENTS)) m_layersToSkip.push_back(KITLAYER_TANGENTS);
    }
    // Where the switch and the skip list disagree about tangents, the skip list wins.
    if (m_meshes && m_tangentLayers && Contains(m_layersToSkip, KITLAYER_TANGENTS)) m_tangentLayers = false;
    // These three layers are taken off the skip list even if the caller put them there, so a
    // request to skip positions, for example, is dropped.
    RemoveFirst(m_layersToSkip, KITLAYER_ORGVTXNUMBERS);
    RemoveFirst(m_layersToSkip, KITLAYER_NORMALS);
    RemoveFirst(m_layersToSkip, KITLAYER_POSITIONS);
}

// The table is copied into m_processors because each processor carries its own log flag, which
// changes at run time while g_rows stays constant.
CKitImporter::CKitImporter() {
    m_processors.reserve(75);
    for (const SProcessorRow& row : g_rows)
        m_processors.push_back({row.m_id, row.m_version, row.m_process, false});
    SetChunkLogging(false);
}

CKitImporter::~CKitImporter() = default;

// Stores the switch only. The processors' flags are worked out in SetChunkLogging, so call that
// afterwards for a change here to reach them.
void CKitImporter::SetDetailLogging(bool on) { m_detailLogging = on; }

// A processor logs details only when both switches are on: with detail logging off, turning chunk
// logging on still leaves each flag false.
void CKitImporter::SetChunkLogging(bool on) {
    m_chunkLogging = on;
    for (SKitChunkProcessor& processor : m_processors)
        processor.m_detailLog = m_detailLogging && m_chunkLogging;
}

// Both numbers must match exactly; a newer version of a known chunk gives null and is skipped
// rather than read with an older layout. The pointer leads into m_processors, so it must not be
// kept across a change of that vector.
const SKitChunkProcessor* CKitImporter::FindProcessor(uint32_t id, uint32_t version) const {
    for (const SKitChunkProcessor& processor : m_processors) {
        if (processor.m_id == id && processor.m_version == version) return &processor;
    }
    return nullptr;
}

// Each load fills in the settings pointer for its own file kind, and the other blocks are passed
// over as null. A motion set load fills in none, so nothing is excluded there.
bool CKitImporter::IsChunkExcluded(uint32_t id, const SKitImportContext& context) const {
    if (const SKitActorSettings* s = context.m_actorSettings) {
        // The skip lists hold identifiers without versions, so one entry drops all versions of
        // that chunk.
        if (Contains(s->m_chunksToSkip, id)) return true;
        // A mesh chunk is dropped only when neither render meshes nor collision meshes are wanted;
        // the skinning flag was already cleared by Normalise if render meshes are off.
        if ((!s->m_skinningInfo && id == KITCHUNK_SKINNINGINFO) ||
            (!s->m_standardMaterialLayers && id == KITCHUNK_STDMATERIALLAYER) ||
            (!s->m_limits && id == KITCHUNK_LIMIT) || (!s->m_actorInfo && id == KITCHUNK_INFO) ||
            (!s->m_geometryLods && id == KITCHUNK_MESHLODLEVELS) ||
            (!s->m_morphTargets && (id == KITCHUNK_STDPROGMORPHTARGET || id == KITCHUNK_STDPMORPHTARGETS)) ||
            (!s->m_meshes && !s->m_collisionMeshes && id == KITCHUNK_MESH)) {
            return true;
        }
    }
    if (const SKitMotionSettings* s = context.m_motionSettings) {
        if (Contains(s->m_chunksToSkip, id) || (!s->m_motionEvents && id == KITCHUNK_MOTIONEVENTTABLE) ||
            (!s->m_fileInfo && id == KITCHUNK_MOTIONINFO)) {
            return true;
        }
    }
    if (const SKitMorphMotionSettings* s = context.m_morphSettings) {
        if (Contains(s->m_chunksToSkip, id) || (!s->m_motionEvents && id == KITCHUNK_MOTIONEVENTTABLE) ||
            (!s->m_fileInfo && id == KITCHUNK_PMINFO)) {
            return true;
        }
    }
    return false;
}

// Walks the chunks from the current position to the end of the stream, so the file header must
// have been consumed already. Returns false at the first bad chunk with the reason in m_error;
// whatever was built until then stays in the context's objects for the caller to discard. A file
// with no chunks at all succeeds.
bool CKitImporter::ProcessChunks(CKitStream& stream, SKitImportContext& context) {
    while (!stream.IsAtEnd()) {
        const size_t headerAt = stream.GetPosition();
        // The header is three 32-bit words, 12 bytes. Checking first means the three reads below
        // cannot run short.
        if (stream.GetRemaining() < 12) {
            return context.Fail("it ends inside a chunk header at offset " + std::to_string(headerAt));
        }
        const uint32_t id = stream.ReadU32();
        const uint32_t size = stream.ReadU32();
        const uint32_t version = stream.ReadU32();
        const size_t start = stream.GetPosition();
        // The size is compared with what remains before it is added to start, so a huge value is
        // refused here and never becomes a position.
        if (size > stream.GetRemaining()) {
            return context.Fail("chunk " + std::to_string(id) + " at offset " + std::to_string(headerAt) +
                                " claims " + std::to_string(size) + " bytes, past the end of the file");
        }
        // The size counts the data without the header. A header at offset 8 with size 20 has its
        // data from 20 to 40, and the next header is read at 40.
        const size_t end = start + size;
        const SKitChunkProcessor* processor = FindProcessor(id, version);
        // A known chunk in the wrong kind of file is treated as unknown, so its processor never
        // meets a null object.
        if (processor != nullptr && !FitsFile(FileOfRow(processor), context)) processor = nullptr;
        if (processor == nullptr) {
            if (m_detailLogging) {
                Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
                    << "Importer::ProcessChunk() - Unknown chunk (ID=" << id << "  Size=" << size
                    << " bytes), skipping...";
            }
            // Skipping by size lets files with unfamiliar chunks still load.
            stream.Seek(end);
            continue;
        }
        // Asked after the lookup, so this skip is silent and the unknown chunk message stays
        // reserved for chunks without a fitting processor.
        if (IsChunkExcluded(id, context)) {
            stream.Seek(end);
            continue;
        }
        // The processor reads inside its chunk only; the next chunk starts where its size says.
        const size_t outer = stream.Narrow(end);
        // Set anew for each chunk, because the context is shared by all chunks of the file while
        // the flag belongs to the processor.
        context.m_detailLog = processor->m_detailLog;
        const bool ok = processor->m_process(stream, context, version);
        // The state is taken while the stream is still narrowed to the chunk, before the limit is
        // restored and the position moved.
        const bool overran = !stream.IsGood();
        stream.Widen(outer);
        // A processor's own refusal is reported ahead of the overrun, since its reason is more
        // exact. The identifier, version and offset are put in front of that reason.
        if (!ok) {
            if (context.m_error.empty()) context.m_error = "a chunk is damaged";
            context.m_error = "chunk " + std::to_string(id) + " (version " + std::to_string(version) +
                              ") at offset " + std::to_string(headerAt) + ": " + context.m_error;
            return false;
        }
        if (overran) {
            // A processor can return true although its reads went past the chunk; the values it
            // got are then not to be relied on, so the file is refused all the same.
            return context.Fail("chunk " + std::to_string(id) + " (version " + std::to_string(version) +
                                ") at offset " + std::to_string(headerAt) + " reads past its " +
                                std::to_string(size) + " bytes");
        }
        // A processor may leave trailing bytes unread; moving to the end keeps the next header
        // aligned whatever it consumed.
        stream.Seek(end);
    }
    return true;
}

// Returns null on any failure, after logging it. Null settings mean the defaults. The depth is
// only passed on in the context, and name serves for log lines, so m_fileName of the actor is left
// for LoadActor to fill.
std::unique_ptr<CKitActor> CKitImporter::LoadActorFromMemory(const uint8_t* data, size_t size,
                                                             const SKitActorSettings* settings,
                                                             const std::string& name, int depth) {
    CKitStream stream(data, size, false);
    bool bigEndian = false;
    uint8_t multiplyOrder = 0;
    if (!ReadHeader(stream, HEADER_ACTOR, false, bigEndian, nullptr, &multiplyOrder)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Actor file " << name << " is refused: bad header";
        return nullptr;
    }
    stream.SetBigEndian(bigEndian);
    auto actor = std::make_unique<CKitActor>();
    actor->m_multiplyOrder = multiplyOrder;
    // Normalise changes the settings, so it works on a copy and the caller's object keeps its
    // values. The context points at this local copy and must not outlive the function.
    SKitActorSettings actorSettings = settings != nullptr ? *settings : SKitActorSettings{};
    actorSettings.Normalise();
    SKitImportContext context;
    context.m_importer = this;
    context.m_fileName = name;
    context.m_actor = actor.get();
    context.m_actorSettings = &actorSettings;
    context.m_bigEndian = bigEndian;
    context.m_depth = depth;
    // Validate runs only if all chunks succeeded, and writes its reason into the same m_error that
    // LogRefusal prints.
    if (!ProcessChunks(stream, context) || !actor->Validate(context.m_error)) {
        // A damaged chunk fails the whole actor: half an actor would draw wrong.
        LogRefusal("Actor", name, context);
        return nullptr;
    }
    // Left until validation has passed, when the actor's chunks are all in.
    actor->ComputeBindMatrices();
    return actor;
}

// Nothing is cached for actors: loading the same path twice reads the file twice and gives two
// separate objects, each owned by its caller.
std::unique_ptr<CKitActor> CKitImporter::LoadActor(const std::string& path,
                                                   const SKitActorSettings* settings) {
    if (m_detailLogging)
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "- Trying to load actor from file '" << path << "'...";
    std::vector<uint8_t> bytes;
    if (!KitReadFile(path, bytes)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "  + Failed to open the file for actor '" << path << "', actor not loaded!";
        return nullptr;
    }
    std::unique_ptr<CKitActor> actor = LoadActorFromMemory(bytes.data(), bytes.size(), settings, path);
    if (actor) {
        actor->m_fileName = path;
        if (m_detailLogging) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "  + Loading successfully finished";
    } else if (m_detailLogging) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "   + Failed to load actor from file '" << path << "'";
    }
    return actor;
}

// The motion goes to the caller and is not entered in the cache; only LoadMotion does that.
std::unique_ptr<CKitMotion> CKitImporter::LoadMotionFromMemory(const uint8_t* data, size_t size,
                                                               const SKitMotionSettings* settings,
                                                               const std::string& name) {
    CKitStream stream(data, size, false);
    bool bigEndian = false, wavelet = false;
    if (!ReadHeader(stream, HEADER_MOTION, false, bigEndian, &wavelet, nullptr)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Motion file " << name << " is refused: bad header";
        return nullptr;
    }
    stream.SetBigEndian(bigEndian);
    auto motion = std::make_unique<CKitMotion>();
    // Created before the chunks run, because the header alone tells that the motion is a wavelet
    // one.
    if (wavelet) motion->m_wavelet = std::make_unique<SKitWaveletInfo>();
    const SKitMotionSettings motionSettings = settings != nullptr ? *settings : SKitMotionSettings{};
    SKitImportContext context;
    context.m_importer = this;
    context.m_fileName = name;
    context.m_motion = motion.get();
    context.m_motionSettings = &motionSettings;
    context.m_bigEndian = bigEndian;
    if (!ProcessChunks(stream, context)) {
        LogRefusal("Motion", name, context);
        return nullptr;
    }
    // Needs the complete motion, so it follows the last chunk; wavelet motions are left out.
    if (!motion->IsWavelet()) motion->UpdateMaxTime();
    return motion;
}

// Looks only at motions that LoadMotion has cached and never touches the disc; null means not
// loaded.
CKitMotion* CKitImporter::FindMotion(const std::string& path) const {
    const auto it = m_motions.find(path);
    return it == m_motions.end() ? nullptr : it->second.get();
}

// The importer keeps ownership, and the pointer stays valid until Clear. A failed load leaves the
// cache as it was, so an earlier motion under the same path survives a failed forced reload.
CKitMotion* CKitImporter::LoadMotion(const std::string& path, const SKitMotionSettings* settings) {
    // The cache goes by path alone. A motion loaded earlier is returned even if the settings
    // differ this time, unless m_forceReload is set.
    if (settings == nullptr || !settings->m_forceReload) {
        if (CKitMotion* loaded = FindMotion(path)) {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
                << "  + Motion '" << path
                << "' already loaded, returning already loaded motion from the MotionManager.";
            return loaded;
        }
    }
    if (m_detailLogging) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
            << "- Trying to load skeletal motion from file '" << path << "'...";
    }
    std::vector<uint8_t> bytes;
    if (!KitReadFile(path, bytes)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "  + Failed open the file for skeletal motion! (" << path << ")";
        return nullptr;
    }
    std::unique_ptr<CKitMotion> motion = LoadMotionFromMemory(bytes.data(), bytes.size(), settings, path);
    if (!motion) {
        if (m_detailLogging) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "  + Failed to load skeletal motion from file '" << path << "'";
        }
        return nullptr;
    }
    motion->m_fileName = path;
    if (m_detailLogging) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "  + Loading successfully finished";
    std::unique_ptr<CKitMotion>& slot = m_motions[path];
    // A forced reload replaces the entry; the earlier motion stays alive for those who hold it.
    if (slot) m_replaced.push_back(std::move(slot));
    // After the move into m_replaced the slot is null, so this assignment destroys nothing and
    // pointers to the earlier motion still work.
    slot = std::move(motion);
    return slot.get();
}

// Follows the same steps as the skeletal load, with its own signature and settings; there is no
// closing step after the chunks.
std::unique_ptr<CKitMorphMotion> CKitImporter::LoadMorphMotionFromMemory(
    const uint8_t* data, size_t size, const SKitMorphMotionSettings* settings, const std::string& name) {
    CKitStream stream(data, size, false);
    bool bigEndian = false;
    if (!ReadHeader(stream, HEADER_MORPH, false, bigEndian, nullptr, nullptr)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Morph motion file " << name << " is refused: bad header";
        return nullptr;
    }
    stream.SetBigEndian(bigEndian);
    auto motion = std::make_unique<CKitMorphMotion>();
    const SKitMorphMotionSettings morphSettings = settings != nullptr ? *settings : SKitMorphMotionSettings{};
    SKitImportContext context;
    context.m_importer = this;
    context.m_fileName = name;
    context.m_morphMotion = motion.get();
    context.m_morphSettings = &morphSettings;
    context.m_bigEndian = bigEndian;
    if (!ProcessChunks(stream, context)) {
        LogRefusal("Morph motion", name, context);
        return nullptr;
    }
    return motion;
}

CKitMorphMotion* CKitImporter::LoadMorphMotion(const std::string& path,
                                               const SKitMorphMotionSettings* settings) {
    // The same rule as in LoadMotion, but with a separate map, so a skeletal and a morph motion
    // under one path do not collide.
    if (settings == nullptr || !settings->m_forceReload) {
        const auto it = m_morphMotions.find(path);
        if (it != m_morphMotions.end()) {
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
                << "  + Motion '" << path
                << "' already loaded, returning already loaded motion from the MotionManager.";
            return it->second.get();
        }
    }
    if (m_detailLogging) {
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
            << "- Trying to load progressive morph motion from file '" << path << "'...";
    }
    std::vector<uint8_t> bytes;
    if (!KitReadFile(path, bytes)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "  + Failed open the file for progressive morph motion! (" << path << ")";
        return nullptr;
    }
    std::unique_ptr<CKitMorphMotion> motion =
        LoadMorphMotionFromMemory(bytes.data(), bytes.size(), settings, path);
    if (!motion) {
        if (m_detailLogging) {
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "  + Failed to load progressive morph motion from file '" << path << "'";
        }
        return nullptr;
    }
    motion->m_fileName = path;
    if (m_detailLogging) Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "  + Loading successfully finished";
    std::unique_ptr<CKitMorphMotion>& slot = m_morphMotions[path];
    // The replaced morph motion is parked here until Clear, for callers that still hold its
    // pointer.
    if (slot) m_replacedMorphs.push_back(std::move(slot));
    slot = std::move(motion);
    return slot.get();
}

// Takes ownership and appends. The returned pointer survives later growth of the vector, which
// moves the unique_ptrs and not the sets themselves.
CKitMotionSet* CKitImporter::RegisterMotionSet(std::unique_ptr<CKitMotionSet> set) {
    m_motionSets.push_back(std::move(set));
    return m_motionSets.back().get();
}

// The returned set remains the importer's. It is whatever the chunks left in m_rootSet, so a file
// without any set chunk gives null without a refusal being logged.
CKitMotionSet* CKitImporter::LoadMotionSetFromMemory(const uint8_t* data, size_t size,
                                                     const std::string& name) {
    CKitStream stream(data, size, false);
    uint8_t header[7];
    // This header is 7 bytes, one shorter than that of the other files, so ReadHeader cannot be
    // used; the first chunk starts at offset 7.
    if (!stream.ReadBytes(header, 7) || std::memcmp(header, "MOS ", 4) != 0) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "The motion set file is not a valid file. (" << name << ")";
        return nullptr;
    }
    stream.SetBigEndian(header[6] == 1);
    SKitImportContext context;
    context.m_importer = this;
    context.m_fileName = name;
    context.m_bigEndian = header[6] == 1;
    // New sets are appended at the end, so this count marks where the sets of this file begin and
    // lets a refusal remove exactly those.
    const size_t before = m_motionSets.size();
    if (!ProcessChunks(stream, context)) {
        LogRefusal("Motion set", name, context);
        // The sets of a refused file are forgotten again, with the links to them.
        for (size_t i = before; i < m_motionSets.size(); ++i) {
            // A parent can be one of the sets about to go or one that stays. The links are cut
            // while all of them are still alive, before the resize destroys the tail.
            CKitMotionSet* parent = m_motionSets[i]->m_parent;
            if (parent == nullptr) continue;
            auto& children = parent->m_children;
            children.erase(std::remove(children.begin(), children.end(), m_motionSets[i].get()),
                           children.end());
        }
        m_motionSets.resize(before);
        return nullptr;
    }
    return context.m_rootSet;
}

// Sets are not cached by path, so a second load of the same file registers its sets again.
CKitMotionSet* CKitImporter::LoadMotionSet(const std::string& path) {
    if (m_detailLogging)
        Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE)
            << "- Trying to load motion set from file '" << path << "'...";
    std::vector<uint8_t> bytes;
    if (!KitReadFile(path, bytes)) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "  + Failed open the file for motion set. (" << path << ")";
        return nullptr;
    }
    CKitMotionSet* set = LoadMotionSetFromMemory(bytes.data(), bytes.size(), path);
    if (m_detailLogging) {
        if (set != nullptr)
            Log(SOURCE, __LINE__, LOGCAT_KERNEL_FINE) << "  + Loading successfully finished.";
        else
            Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
                << "  + Failed to load motion set from file '" << path << "'.";
    }
    return set;
}

// Loads an entry's motion on first use and returns whether it has one. An unknown id gives false.
// The entry only borrows the pointer from the importer's cache.
bool CKitImporter::LoadMotionSetEntry(CKitMotionSet& set, const std::string& id) {
    SKitMotionSetEntry* entry = set.FindEntry(id);
    if (entry == nullptr) return false;
    if (entry->m_motion != nullptr || entry->m_morphMotion != nullptr) return true;
    // A failure is remembered, so a missing file is not searched for and logged again at each
    // request.
    if (entry->m_loadFailed) return false;
    // The extension is what follows the last dot, in lower case: "Walk.XSM" gives "xsm". Without a
    // dot it is empty and ends in the unknown branch.
    const size_t dot = entry->m_fileName.rfind('.');
    std::string extension = dot == std::string::npos ? std::string() : entry->m_fileName.substr(dot + 1);
    for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const std::string path = set.ResolveFolder(m_mediaRoot) + entry->m_fileName;
    if (extension == "xsm") {
        entry->m_motion = LoadMotion(path);
    } else if (extension == "xpm") {
        entry->m_morphMotion = LoadMorphMotion(path);
    } else {
        Log(SOURCE, __LINE__, LOGCAT_GRAPHICS)
            << "MotionSet - Loading motion '" << entry->m_fileName << "' (id=" << entry->m_id
            << ") failed as the file extension isn't known.";
    }
    // An unknown extension leaves both pointers null as well, so it counts as a failed load and is
    // not tried again.
    entry->m_loadFailed = entry->m_motion == nullptr && entry->m_morphMotion == nullptr;
    return !entry->m_loadFailed;
}

// Tries the headers in turn and reads no chunks, so a recognised file can still be refused on
// loading. An unsupported version or endian type also gives KITFILE_NONE, as does a motion set,
// whose signature is not among those tried.
EKitFileType CKitImporter::DetectFileType(const uint8_t* data, size_t size) const {
    bool bigEndian = false, wavelet = false;
    {
        // Each attempt gets a fresh stream, because ReadHeader consumes the bytes even when it
        // fails.
        CKitStream stream(data, size, false);
        if (ReadHeader(stream, HEADER_ACTOR, true, bigEndian, nullptr, nullptr)) return KITFILE_ACTOR;
    }
    {
        CKitStream stream(data, size, false);
        if (ReadHeader(stream, HEADER_MOTION, true, bigEndian, &wavelet, nullptr)) {
            return wavelet ? KITFILE_WAVELETMOTION : KITFILE_MOTION;
        }
    }
    CKitStream stream(data, size, false);
    if (ReadHeader(stream, HEADER_MORPH, true, bigEndian, nullptr, nullptr)) return KITFILE_PMORPHMOTION;
    return KITFILE_NONE;
}

// A file that cannot be read gives the same answer as one of an unknown kind.
EKitFileType CKitImporter::DetectFileType(const std::string& path) const {
    std::vector<uint8_t> bytes;
    if (!KitReadFile(path, bytes)) return KITFILE_NONE;
    return DetectFileType(bytes.data(), bytes.size());
}

// Destroys the cached and the replaced motions and the sets, so pointers from LoadMotion,
// LoadMorphMotion and LoadMotionSet must no longer be used. Actors belong to their callers and are
// unaffected.
void CKitImporter::Clear() {
    m_motions.clear();
    m_morphMotions.clear();
    m_replaced.clear();
    m_replacedMorphs.clear();
    m_motionSets.clear();
}

bool KitReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
    // Paths in data use Windows separators and any letter case.
    std::ifstream file(platform::DiscPath(path), std::ios::binary);
    if (!file) return false;
    file.seekg(0, std::ios::end);
    const std::streamoff size = file.tellg();
    // tellg reports failure as -1, which must not reach resize, where it would turn into an
    // enormous size.
    if (size < 0) return false;
    file.seekg(0, std::ios::beg);
    bytes.resize(static_cast<size_t>(size));
    // An empty file skips the read and counts as success with no bytes; it is left to the header
    // check to refuse it.
    if (size > 0) file.read(reinterpret_cast<char*>(bytes.data()), size);
    return static_cast<bool>(file) || file.eof();
}
