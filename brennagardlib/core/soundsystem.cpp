// The sound-effects interface's base part and its process-wide instance.
#include "brennagardlib/core/soundsystem.h"

#include <cstdlib>
#include <memory>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/sounddatabase.h"
#include "brennagardlib/core/sounddefinition.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/token.h"

namespace {

// Holds the one process-wide sound system and supplies the base behaviour that derived systems
// inherit. The shorter play forms end in the virtual three-argument Play, which does nothing here,
// so overriding that one form gives the others an effect. Names are turned into ids by FindSound
// before they reach the id operations. Definition files go through one shared reading loop that
// takes the maker of the definition object as a parameter.
const char* const SOURCE = "sound";

// Deleted at process exit.
std::unique_ptr<CSoundSystem> g_instance;

}  // namespace

CSoundSystem::CSoundSystem() = default;

CSoundSystem::~CSoundSystem() = default;

CSoundSystem* CSoundSystem::GetInstance() {
    // SetInstance deletes the object handed out here, so a pointer kept from an earlier call must
    // not be used after the system is replaced.
    if (!g_instance) g_instance.reset(new CSilentSoundSystem);
    return g_instance.get();
}

void CSoundSystem::SetInstance(CSoundSystem* system) {
    // Resetting a unique_ptr to the pointer it already holds would delete the object and keep its
    // address. Passing null drops the current system, and the next GetInstance creates a silent
    // one.
    if (system == g_instance.get()) return;
    g_instance.reset(system);
}

int32_t CSoundSystem::FindSound(const std::string& name, bool warn) {
    const int32_t id = CSoundDatabase::Find(name);
    // Id 0 counts as found; only a negative id is missing, and it is still returned to the caller.
    if (id < 0 && warn)
        Log(SOURCE, 250, LOGCAT_BRENNAGARD_ERROR) << "Sound " << name << " not found." << std::endl;
    return id;
}

void CSoundSystem::ReadSounds(CParser& parser) {
    // The lambda captures nothing, so it converts to the plain function pointer that
    // DefinitionMaker is.
    ReadDefinitions(parser, [](const std::string& name) { return new CSoundDefinition(name); });
}

void CSoundSystem::ReadDefinitions(CParser& parser, DefinitionMaker make) {
    while (!parser.PeekToken().Is(TOKEN_EOF)) {
        if (!parser.NextTopLevelStatement()) break;
        if (!parser.IsBlockStatement()) {
            // A name without a block defines nothing.
            parser.ReportMalformed();
            // Steps over the value so that the next pass does not meet it again; logging here
            // reports the error before reading goes on.
            parser.SkipValue();
            parser.LogErrors(SOURCE, __LINE__);
            continue;
        }
        // The definition lives for one pass only and is deleted after ReadObject, even if that
        // throws.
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
    // The remainder is 0 to 4, matching the five array positions.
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
    // The base IsPlaying returns false, so without an override this plays each time.
    if (!IsPlaying(id)) Play(id);
}
