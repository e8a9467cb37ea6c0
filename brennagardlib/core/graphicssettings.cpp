// CGraphicsSettings: the keys of the "graphics" block, its write form and the choice of display mode.
#include "brennagardlib/core/graphicssettings.h"

#include <cstdlib>
#include <ostream>

#include "brennagardlib/core/log.h"
#include "brennagardlib/core/memorymeter.h"
#include "brennagardlib/platform/window.h"
#include "brennagardlib/script/keytable.h"
#include "brennagardlib/script/keywords.h"
#include "brennagardlib/script/parser.h"
#include "brennagardlib/script/recordfield.h"
#include "brennagardlib/script/recordregistry.h"
#include "brennagardlib/script/writer.h"

namespace {

const char* const SOURCE = "graphicssettings";

// The largest width or height taken from the file: a size no screen has would only make window and
// device creation fail.
constexpr int32_t MAX_SIZE = 16384;

// Rates of 1000 Hz and more are no real monitor rates and are passed over for the lowest rate.
constexpr int32_t MAX_REAL_REFRESH = 1000;

// The lowest rate of a mode below 1000 Hz, or 60 when it has none.
int32_t LowestRefreshRate(const CGraphicsSettings::SDisplayMode& mode) {
    int32_t lowest = 0;
    for (int32_t rate : mode.refreshRates) {
        if (rate < MAX_REAL_REFRESH && (lowest == 0 || rate < lowest)) lowest = rate;
    }
    return lowest == 0 ? 60 : lowest;
}

// The rate of a mode closest to the wanted one (the first one on ties); the wanted rate when the mode
// has none.
int32_t ClosestRefreshRate(const CGraphicsSettings::SDisplayMode& mode, int32_t wanted) {
    int32_t best = wanted;
    int32_t bestDistance = -1;
    for (int32_t rate : mode.refreshRates) {
        const int32_t distance = std::abs(rate - wanted);
        if (bestDistance < 0 || distance < bestDistance) {
            best = rate;
            bestDistance = distance;
        }
    }
    return best;
}

}  // namespace

CGraphicsSettings::CGraphicsSettings() {
    for (int i = 0; i < MULTISAMPLE_ENTRY_COUNT; ++i) m_multisampleTable[i].samples = i + 2;
    m_width = platform::GetSystemMetrics(platform::SM_CXSCREEN);
    m_height = platform::GetSystemMetrics(platform::SM_CYSCREEN);
    RaiseToMinimum();
}

CGraphicsSettings::~CGraphicsSettings() = default;

void CGraphicsSettings::RaiseToMinimum() {
    if (m_width < MIN_WIDTH) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Resolution width to low. Setting it to 1024." << std::endl;
        m_width = MIN_WIDTH;
    }
    if (m_height < MIN_HEIGHT) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Resolution height to low. Setting it to " << MIN_HEIGHT << "." << std::endl;
        m_height = MIN_HEIGHT;
    }
}

void CGraphicsSettings::ReadSize(CParser& parser) {
    // A single value where the block belongs is reported by the point reader and leaves the size.
    const bool block = parser.GetValueToken().Is(TOKEN_OPEN_BRACE);
    const int line = parser.GetLineNumber();
    int32_t width = 0;
    int32_t height = 0;
    parser.ReadIntPoint(width, height);
    if (!block) return;
    m_width = width > MAX_SIZE ? MAX_SIZE : width;
    m_height = height > MAX_SIZE ? MAX_SIZE : height;
    if (m_width != width || m_height != height) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "Size " << width << "x" << height << " of " << parser.GetKeyText()
            << " lies past the largest window of " << MAX_SIZE << " a side, clamped to " << m_width << "x"
            << m_height << ", in file " << parser.GetFileName() << " : " << line << std::endl;
    }
    RaiseToMinimum();
}

namespace {

const CGraphicsSettings& Self(const CPersistent& record) {
    return static_cast<const CGraphicsSettings&>(record);
}

const CRecordRegistration GRAPHICS_SETTINGS_RECORD({"graphics settings", &CGraphicsSettings::Table,
                                                    &MakeRecord<CGraphicsSettings>});

}  // namespace

