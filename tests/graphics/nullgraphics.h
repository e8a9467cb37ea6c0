// A graphics object on the null render system for the tests of the passes and picking, and the scene
// objects, effects and materials that record what the passes do with them.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "brennagardlib/core/graphicssettings.h"
#include "brennagardlib/core/log.h"
#include "brennagardlib/graphics/graphics.h"
#include "brennagardlib/graphics/sceneobject2d.h"
#include "brennagardlib/graphics/sceneobject3d.h"
#include "brennagardlib/platform/nullrenderdevice.h"
#include "brennagardlib/platform/nullrendersystem.h"
#include "tests/support/recordinglogsink.h"
#include "tests/support/scriptmemoryio.h"

// A journal of the calls the test doubles receive, in order.
using CJournal = std::vector<std::string>;

class NullGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override { SetLogSink(new CLineSink(&m_lines)); }
    void TearDown() override {
        m_graphics.reset();
        SetLogSink(nullptr);
    }
    // A window on the null back end (the resolution is the null system's mode nearest to the size).
    void Create(const std::string& block = "size={ x=640 y=480 } fullScreen=no") {
        m_graphics.reset();
        m_settings = CGraphicsSettings();
        m_settings.Read(*TextParser(block));
        platform::CNullRenderSystem probed;
        m_settings.DetectAdapter(&probed);
        m_graphics = std::make_unique<CGraphics>(nullptr, m_settings, new platform::CNullRenderSystem());
        m_graphics->SetLossPause(0);
    }
    platform::CNullRenderDevice& Device() const {
        return *static_cast<platform::CNullRenderDevice*>(m_graphics->GetDevice());
    }

    std::vector<SLogLine> m_lines;
    CGraphicsSettings m_settings;
    std::unique_ptr<CGraphics> m_graphics;
};

// A 2D node that writes its draws, with their depth, scissor and effect state, into a journal.
class CJournalNode2D : public CSceneObject2D {
public:
    CJournalNode2D(const std::string& name, CJournal* journal, uint32_t reference = 640u | (480u << 16))
        : CSceneObject2D(reference), m_journal(journal) {
        SetName(name);
    }
    void Draw(CGraphics*, platform::CRenderDevice* device, const CMatrix44&, float, int32_t,
              int32_t) override {
        if (!m_journal) return;
        std::string line = "draw " + m_name;
        if (device->GetRenderState(platform::RS_SCISSORTESTENABLE)) line += " clipped";
        m_journal->push_back(line);
    }
    const std::string& GetLabel2() const override { return m_technique; }
    platform::CRenderEffect* GetEffect() const override { return m_effect; }
    void SetTechnique(const std::string& technique) { m_technique = technique; }
    // Places the node at a pixel offset from its parent.
    void Place(float x, float y) {
        m_x = x;
        m_y = y;
    }

private:
    CJournal* m_journal;
    std::string m_technique;
};

// An effect that writes Begin, End and technique changes into a journal and keeps the parameters it was
// given; it declares the parameters named at construction.
class CJournalEffect : public platform::CRenderEffect {
public:
    CJournalEffect(const std::string& name, CJournal* journal, std::vector<std::string> parameters = {})
        : m_name(name), m_journal(journal), m_parameters(std::move(parameters)) {}

    platform::RenderResult SetMatrix(const char* name, const float* m) override { return Keep(name, m, 16); }
    platform::RenderResult SetMatrixArray(const char* name, const float* m, uint32_t n) override {
        return Keep(name, m, 16 * n);
    }
    platform::RenderResult SetFloat(const char* name, float v) override { return Keep(name, &v, 1); }
    platform::RenderResult SetFloatArray(const char* name, const float* v, uint32_t n) override {
        return Keep(name, v, n);
    }
    platform::RenderResult SetVector(const char* name, const float* v) override { return Keep(name, v, 4); }
    platform::RenderResult SetInt(const char* name, int32_t v) override {
        const float f = static_cast<float>(v);
        return Keep(name, &f, 1);
    }
    platform::RenderResult SetBool(const char* name, bool v) override {
        const float f = v ? 1.0f : 0.0f;
        return Keep(name, &f, 1);
    }
    platform::RenderResult SetTexture(const char*, platform::CRenderTexture*) override {
        return platform::RENDER_OK;
    }
    platform::RenderResult GetFloats(const char* name, float* values, uint32_t count) const override {
        for (const auto& value : m_values) {
            if (value.first != name) continue;
            for (uint32_t i = 0; i < count && i < value.second.size(); ++i) values[i] = value.second[i];
            return platform::RENDER_OK;
        }
        return platform::RENDERERR_INVALIDCALL;
    }
    platform::CRenderTexture* GetTextureParameter(const char*) const override { return nullptr; }
    bool HasParameter(const char* name) const override {
        for (const std::string& parameter : m_parameters)
            if (parameter == name) return true;
        return false;
    }
    bool HasTechnique(const char*) const override { return true; }
    platform::RenderResult SetTechnique(const char* name) override {
        m_technique = name;
        Note("technique " + m_technique);
        return platform::RENDER_OK;
    }
    const std::string& GetTechnique() const override { return m_technique; }
    platform::RenderResult Begin(uint32_t* passes, uint32_t) override {
        if (passes) *passes = 1;
        Note("begin");
        return platform::RENDER_OK;
    }
    platform::RenderResult BeginPass(uint32_t) override { return platform::RENDER_OK; }
    platform::RenderResult CommitChanges() override { return platform::RENDER_OK; }
    platform::RenderResult EndPass() override { return platform::RENDER_OK; }
    platform::RenderResult End() override {
        Note("end");
        return platform::RENDER_OK;
    }
    platform::RenderResult OnLostDevice() override { return platform::RENDER_OK; }
    platform::RenderResult OnResetDevice() override { return platform::RENDER_OK; }
    const std::string& GetPath() const override { return m_name; }

    // The values a parameter received (empty when it was never set).
    std::vector<float> Values(const std::string& name) const {
        for (const auto& value : m_values)
            if (value.first == name) return value.second;
        return {};
    }

private:
    platform::RenderResult Keep(const char* name, const float* v, uint32_t n) {
        if (!HasParameter(name)) return platform::RENDERERR_INVALIDCALL;
        for (auto& value : m_values) {
            if (value.first != name) continue;
            value.second.assign(v, v + n);
            return platform::RENDER_OK;
        }
        m_values.emplace_back(name, std::vector<float>(v, v + n));
        return platform::RENDER_OK;
    }
    void Note(const std::string& text) {
        if (m_journal) m_journal->push_back(m_name + " " + text);
    }

    std::string m_name;
    CJournal* m_journal;
    std::vector<std::string> m_parameters;
    std::vector<std::pair<std::string, std::vector<float>>> m_values;
    std::string m_technique;
};

// Releases an effect made by a test at the end of its scope.
struct SEffectHolder {
    platform::CRenderEffect* effect;
    ~SEffectHolder() { effect->Release(); }
};
