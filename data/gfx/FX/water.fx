// The water primitive: its texture (tex0) rippled by the ocean bump texture (tex1) on the second
// coordinate set.
@parameter mat4 WorldViewProjectionMatrix
@parameter sampler2D tex0
@parameter sampler2D tex1
@common
varying vec2 vTexCoord;
varying vec2 vBumpCoord;
@technique Water
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() {
    vTexCoord = inTexCoord0.xy;
    vBumpCoord = inTexCoord1.xy;
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
}
@fragment
void main() {
    vec2 ripple = (texture(tex1, vBumpCoord).xy - 0.5) * 0.05;
    outColor = texture(tex0, vTexCoord + ripple);
}
