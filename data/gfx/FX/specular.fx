// Models lit with a specular highlight: the colour texture (tex0) under the map's light, with the
// highlight of the material's specular colour and power towards the camera.
@parameter mat4 WorldMatrix
@parameter mat4 WorldViewProjectionMatrix
@parameter vec4 CameraPosition
@parameter vec4 LightDirection
@parameter vec4 LightColor
@parameter vec4 LightAmbient
@parameter vec4 Diffuse
@parameter vec4 Specular
@parameter float Power
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
varying vec3 vNormal;
varying vec3 vWorld;
@technique Specular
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
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(LightDirection.xyz);
    vec3 toEye = normalize(CameraPosition.xyz - vWorld);
    float lambert = max(dot(n, toLight), 0.0);
    float highlight = lambert > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), max(Power, 1.0)) : 0.0;
    vec4 base = texture(tex0, vTexCoord) * Diffuse;
    outColor = vec4(base.rgb * (LightAmbient.rgb + LightColor.rgb * lambert) + Specular.rgb * highlight, base.a);
}
@technique spec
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
    vec3 n = normalize(vNormal);
    vec3 toLight = -normalize(LightDirection.xyz);
    vec3 toEye = normalize(CameraPosition.xyz - vWorld);
    float lambert = max(dot(n, toLight), 0.0);
    float highlight = lambert > 0.0 ? pow(max(dot(n, normalize(toLight + toEye)), 0.0), max(Power, 1.0)) : 0.0;
    vec4 base = texture(tex0, vTexCoord) * Diffuse;
    outColor = vec4(base.rgb * (LightAmbient.rgb + LightColor.rgb * lambert) + Specular.rgb * highlight, base.a);
}
