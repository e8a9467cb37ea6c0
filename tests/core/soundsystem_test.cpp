// The sound definitions of the sound file, the database of sound names and the base operations.
#include "brennagardlib/core/soundsystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/sounddatabase.h"
#include "brennagardlib/script/parser.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"
#include "tests/support/wavefiles.h"

namespace {

// Records the calls the definitions make.
class CCallRecorder : public CSoundSystem {
public:
    // The flag is written out as a word, so an expected call list also shows whether voicetype was
    // read as single or multiple.
    bool LoadSound(int32_t id, const std::string& file, bool multiple) override {
        calls.push_back("load " + std::to_string(id) + " " + file + (multiple ? " multiple" : " single"));
        // An empty file name counts as a failed load. ReadSounds then makes no volume, pitch or
        // pan call for that id, which the "missing" case of the table relies on.
        return !file.empty();
    }
    void SetSoundVolume(float percent, int32_t id) override {
        // The volume loses its fraction here, so 40.0 is recorded as "volume 0 40" and expected
        // lists can hold plain whole numbers.
        calls.push_back("volume " + std::to_string(id) + " " + std::to_string(static_cast<int>(percent)));
    }
    void SetFrequency(int32_t id, int32_t hz) override {
        calls.push_back("pitch " + std::to_string(id) + " " + std::to_string(hz));
    }
    void SetPan(int32_t id, int32_t pan) override {
        calls.push_back("pan " + std::to_string(id) + " " + std::to_string(pan));
    }
    using CSoundSystem::Play;
    // The shorter Play, PlayEffect and the idle variants of the base all end in this form, so the
    // recorded line shows the loop value and volume they filled in. Overriding it would hide the
    // base's other Play overloads, hence the using declaration above.
    void Play(int32_t id, int32_t loop, int32_t volume) override {
        calls.push_back("play " + std::to_string(id) + " " + std::to_string(loop) + " " +
                        std::to_string(volume));
    }
    // At most one id plays at a time. The starting value of busy, -2, differs from the ids counted
    // from 0 and from the -1 of an unknown name, so at first nothing is playing.
    bool IsPlaying(int32_t id) const override { return id == busy; }
    std::vector<std::string> calls;
    int32_t busy = -2;
};

// Gives each test an empty sound database, a new recorder as the installed sound system and a sink
// that collects log lines. The database, the installed system and the sink are global, so all
// three are put back afterwards.
class SoundSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSoundDatabase::Clear();
        recorder = new CCallRecorder;
        CSoundSystem::SetInstance(recorder);
        SetLogSink(new CLineSink(&log));
    }
    void TearDown() override {
        // The sink writes into the log member, so it has to be detached before the fixture and its
        // vector go away.
        SetLogSink(nullptr);
        CSoundSystem::SetInstance(new CSilentSoundSystem);
        CSoundDatabase::Clear();
    }
    CCallRecorder* recorder = nullptr;
    std::vector<SLogLine> log;
};

}  // namespace

TEST_F(SoundSystemTest, DefinitionsLoadAndRegisterByTable) {
    struct Case {
        const char* text;
        std::vector<std::string> calls;
        // The id the next definition would get, which is also the number of ids taken: 2 when a
        // failed load is followed by a good one.
        int32_t nextId;
    };
    // These rows also fix the defaults: without a voicetype the sound is multiple, without a
    // volume it gets 100, and pitch and pan are set only when given. A pan of 0 makes no call
    // either. A value of the wrong type, such as volume = "loud", drops the block just as an
    // unknown key does.
    const std::vector<Case> cases = {
        {"", {}, 0},
        {"click = { file = \"a.wav\" }", {"load 0 a.wav multiple", "volume 0 100"}, 1},
        {"click = { file = \"a.wav\" voicetype = \"single\" volume = 40 pitch = 22050 pan = -300 }",
         {"load 0 a.wav single", "volume 0 40", "pitch 0 22050", "pan 0 -300"},
         1},
        {"click = { file = \"a.wav\" voicetype = \"multiple\" pan = 0 }",
         {"load 0 a.wav multiple", "volume 0 100"},
         1},
        // A block with an unknown key is dropped whole; the next block takes its id.
        {"bad = { file = \"a.wav\" colour = 3 } good = { file = \"b.wav\" }",
         {"load 0 b.wav multiple", "volume 0 100"},
         1},
        // A failed load still takes its id.
        {"missing = { } next = { file = \"b.wav\" }",
         {"load 0  multiple", "volume 0 100", "load 1 b.wav multiple", "volume 1 100"},
         2},
        // A name without a block defines nothing.
        {"lonely = 3 after = { file = \"c.wav\" }", {"load 0 c.wav multiple", "volume 0 100"}, 1},
        {"bad = { volume = \"loud\" }", {}, 0},
    };
    for (const Case& c : cases) {
        // Clearing also sets the id counter back to 0, so that each row can expect its first load
        // under id 0.
        CSoundDatabase::Clear();
        recorder->calls.clear();
        auto parser = TextParser(c.text);
        recorder->ReadSounds(*parser);
        EXPECT_EQ(recorder->calls, c.calls) << c.text;
        EXPECT_EQ(CSoundDatabase::GetNextId(), c.nextId) << c.text;
    }
}