SRecordTable CGraphicsSettings::Table() {
    typedef CGraphicsSettings S;
    struct SSizeField {
        static void Read(CParser& p, CGraphicsSettings& r) { r.ReadSize(p); }
        static void Write(CWriter& w, int key, const CGraphicsSettings& r) {
            w.WriteKey(key);
            w.BeginBlock();
            w.WriteInt(TOKEN_X, r.m_width);
            w.WriteInt(TOKEN_Y, r.m_height);
            w.EndBlock();
        }
        static void Fill(CGraphicsSettings& r, const CId&) { r.SetResolution(1280, 800); }
    };
    struct SShadowSizeField {
        static void Read(CParser& p, CPersistent& r) {
            int32_t size = Self(r).m_shadowSize;
            if (!p.ReadInt(size)) return;
            if (size <= 0) size = 256;
            if (size > 4096) size = 4096;
            static_cast<S&>(r).m_shadowSize =
                static_cast<int32_t>(NextPowerOfTwo(static_cast<uint32_t>(size)));
        }
        static void Write(CWriter& w, int key, const CGraphicsSettings& r) {
            w.WriteInt(key, r.m_shadowSize);
        }
        static void Fill(CGraphicsSettings& r, const CId&) { r.m_shadowSize = 1024; }
    };
    static constexpr SRecordField FIELDS[] = {
        // The resolution as { x y }.
        RecordCustom<SSizeField>(TOKEN_SIZE, RECORD_FORM_ANY),
        RecordField<&S::m_refreshRate>(TOKEN_REFRESH_RATE).Within(0, 1000),
        RecordField<&S::m_fullScreen>(TOKEN_FULL_SCREEN),
        RecordField<&S::m_shadows>(TOKEN_SHADOWS),
        // A size that is no power of two is raised to the next one within 256 to 4096.
        RecordCustom<SShadowSizeField>(TOKEN_SHADOW_SIZE, RECORD_FORM_VALUE),
        // The levels a device may offer, and the gamma slider's range; past them a value is clamped and
        // logged with its line.
        RecordField<&S::m_multiSampling>(TOKEN_MULTI_SAMPLING).Within(0, 16),
        RecordField<&S::m_anisotropicFiltering>(TOKEN_ANISOTROPIC_FILTERING).Within(0, 16),
        RecordField<&S::m_gamma>(TOKEN_GAMMA).Within(0, 100),
        RecordField<&S::m_adapter>(TOKEN_ADAPTER, &WhenSet<&S::m_adapter>),
        RecordField<&S::m_vsync>(TOKEN_VSYNC, [](const CPersistent& r) { return !Self(r).m_vsync; }),
        RecordField<&S::m_debugMonitor>(
            TOKEN_DEBUGMONITOR,
            [](const CPersistent& r) { return Self(r).m_debugMonitor && Self(r).m_adapter == 0; }),
    };
    return RecordTable(FIELDS);
}

void CGraphicsSettings::ReadField(CParser& parser, int keyId) {
    if (ReadRecordField(parser, keyId, *this, RecordIndexOf<CGraphicsSettings>())) return;
    static const CKeyTable<CGraphicsSettings> KEYS(
        // Keys of older versions.
        {{TOKEN_FIRST_RUN, KEY_IGNORED},
         {TOKEN_ANTI_ALIAS_GEOMETRY, KEY_IGNORED},
         {TOKEN_DYNAMIC_LIGHTS, KEY_IGNORED},
         {TOKEN_USER_ANISOTROPY, KEY_IGNORED},
         {TOKEN_MULTISAMPLING, KEY_IGNORED},
         {TOKEN_ANISOTROPICFILTERING, KEY_IGNORED}});
    KEYS.Dispatch(*this, parser, keyId);
}

void CGraphicsSettings::WriteFields(CWriter& writer) const { WriteRecordFields(writer, *this, Table()); }

void CGraphicsSettings::GetResolution(int32_t& width, int32_t& height) const {
    width = m_width;
    height = m_height;
}

void CGraphicsSettings::SetResolution(int32_t width, int32_t height) {
    m_width = width;
    m_height = height;
}

int32_t CGraphicsSettings::GetMultisampling() const {
    if (m_multiSampling < 2) return 0;
    return GetMultisampleEntry(m_multiSampling - 2).usable ? m_multiSampling : 0;
}

const CGraphicsSettings::SMultisampleEntry& CGraphicsSettings::GetMultisampleEntry(int32_t index) const {
    if (index < 0) index = 0;
    if (index >= MULTISAMPLE_ENTRY_COUNT) index = MULTISAMPLE_ENTRY_COUNT - 1;
    return m_multisampleTable[index];
}

CGraphicsSettings::SMultisampleEntry& CGraphicsSettings::GetMultisampleEntry(int32_t index) {
    const CGraphicsSettings& self = *this;
    return const_cast<SMultisampleEntry&>(self.GetMultisampleEntry(index));
}

void CGraphicsSettings::ChooseDisplayMode(int32_t width, int32_t height, bool lowestRefresh,
                                          int32_t& outWidth, int32_t& outHeight) {
    const SDisplayMode* chosen = nullptr;
    for (const SDisplayMode& mode : m_displayModes) {
        if (mode.width == width && mode.height == height) {
            chosen = &mode;
            break;
        }
    }
    // The closest width at the same height, then the closest height at the same width.
    for (int pass = 0; pass < 2 && !chosen; ++pass) {
        int32_t bestDistance = -1;
        for (const SDisplayMode& mode : m_displayModes) {
            const bool sameSide = pass == 0 ? mode.height == height : mode.width == width;
            if (!sameSide) continue;
            const int32_t distance =
                pass == 0 ? std::abs(mode.width - width) : std::abs(mode.height - height);
            if (bestDistance < 0 || distance < bestDistance) {
                chosen = &mode;
                bestDistance = distance;
            }
        }
    }
    if (!chosen) {
        Log(SOURCE, __LINE__, LOGCAT_BRENNAGARD_ERROR)
            << "The resolution \"" << width << "x" << height
            << "\" (or something similar) isn't supported by your screen. Please change resolution in "
               "settings.txt."
            << std::endl;
        outWidth = FALLBACK_WIDTH;
        outHeight = FALLBACK_HEIGHT;
        return;
    }
    outWidth = chosen->width;
    outHeight = chosen->height;
    if (lowestRefresh) {
        m_refreshRate = LowestRefreshRate(*chosen);
    } else if (m_refreshRate != 0) {
        m_refreshRate = ClosestRefreshRate(*chosen, m_refreshRate);
    }
}

void CGraphicsSettings::ChooseRefreshRate() {
    if (m_refreshRate != 0) return;
    for (const SDisplayMode& mode : m_displayModes) {
        if (mode.height != m_height) continue;
        m_refreshRate = LowestRefreshRate(mode);
        break;
    }
    if (m_refreshRate == 0) m_refreshRate = 60;
}
