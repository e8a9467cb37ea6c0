// The map's actors: "Standard" draws a static actor at its scale and world place; "Skinned" moves each
// vertex by up to four bones of the palette, weighted. The palette is found by its semantic "Bones".
@parameter mat4 ViewProjectionMatrix
@parameter mat4 WorldMatrix
@parameter mat4 BonePalette 32 : Bones
@parameter vec3 LightDirection
@parameter vec3 CameraPosition
@parameter float vScale
@parameter float FOW
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
varying float vLight;
@technique Standard
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vec3 n = normalize(mat3(WorldMatrix) * inNormal);
    vLight = 0.4 + 0.6 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(inPosition.xyz * vScale, 1.0));
}
@fragment
void main() { outColor = vec4(texture(tex0, vTexCoord).rgb * vLight * FOW, 1.0); }
@technique Skinned
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    mat4 skin = BonePalette[int(inBlendIndices.x)] * inBlendWeight.x + BonePalette[int(inBlendIndices.y)] * inBlendWeight.y +
                BonePalette[int(inBlendIndices.z)] * inBlendWeight.z + BonePalette[int(inBlendIndices.w)] * inBlendWeight.w;
    vec3 n = normalize(mat3(WorldMatrix) * (mat3(skin) * inNormal));
    vLight = 0.4 + 0.6 * max(dot(n, -normalize(LightDirection + vec3(0.0, 0.0, 1e-6))), 0.0);
    vec4 p = skin * vec4(inPosition.xyz, 1.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * vec4(p.xyz * vScale, 1.0));
}
@fragment
void main() { outColor = vec4(texture(tex0, vTexCoord).rgb * vLight * FOW, 1.0); }
