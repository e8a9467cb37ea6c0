// Fuzz target of the wave reader: any bytes are read as a RIFF wave file; what reads is mixed through
// a voice at a changed frequency, so the sample data's bounds are exercised too.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/platform/soundmixer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto wave = std::make_shared<platform::SWaveData>();
    std::string error;
    if (!platform::ParseWave(data, size, *wave, error)) return 0;
    platform::CSoundMixer mixer(48000);
    const int voice = mixer.CreateVoice(wave);
    if (voice < 0) return 0;
    mixer.SetFrequency(voice, 31000);
    mixer.SetPan(voice, -3000);
    mixer.Play(voice, true);
    std::vector<int16_t> out(2 * 256);
    mixer.MixInto(out.data(), 256);
    return 0;
}
