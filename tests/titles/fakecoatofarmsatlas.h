// A coat-of-arms atlas for tests: a fixed number of cells, each free (-1) or held by an id.
#pragma once

#include <cstdint>
#include <vector>

#include "source/titles/coatofarms.h"
#include "source/titles/coatofarmsatlas.h"

namespace titlestest {

class CFakeAtlas : public CCoatOfArmsAtlas {
public:
    // Arms placed in a cell take this atlas texture.
    static constexpr int32_t TEXTURE = 77;

    explicit CFakeAtlas(size_t cells) : m_keys(cells, -1) {}
    void SetCellSize(int32_t width, int32_t height) override { m_flag = {width, height}; }
    void SetAtlasSize(int32_t width, int32_t height) override { m_texture = {width, height}; }
    void Create() override { ++m_initialized; }
    // The lowest free cell, as the atlas of the game gives them.
    bool Assign(CCoatOfArms& arms, int32_t id, int32_t) override {
        for (size_t i = 0; i < m_keys.size(); ++i) {
            if (m_keys[i] != -1) continue;
            m_keys[i] = id;
            arms.m_atlasTexture = TEXTURE;
            arms.m_atlasSlot = static_cast<int32_t>(i);
            return true;
        }
        return false;
    }
    void FreeKey(int32_t id) override {
        for (int32_t& key : m_keys) key = key == id ? -1 : key;
    }
    void ResetSlots() override { m_keys.assign(m_keys.size(), -1); }

    // The ids holding the cells, in cell order, up to the last cell held.
    std::vector<int32_t> HeldCells() const {
        std::vector<int32_t> held(m_keys);
        while (!held.empty() && held.back() == -1) held.pop_back();
        return held;
    }

    std::vector<int32_t> m_keys;
    std::vector<int32_t> m_flag;
    std::vector<int32_t> m_texture;
    int m_initialized = 0;
};

}  // namespace titlestest
