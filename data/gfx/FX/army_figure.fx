// The army figures of the map and their spears, written by tools/gen_army_figures.py: each vertex moved
// by up to four bones of the palette (which already places the figure in the world), lit by the map's
// light; one technique per material. The tunic takes the figure's first colour (the first colour of its
// clan's arms), the banner the clan's arms from the atlas cell of texture 3.
@parameter mat4 ViewProjectionMatrix
@parameter mat4 BonePalette 32 : Bones
@parameter vec3 LightDirection
@parameter float FOW
@parameter vec4 PrimaryColor
@parameter vec4 TextureOffset
@parameter sampler2D tex3
@common
varying vec2 vTexCoord;
varying float vLight;
@technique tunic
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4((PrimaryColor.rgb) * vLight * FOW, 1.0); }
@technique skin
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4((vec3(0.86, 0.68, 0.5)) * vLight * FOW, 1.0); }
@technique kasa
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4((vec3(0.32, 0.24, 0.13)) * vLight * FOW, 1.0); }
@technique pole
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4((vec3(0.36, 0.22, 0.1)) * vLight * FOW, 1.0); }
@technique banner
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4((TextureOffset.x > 0.0 ? texture(tex3, (TextureOffset.zw + vTexCoord) * TextureOffset.xy).rgb : vec3(1.0)) * vLight * FOW, 1.0); }
@technique blade
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x +
                BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z +
                BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(skin) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * vec4(p.xyz, 1.0);
}
@fragment
void main() { outColor = vec4((vec3(0.8, 0.8, 0.85)) * vLight * FOW, 1.0); }
