// The holders' shields and the rings of the map, written by tools/gen_army_figures.py: static figures at
// their scale and world place, lit by the map's light; the board shows the holder's arms from the atlas
// cell of texture 3, the rings glow in their own colour.
@parameter mat4 ViewProjectionMatrix
@parameter mat4 WorldMatrix
@parameter vec3 LightDirection
@parameter float vScale
@parameter float FOW
@parameter vec4 TextureOffset
@parameter sampler2D tex3
@common
varying vec2 vTexCoord;
varying float vLight;
@technique pole
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vec3 n = normalize(mat3(WorldMatrix) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition.xyz * vScale, 1.0));
}
@fragment
void main() { outColor = vec4((vec3(0.36, 0.22, 0.1)) * vLight * FOW, 1.0); }
@technique banner
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vec3 n = normalize(mat3(WorldMatrix) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition.xyz * vScale, 1.0));
}
@fragment
void main() { outColor = vec4((TextureOffset.x > 0.0 ? texture(tex3, (TextureOffset.zw + vTexCoord) * TextureOffset.xy).rgb : vec3(1.0)) * vLight * FOW, 1.0); }
@technique ring
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vec3 n = normalize(mat3(WorldMatrix) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition.xyz * vScale, 1.0));
}
@fragment
void main() { outColor = vec4((vec3(1.0, 0.85, 0.25) / vLight) * vLight * FOW, 1.0); }
@technique siege
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vec3 n = normalize(mat3(WorldMatrix) * inNormal);
    vLight = 0.45 + 0.55 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition.xyz * vScale, 1.0));
}
@fragment
void main() { outColor = vec4((vec3(0.9, 0.2, 0.1) / vLight) * vLight * FOW, 1.0); }
