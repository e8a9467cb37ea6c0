// CSystemSettings: loading, saving and the engine keys of "settings.txt".
#include "brennagardlib/core/systemsettings.h"

#include <memory>
#include <ostream>
#include <thread>

#include "brennagardlib/core/buffereddiscfile.h"
#include "brennagardlib/core/exception.h"
#include "brennagardlib/core/file.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/core/system.h"
#include "brennagardlib/platform/clock.h"
#include "brennagardlib/platform/cyclecounter.h"
#include "brennagardlib/platform/filesystem.h"
#include "brennagardlib/platform/replacefile.h"
#include "brennagardlib/platform/sysinfo.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/textlexer.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const SOURCE = "systemsettings";
// The suffix of the file that a save writes before it takes the settings file's place.
const char* const TEMPORARY_SUFFIX = ".tmp";

// The processor architecture codes of the machine description.
enum : int { ARCHITECTURE_X86 = 0, ARCHITECTURE_ITANIUM = 6, ARCHITECTURE_X64 = 9, ARCHITECTURE_OTHER = -1 };

int GetProcessorArchitecture() {
#if defined(__x86_64__) || defined(_M_X64)
    return ARCHITECTURE_X64;
#elif defined(__i386__) || defined(_M_IX86)
    return ARCHITECTURE_X86;
#elif defined(__ia64__)
    return ARCHITECTURE_ITANIUM;
#else
    return ARCHITECTURE_OTHER;
#endif
}

const char* ArchitectureText(int architecture) {
    switch (architecture) {
        case ARCHITECTURE_X86:
            return "CPU type: x86";
        case ARCHITECTURE_ITANIUM:
            return "CPU type: Intel Itanium";
        case ARCHITECTURE_X64:
            return "CPU type: x64";
        default:
            return "CPU type: Unknown";
    }
}

}  // namespace

CSystemSettings::CSystemSettings() : m_fileName("settings.txt") {}

CSystemSettings::~CSystemSettings() = default;

void CSystemSettings::SetScrollSpeed(float x) { m_scrollSpeed = x > 5.0f ? x : 5.0f; }

void CSystemSettings::SetZoomSpeed(float x) { m_zoomSpeed = x > 1.0f ? x : 1.0f; }

namespace {

const CRecordRegistration SYSTEM_SETTINGS_RECORD({"system settings", &CSystemSettings::Table,
                                                  &MakeRecord<CSystemSettings>});

}  // namespace

SRecordTable CSystemSettings::Table() {
    typedef CSystemSettings S;
    // The speeds are stored as read, without the setters' limits; the blocks are read into the settings
    // in place.
    static constexpr SRecordField FIELDS[] = {
        RecordObject<&S::m_guiSettings>(TOKEN_GUI),
        RecordObject<&S::m_graphicsSettings>(TOKEN_GRAPHICS),
        // The volumes are percentages: a value past them is clamped (and logged with its line).
        RecordField<&S::m_soundFxVolume>(TOKEN_SOUND_FX_VOLUME).Within(0, 100),
        RecordField<&S::m_musicVolume>(TOKEN_MUSIC_VOLUME).Within(0, 100),
        // The scroll and zoom speeds are held to their sliders' range (the setters' lower limits are
        // not applied to the file's values).
        RecordField<&S::m_scrollSpeed>(TOKEN_SCROLL_SPEED).Within(0, 100),
        RecordField<&S::m_cameraRotationSpeed>(TOKEN_CAMERA_ROTATION_SPEED),
        RecordField<&S::m_zoomSpeed>(TOKEN_ZOOM_SPEED).Within(0, 100),
        RecordField<&S::m_mouseSpeed>(TOKEN_MOUSE_SPEED),
        // A master volume below 0 is kept (down to -1): it switches the terrain ambience off.
        RecordField<&S::m_masterVolume>(TOKEN_MASTER_VOLUME).Within(-1, 100),
        RecordField<&S::m_ambientVolume>(TOKEN_AMBIENT_VOLUME).Within(0, 100),
    };
    return RecordTable(FIELDS);
}