TEST_F(SoundSystemTest, NamesAreFoundInAnyCaseAndDuplicatesKeepTheFirst) {
    auto parser = TextParser("Click_Big = { file = \"a.wav\" } click_big = { file = \"b.wav\" } x = { }");
    recorder->ReadSounds(*parser);
    EXPECT_EQ(CSoundSystem::FindSound("CLICK_BIG", false), 0);
    EXPECT_EQ(CSoundSystem::FindSound("click_Big", false), 0);
    // The duplicate click_big keeps id 1 although its name leads to the first sound, so x gets 2.
    // x has no file and fails to load, yet its name is still found.
    EXPECT_EQ(CSoundSystem::FindSound("x", false), 2);
    EXPECT_EQ(CountLinesContaining(log, "Duplicate sound: click_big"), 1);
    EXPECT_EQ(CSoundSystem::FindSound("nothing", false), -1);
    // The second argument decides whether a miss is logged. This count has to be taken before the
    // call with true below, which adds the one expected line.
    EXPECT_EQ(CountLinesContaining(log, "Sound nothing not found."), 0);
    EXPECT_EQ(CSoundSystem::FindSound("nothing", true), -1);
    EXPECT_EQ(CountLinesContaining(log, "Sound nothing not found."), 1);
    EXPECT_EQ(CountLinesContaining(log, "Loaded sound b.wav 2 100"), 1);
}

TEST_F(SoundSystemTest, BlockErrorsAreLoggedWithFileAndLine) {
    CTempFolder folder("sound_sfx");
    const std::string path = folder.Write("sound.sfx", std::vector<uint8_t>{});
    {
        // The inner scope closes the stream, so the text is on disk before the parser opens the
        // file.
        std::ofstream out(path);
        out << "good = {\n  file = \"a.wav\"\n}\nbad = {\n  file = \"b.wav\"\n  loudness = 4\n}\n";
    }
    auto parser = CParser::OpenTextFile(path);
    ASSERT_TRUE(parser);
    recorder->ReadSounds(*parser);
    EXPECT_EQ(CSoundSystem::FindSound("bad", false), -1);
    bool found = false;
    for (const SLogLine& line : log)
        found |= line.m_text.find("loudness") != std::string::npos &&
                 line.m_text.find(path) != std::string::npos &&
                 line.m_text.find("line: 6") != std::string::npos;
    EXPECT_TRUE(found);
}

TEST_F(SoundSystemTest, NamedAndIdleOperationsGoThroughTheIds) {
    auto parser = TextParser("a = { file = \"a.wav\" } b = { file = \"b.wav\" }");
    recorder->ReadSounds(*parser);
    // Drops the load and volume calls of ReadSounds, so that only the play calls below are
    // compared.
    recorder->calls.clear();
    recorder->SetDefaultVolume(70);
    EXPECT_EQ(recorder->GetDefaultVolume(), 70);
    recorder->PlayEffect("B");
    recorder->Play(0, 1);
    // With id 1 busy, PlayIfIdleByName("b") records nothing, while PlayIfIdle(0) still plays.
    recorder->busy = 1;
    recorder->PlayIfIdleByName("b");
    recorder->PlayIfIdle(0);
    // An unknown name is not stopped on the way: its id -1 reaches Play and gives the last
    // expected line, "play -1 0 70".
    recorder->PlayEffect("unknown");
    EXPECT_EQ(recorder->calls,
              (std::vector<std::string>{"play 1 0 70", "play 0 1 70", "play 0 0 70", "play -1 0 70"}));
    EXPECT_TRUE(recorder->IsEffectPlaying("b"));
    // One of several: each id is one of the given ones.
    recorder->calls.clear();
    // The choice may differ from call to call, so each recorded line is checked only for being one
    // of the three ids at the default volume.
    for (int i = 0; i < 20; ++i) recorder->PlayOneOf3(5, 6, 7);
    for (const std::string& call : recorder->calls)
        EXPECT_TRUE(call == "play 5 0 70" || call == "play 6 0 70" || call == "play 7 0 70") << call;
}

TEST_F(SoundSystemTest, TheSilentSystemStillRegistersNames) {
    // ReadSounds now runs on an object that plays nothing, yet the names still get the ids 0 and
    // 1, so lookups work without sound output.
    CSoundSystem::SetInstance(new CSilentSoundSystem);
    auto parser = TextParser("a = { file = \"a.wav\" } b = { file = \"b.wav\" }");
    CSoundSystem::GetInstance()->ReadSounds(*parser);
    EXPECT_EQ(CSoundSystem::FindSound("b", false), 1);
    EXPECT_EQ(CSoundDatabase::GetNextId(), 2);
    EXPECT_FALSE(CSoundSystem::GetInstance()->IsPlaying("a"));
    CSoundSystem::GetInstance()->PlayEffect("a");
}
