// The sound definitions of the sound file.
#include "brennagardlib/core/sounddefinition.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/sounddatabase.h"
#include "brennagardlib/core/soundsystem.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/parser.h"

namespace {
// Reads the fields of one sound block through a key table, then hands the result to the sound
// system and the name database. ReadField runs per key and fills the members; PostRead loads the
// file, registers the name and advances the shared id counter.
const char* const SOURCE = "sound";
}  // namespace

void CSoundDefinition::ReadField(CParser& parser, int keyId) {
    // Built once and shared by all definitions, so each handler works on the object passed to it.
    static const CKeyTable<CSoundDefinition> KEYS(
        {{"file", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { d.ReadFile(p); }},
         {"pitch", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { p.ReadInt(d.m_pitch); }},
         {"pan", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { p.ReadInt(d.m_pan); }},
         {"voicetype", KEY_VALUE,
          [](CSoundDefinition& d, CParser& p) {
              std::string type;
              // Any type other than exactly "single" means several voices.
              if (p.ReadString(type)) d.m_multipleVoices = type != "single";
          }},
         {"volume", KEY_VALUE, [](CSoundDefinition& d, CParser& p) { p.ReadInt(d.m_volume); }}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CSoundDefinition::ReadFile(CParser& parser) { parser.ReadString(m_file); }

void CSoundDefinition::PostRead() {
    CSoundSystem* system = CSoundSystem::GetInstance();
    const int32_t id = CSoundDatabase::GetNextId();
    // Loading comes first because the setters below find the sound by its id.
    system->LoadSound(id, m_file, m_multipleVoices);
    CSoundDatabase::RegisterSound(m_name, id);
    system->SetSoundVolume(static_cast<float>(m_volume), id);
    // -1 is the default and keeps the file's own rate.
    if (m_pitch != -1) system->SetFrequency(id, m_pitch);
    if (m_pan != 0) system->SetPan(id, m_pan);
    CSoundDatabase::SetNextId(id + 1);
    Log(SOURCE, 87, LOGCAT_KERNEL_DEBUG)
        << "Loaded sound " << m_file << " " << CSoundDatabase::GetNextId() << " " << m_volume << std::endl;
}
