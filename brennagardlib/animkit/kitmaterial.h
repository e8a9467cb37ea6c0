// The materials of an actor: standard materials with their textured layers, and effect materials naming
// an effect file, a technique and typed parameters.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "brennagardlib/animkit/animkittypes.h"

struct SKitMaterialLayer {
    std::string m_texture;
    uint8_t m_mapType = 0;
    float m_amount = 1.0f;
    float m_uOffset = 0.0f, m_vOffset = 0.0f;
    float m_uTiling = 1.0f, m_vTiling = 1.0f;
    float m_rotation = 0.0f;
    uint8_t m_layerByte = 0;
};

struct SKitMaterial {
    enum EKind { STANDARD, EFFECT };
    EKind m_kind = STANDARD;
    std::string m_name;
    // Standard materials.
    SKitColor m_ambient, m_diffuse, m_specular, m_emissive;
    float m_shine = 0.0f, m_shineStrength = 0.0f, m_opacity = 1.0f, m_refraction = 1.0f;
    bool m_doubleSided = false, m_wireframe = false;
    std::vector<SKitMaterialLayer> m_layers;
    // Effect materials: (value, name) pairs per kind, bitmaps as (name, file name).
    std::string m_effectFile, m_technique;
    std::vector<std::pair<int32_t, std::string>> m_intParameters;
    std::vector<std::pair<float, std::string>> m_floatParameters;
    std::vector<std::pair<SKitColor, std::string>> m_colorParameters;
    std::vector<std::pair<bool, std::string>> m_boolParameters;
    std::vector<std::pair<SKitVec3, std::string>> m_vectorParameters;
    std::vector<std::pair<std::string, std::string>> m_bitmapParameters;

    // The first layer of the map type, or null.
    const SKitMaterialLayer* FindLayer(uint8_t mapType) const {
        for (const SKitMaterialLayer& layer : m_layers) {
            if (layer.m_mapType == mapType) return &layer;
        }
        return nullptr;
    }
};
