// The lit meshes: the colour texture (tex0) lit by the map's light in the direction its normal map
// (tex1) leans the vertex normal, with a specular highlight towards the camera.
@parameter mat4 WorldMatrix
@parameter mat4 WorldViewProjectionMatrix
@parameter vec4 CameraPosition
@parameter vec4 LightDirection
@parameter vec4 LightColor
@parameter vec4 LightAmbient
@parameter vec4 Diffuse
@parameter vec4 Specular
@parameter float Power
@parameter vec4 BlendColor
@parameter sampler2D tex0
@parameter sampler2D tex1
@common
varying vec2 vTexCoord;
varying vec3 vNormal;
varying vec3 vWorld;
@technique Lit
@pass
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vNormal = (WorldMatrix * vec4(inNormal, 0.0)).xyz;
    vWorld = (WorldMatrix * vec4(inPosition.xyz, 1.0)).xyz;
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
}
@fragment
void main() {
    vec3 bump = texture(tex1, vTexCoord).xyz * 2.0 - 1.0;
    vec3 n = normalize(normalize(vNormal) + 0.3 * vec3(bump.x, bump.y, 0.0));
    vec3 toLight = -normalize(LightDirection.xyz);
    float lambert = max(dot(n, toLight), 0.0);
    vec3 toEye = normalize(CameraPosition.xyz - vWorld);
    float highlight = pow(max(dot(n, normalize(toLight + toEye)), 0.0), max(Power, 1.0));
    vec4 base = texture(tex0, vTexCoord) * Diffuse;
    vec3 lit = base.rgb * (LightAmbient.rgb + LightColor.rgb * lambert) + Specular.rgb * LightColor.rgb * highlight;
    outColor = vec4(lit, base.a) * BlendColor;
}
