// The map's rivers: strips of vertices lying on the terrain, faded at their ends.
@parameter mat4 ViewProjectionMatrix
@parameter vec3 vCamPos
@parameter vec3 vLightDir
@parameter sampler2D tex0
@common
varying vec4 vRiver;
@technique River
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vRiver = inTexCoord0; gl_Position = ViewProjectionMatrix * vec4(inPosition.xyz, 1.0); }
@fragment
void main() { outColor = vec4(0.15, 0.3, 0.5, 0.8 * clamp(vRiver.w, 0.0, 1.0)); }
