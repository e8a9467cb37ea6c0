// CEffectHandler: the effect cache. Each effect file is compiled once and handed out as a small integer
// handle (from 1; 0 means no effect); a name whose compilation failed keeps its handle with no effect.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {
class CRenderDevice;
class CRenderEffect;
}  // namespace platform

class CEffectHandler {
public:
    CEffectHandler() = default;
    // Releases every effect.
    virtual ~CEffectHandler();
    CEffectHandler(const CEffectHandler&) = delete;
    CEffectHandler& operator=(const CEffectHandler&) = delete;

    // The handle of the name; the first load of a name compiles the path (in legacy mode the "legacy"
    // variant of the path first) and gives the next handle, whose effect is null when nothing compiled.
    int32_t LoadEffect(const std::string& path, const std::string& name, platform::CRenderDevice* device);
    // The effect of a handle; null for 0, a handle never given, or a failed compilation.
    platform::CRenderEffect* GetEffect(int32_t handle) const;
    // The effect loaded under the name, null when there is none. Looking a name up enters it with
    // handle 0 when it is not there.
    platform::CRenderEffect* FindEffect(const std::string& name);
    // Compiles the stored path of the name again and puts the new effect under its handle. False, keeping
    // the old effect, when the name has no handle or the compilation fails.
    bool ReloadEffect(const std::string& name, platform::CRenderDevice* device);
    // A copy of the effects in handle order (null where compilation failed).
    std::vector<platform::CRenderEffect*> GetEffects() const { return m_effects; }
    // Releases every effect and forgets every name, path and handle: the cache is empty afterwards. Used
    // when the graphics object is destroyed, before its device.
    void ReleaseAll();
    // Device loss and reset of every effect in handle order.
    void OnLostDevice();
    void OnResetDevice();

    // Legacy mode: each effect is first looked for in a "legacy" folder beside its file.
    void SetLegacyMode(bool legacy) { m_legacyMode = legacy; }
    bool IsLegacyMode() const { return m_legacyMode; }
    // The number of handles given out (the last handle).
    int32_t GetCount() const { return m_count; }
    // The path compiled for a handle ("" for an invalid handle).
    const std::string& GetPath(int32_t handle) const;
    // The path of the legacy variant: "\legacy" inserted before the last separator ("\" else "/"); the
    // path itself when that separator is missing or at position 0.
    static std::string GetLegacyPath(const std::string& path);

private:
    // Compiles the file; null with a log line on failure.
    static platform::CRenderEffect* CreateEffect(const std::string& path, platform::CRenderDevice* device);

    std::vector<platform::CRenderEffect*> m_effects;
    std::vector<std::string> m_names;
    std::vector<std::string> m_paths;
    std::map<std::string, int32_t> m_handles;
    int32_t m_count = 0;
    bool m_legacyMode = false;
};
