// The sound-effects interface's base part, its process-wide instance, the sound definitions and the
// database of sound names.
#include "brennagardlib/core/soundsystem.h"

#include <cstdlib>
#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/stringutils.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

namespace {

const char* const SOURCE = "sound";

// Deleted at process exit.
std::unique_ptr<CSoundSystem> g_instance;

// The sound names (lower-cased) and their ids; the next id of a definition.
std::map<std::string, int32_t>& Names() {
    static std::map<std::string, int32_t> names;
    return names;
}
int32_t g_nextId = 0;

std::string Lowered(const std::string& name) {
    std::string key = name;
    StringToLower(key);
    return key;
}

}  // namespace

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() = default;

CSoundSystem* CSoundSystem::GetInstance() {
    if (!g_instance) g_instance.reset(new CSilentSoundSystem);
    return g_instance.get();
}

void CSoundSystem::SetInstance(CSoundSystem* system) {
    if (system == g_instance.get()) return;
    g_instance.reset(system);
}

int32_t CSoundSystem::FindSound(const std::string& name, bool warn) {
    const int32_t id = CSoundDatabase::Find(name);
    if (id < 0 && warn)
        Log(SOURCE, 250, LOGCAT_BRENNAGARD_ERROR) << "Sound " << name << " not found." << std::endl;
    return id;
}

void CSoundSystem::ReadSounds(CParser& parser) {
    ReadDefinitions(parser, [](const std::string& name) { return new CSoundDefinition(name); });
}

void CSoundSystem::ReadDefinitions(CParser& parser, DefinitionMaker make) {
    while (!parser.PeekToken().Is(TOKEN_EOF)) {
        if (!parser.NextTopLevelStatement()) break;
        if (!parser.IsBlockStatement()) {
            // A name without a block defines nothing.
            parser.ReportMalformed();
            parser.SkipValue();
            parser.LogErrors(SOURCE, __LINE__);
            continue;
        }
        std::unique_ptr<CSoundDefinition> definition(make(parser.GetKeyText()));
        parser.ReadObject(*definition);
    }
    parser.LogErrors(SOURCE, __LINE__);
}

bool CSoundSystem::LoadSound(int32_t id, const std::string& file, bool multipleVoices) {
    (void)id, (void)file, (void)multipleVoices;
    return false;
}

void CSoundSystem::Play(int32_t id, int32_t loop, int32_t volume) { (void)id, (void)loop, (void)volume; }

void CSoundSystem::PlayOneOf5(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
    const int32_t ids[] = {a, b, c, d, e};
    Play(ids[std::rand() % 5]);
}

void CSoundSystem::PlayOneOf4(int32_t a, int32_t b, int32_t c, int32_t d) {
    const int32_t ids[] = {a, b, c, d};
    Play(ids[std::rand() % 4]);
}

void CSoundSystem::PlayOneOf3(int32_t a, int32_t b, int32_t c) {
    const int32_t ids[] = {a, b, c};
    Play(ids[std::rand() % 3]);
}

void CSoundSystem::PlayOneOf2(int32_t a, int32_t b) { Play(std::rand() % 2 ? b : a); }

void CSoundSystem::Play(int32_t id) { Play(id, 0, m_defaultVolume); }

void CSoundSystem::Play(int32_t id, int32_t loop) { Play(id, loop, m_defaultVolume); }

void CSoundSystem::SetDefaultVolume(int32_t volume) { m_defaultVolume = volume; }

void CSoundSystem::PlayIfIdleByName(const std::string& name) { PlayIfIdle(FindSound(name, true)); }

void CSoundSystem::PlayIfIdle(int32_t id) {
    if (!IsPlaying(id)) Play(id);
}

void CSoundDefinition::ReadField(CParser& parser, int keyId) {
    static const CKeyTable<CSoundDefinition> KEYS(
        {{"file", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { d.ReadFile(p); }},
         {"pitch", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { p.ReadInt(d.m_pitch); }},
         {"pan", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { p.ReadInt(d.m_pan); }},
         {"voicetype", KEY_VALUE,
          [](CSoundDefinition& d, CParser& p) {
              std::string type;
              if (p.ReadString(type)) d.m_multipleVoices = type != "single";
          }},
         {"volume", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { p.ReadInt(d.m_volume); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CSoundDefinition::ReadFile(CParser& parser) { parser.ReadString(m_file); }

void CSoundDefinition::PostRead() {
    CSoundSystem* system = CSoundSystem::GetInstance();
    const int32_t id = CSoundDatabase::GetNextId();
    system->LoadSound(id, m_file, m_multipleVoices);
    CSoundDatabase::RegisterSound(m_name, id);
    system->SetSoundVolume(static_cast<float>(m_volume), id);
    if (m_pitch != -1) system->SetFrequency(id, m_pitch);
    if (m_pan != 0) system->SetPan(id, m_pan);
    CSoundDatabase::SetNextId(id + 1);
    Log(SOURCE, 87, LOGCAT_KERNEL_DEBUG)
        << "Loaded sound " << m_file << " " << CSoundDatabase::GetNextId() << " " << m_volume << std::endl;
}

void CSoundDatabase::RegisterSound(const std::string& name, int32_t id) {
    const auto inserted = Names().emplace(Lowered(name), id);
    if (!inserted.second)
        Log(SOURCE, 240, LOGCAT_BRENNAGARD_ERROR) << "Duplicate sound: " << name << std::endl;
}

int32_t CSoundDatabase::Find(const std::string& name) {
    if (name.empty()) return -1;
    const auto found = Names().find(Lowered(name));
    return found == Names().end() ? -1 : found->second;
}

int32_t CSoundDatabase::GetNextId() { return g_nextId; }

void CSoundDatabase::SetNextId(int32_t id) { g_nextId = id; }

void CSoundDatabase::Clear() {
    Names().clear();
    g_nextId = 0;
}
