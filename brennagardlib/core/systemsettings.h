// CSystemSettings: "settings.txt", the player's preferences kept between runs, and its engine keys.
#pragma once

#include <cstdint>
#include <string>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/guisettings.h"
#include "brennagardlib/script/persistent.h"

// The settings every program on the engine has: the interface language ("gui" block), the graphics
// block, four volumes in percent and four camera and input speeds. The file is a script text file of
// top-level statements. CGameSettings derives from this class and adds the game's keys; the program
// holds exactly one settings object, the CGameSettings singleton.
struct SRecordTable;

class CSystemSettings : public CPersistent {
public:
    // The defaults: volumes 100 (ambient 50), speeds 50, language 1; the file name "settings.txt".
    CSystemSettings();
    ~CSystemSettings() override;
    CSystemSettings(const CSystemSettings&) = default;
    CSystemSettings& operator=(const CSystemSettings&) = default;

    // The fields of the settings in their written order (after the base class's).
    static SRecordTable Table();
    // The engine keys: "gui", "graphics", then the eight numbers.
    void WriteFields(CWriter& writer) const override;
    // One top-level statement of the engine keys; any other key is ignored without a message.
    void ReadField(CParser& parser, int keyId) override;

    // Start-up: reads the file (ReadFile), logs the description of the machine and runs the graphics
    // settings' adapter detection. False when the detection could make no graphics device (it has told
    // the player): the program must stop.
    bool Load(const std::string& fileName);
    // Stores the file name and reads the file when it exists; a missing file leaves the defaults, a
    // file with errors keeps every value that was read. A file that exists but cannot be opened is
    // logged and leaves the defaults.
    void ReadFile(const std::string& fileName);
    // Writes every key (WriteFields of the most derived class) to the file. The new file is written
    // beside the old one and then takes its place in one step, so the old file survives any failure.
    // A failure (a folder or file that cannot be written) is logged and answers false; the settings in
    // memory are unchanged.
    bool Save();
    // Logs the memory, processor speed, count and type of the machine (category 3).
    void LogSystemDescription() const;

    // The processor clock in MHz, measured over one second (0 when the processor has no readable
    // cycle counter). Blocks the calling thread for just over one second.
    static int32_t MeasureCpuSpeed();
    // The physical memory as logged: whole megabytes, rounded up to a multiple of 16.
    static uint64_t ToLoggedMegabytes(uint64_t bytes);

    // The file that Save writes to.
    const std::string& GetFileName() const { return m_fileName; }

    CGraphicsSettings& GetGraphicsSettings() { return m_graphicsSettings; }
    const CGraphicsSettings& GetGraphicsSettings() const { return m_graphicsSettings; }
    CGuiSettings& GetGuiSettings() { return m_guiSettings; }
    const CGuiSettings& GetGuiSettings() const { return m_guiSettings; }

    // Volumes in percent; a negative master volume switches sound off at start-up.
    float GetMasterVolume() const { return m_masterVolume; }
    void SetMasterVolume(float volume) { m_masterVolume = volume; }
    float GetSoundFxVolume() const { return m_soundFxVolume; }
    void SetSoundFxVolume(float volume) { m_soundFxVolume = volume; }
    float GetMusicVolume() const { return m_musicVolume; }
    void SetMusicVolume(float volume) { m_musicVolume = volume; }
    float GetAmbientVolume() const { return m_ambientVolume; }
    void SetAmbientVolume(float volume) { m_ambientVolume = volume; }

    // Camera and input speeds.
    float GetScrollSpeed() const { return m_scrollSpeed; }
    // Stores x if it is greater than 5, else 5.
    void SetScrollSpeed(float x);
    float GetCameraRotationSpeed() const { return m_cameraRotationSpeed; }
    void SetCameraRotationSpeed(float speed) { m_cameraRotationSpeed = speed; }
    float GetZoomSpeed() const { return m_zoomSpeed; }
    // Stores x if it is greater than 1, else 1.
    void SetZoomSpeed(float x);
    float GetMouseSpeed() const { return m_mouseSpeed; }
    void SetMouseSpeed(float speed) { m_mouseSpeed = speed; }

private:
    CGraphicsSettings m_graphicsSettings;
    CGuiSettings m_guiSettings;
    float m_masterVolume = 100.0f;
    float m_soundFxVolume = 100.0f;
    float m_musicVolume = 100.0f;
    float m_ambientVolume = 50.0f;
    float m_scrollSpeed = 50.0f;
    float m_cameraRotationSpeed = 50.0f;
    float m_zoomSpeed = 50.0f;
    float m_mouseSpeed = 50.0f;
    std::string m_fileName;
};