void CSystemSettings::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CSystemSettings::ReadField(CParser& parser, int keyId) {
    // Keys of other programs and of older versions are ignored without a message.
    if (!ReadRecordField(parser, keyId, *this, RecordIndexOf<CSystemSettings>())) parser.SkipValue();
}

bool CSystemSettings::Load(const std::string& fileName) {
    ReadFile(fileName);
    LogSystemDescription();
    return m_graphicsSettings.DetectAdapter();
}

void CSystemSettings::ReadFile(const std::string& fileName) {
    m_fileName = fileName;
    if (!CSystem::GetInstance()->FileExists(fileName)) return;
    std::unique_ptr<CParser> parser;
    try {
        // The parser owns the lexer and the lexer the file, as for every script file.
        CFile* file = new CBufferedDiscFile(fileName, CFile::MODE_TEXT, false, "");
        parser.reset(new CParser(new CTextLexer(file, true), "UNNAMED_SESSION", true));
    } catch (const CException& exception) {
        // Present but unreadable (a directory of that name, no permission): start-up goes on with
        // the defaults.
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Could not read settings file \"" << fileName
                                                       << "\": " << exception.GetDescription() << std::endl;
        return;
    }
    Read(*parser);
}

bool CSystemSettings::Save() {
    CSystem* system = CSystem::GetInstance();
    // A read-only settings file may be replaced all the same.
    system->SetFileAttributes(m_fileName);
    const std::string temporary = m_fileName + TEMPORARY_SUFFIX;
    // A temporary file left behind by an earlier failed save would only be in the way.
    platform::DeleteFile(temporary);
    try {
        CWriter writer(temporary, false, false, 0);
        WriteFields(writer);
        writer.Flush();
        CFile* file = writer.GetFile();
        if (file == nullptr || !file->Flush()) {
            throw CFileException(__LINE__, SOURCE, "Error while writing file: " + temporary);
        }
    } catch (const CException& exception) {
        // Nothing has touched the settings file: it keeps its old contents.
        platform::DeleteFile(temporary);
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Could not save settings to \"" << m_fileName
                                                       << "\": " << exception.GetDescription() << std::endl;
        return false;
    }
    if (!platform::ReplaceFile(temporary, m_fileName)) {
        platform::DeleteFile(temporary);
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR) << "Could not save settings to \"" << m_fileName
                                                       << "\": the file could not be replaced" << std::endl;
        return false;
    }
    return true;
}

uint64_t CSystemSettings::ToLoggedMegabytes(uint64_t bytes) {
    const uint64_t megabytes = bytes / (1024 * 1024);
    return (megabytes + 15) / 16 * 16;
}

int32_t CSystemSettings::MeasureCpuSpeed() {
    int64_t frequency = 0;
    int64_t counter = 0;
    if (!platform::QueryCounterFrequency(frequency) || !platform::QueryCounter(counter)) return 0;
    const int64_t target = counter + frequency;
    uint64_t startCycles = 0;
    if (!platform::ReadCycleCounter(startCycles)) return 0;
    do {
        if (!platform::QueryCounter(counter)) return 0;
    } while (counter <= target);
    uint64_t endCycles = 0;
    platform::ReadCycleCounter(endCycles);
    return static_cast<int32_t>((endCycles - startCycles) / 1000000);
}

void CSystemSettings::LogSystemDescription() const {
    const platform::MemoryStatus memory = platform::QueryMemoryStatus();
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "System memory:   " << ToLoggedMegabytes(memory.m_totalPhysical) << "MB" << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "CPU speed:       " << MeasureCpuSpeed() << "MHz" << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE)
        << "Number of processors: " << std::thread::hardware_concurrency() << std::endl;
    Log(SOURCE, __LINE__, LOGCAT_KERNEL_RELEASE) << ArchitectureText(GetProcessorArchitecture()) << std::endl;
    // The operating-system line names a version record this platform does not have; it is left out,
    // as when that record cannot be read.
}
