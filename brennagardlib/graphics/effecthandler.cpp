// CEffectHandler: compiling effect files once, the legacy variants, reloading and device loss.
#include "brennagardlib/graphics/effecthandler.h"

#include "brennagardlib/core/log.h"
#include "brennagardlib/platform/discpath.h"
#include "brennagardlib/platform/renderdevice.h"

using namespace platform;

namespace {

// Keeps compiled effects behind small integer handles. LoadEffect finds or makes the handle of a
// name in m_handles, compiles through CreateEffect and appends to m_effects, m_names and m_paths,
// which stay parallel: handle h sits at index h - 1. ReloadEffect swaps the effect at that index,
// and device loss and reset are passed on to the effects that exist. The cache holds one reference
// per effect until ReleaseAll.
const char* const SOURCE = "effecthandler";

}  // namespace

CEffectHandler::~CEffectHandler() { ReleaseAll(); }

void CEffectHandler::ReleaseAll() {
    for (CRenderEffect* effect : m_effects) {
        if (effect != nullptr) effect->Release();
    }
    m_effects.clear();
    m_names.clear();
    m_paths.clear();
    m_handles.clear();
    // Starts the numbering again at 1, to match the emptied lists. Handles given out earlier must
    // not be used after this.
    m_count = 0;
}

std::string CEffectHandler::GetLegacyPath(const std::string& path) {
    size_t separator = path.rfind('\\');
    if (separator == std::string::npos) separator = path.rfind('/');
    if (separator == std::string::npos || separator == 0 || separator >= path.size()) return path;
    // The separator stays with the file name: "fx/sky.fx" splits at 2 and becomes
    // "fx\legacy/sky.fx".
    return path.substr(0, separator) + "\\legacy" + path.substr(separator);
}

// The path is mapped to the disc (Windows separators, any letter case); the log names it as given.
CRenderEffect* CEffectHandler::CreateEffect(const std::string& path, CRenderDevice* device) {
    CRenderEffect* effect = nullptr;
    std::string errors;
    // A null device counts as a failed call, so it ends in a log line and a null result.
    const RenderResult result = device != nullptr
                                    ? device->CreateEffectFromFile(DiscPath(path), &effect, &errors)
                                    : RENDERERR_INVALIDCALL;
    if (!RenderFailed(result) && effect != nullptr) return effect;
    if (effect != nullptr) effect->Release();
    if (!errors.empty()) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "CreateEffectFromFile failed for file: " << path << " with error: " << errors << std::endl;
    } else {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "CreateEffectFromFile failed for file: " << path << ". Couldn't open file." << std::endl;
    }
    return nullptr;
}

int32_t CEffectHandler::LoadEffect(const std::string& path, const std::string& name, CRenderDevice* device) {
    // Enters 0 for a new name, and the reference lets the handle be filled in below. A name that
    // already has a handle returns it without looking at path.
    int32_t& handle = m_handles[name];
    if (handle != 0) return handle;
    std::string compiled = path;
    CRenderEffect* effect = nullptr;
    if (m_legacyMode) {
        const std::string legacy = GetLegacyPath(path);
        // An equal path means there is no variant, and trying it would compile the same file
        // twice.
        if (legacy != path) {
            effect = CreateEffect(legacy, device);
            if (effect != nullptr) compiled = legacy;
        }
    }
    if (effect == nullptr) effect = CreateEffect(path, device);
    // A null effect is stored too, which keeps the lists in step. Later loads of the name do not
    // try again; ReloadEffect can still fill the place.
    m_effects.push_back(effect);
    handle = ++m_count;
    m_names.push_back(name);
    m_paths.push_back(compiled);
    return handle;
}

CRenderEffect* CEffectHandler::GetEffect(int32_t handle) const {
    if (handle <= 0 || handle > m_count) return nullptr;
    return m_effects[handle - 1];
}

CRenderEffect* CEffectHandler::FindEffect(const std::string& name) { return GetEffect(m_handles[name]); }

bool CEffectHandler::ReloadEffect(const std::string& name, CRenderDevice* device) {
    const auto found = m_handles.find(name);
    if (found == m_handles.end() || found->second == 0) return false;
    const int32_t index = found->second - 1;
    // The new effect is made before the old one is released, so a failure changes nothing. After
    // success, pointers fetched earlier with GetEffect must be fetched again.
    CRenderEffect* effect = CreateEffect(m_paths[index], device);
    if (effect == nullptr) return false;
    if (m_effects[index] != nullptr) m_effects[index]->Release();
    m_effects[index] = effect;
    return true;
}

void CEffectHandler::OnLostDevice() {
    for (CRenderEffect* effect : m_effects) {
        if (effect != nullptr) effect->OnLostDevice();
    }
}

void CEffectHandler::OnResetDevice() {
    for (CRenderEffect* effect : m_effects) {
        if (effect != nullptr) effect->OnResetDevice();
    }
}

const std::string& CEffectHandler::GetPath(int32_t handle) const {
    // Static, because the function returns a reference that has to outlive the call.
    static const std::string none;
    return handle > 0 && handle <= m_count ? m_paths[handle - 1] : none;
}
