// The map's rivers: ribbons lying on the terrain, one layer after another. A vertex carries its position
// and side u, then its bank v (0 left, 1 right), its point's index along the river and the river's
// direction; the surface texture flows along the river, each layer the other way (vDirection), and the
// ribbon fades towards its banks.
@parameter mat4 ViewProjectionMatrix
@parameter vec3 vCamPos
@parameter vec3 vLightDir
@parameter float vTime
@parameter float vDirection
@parameter sampler2D tex0
@common
varying vec4 vRiver;
@technique River
@pass
@state ALPHABLENDENABLE 1
@state ZENABLE 1
@state ZWRITEENABLE 0
@state CULLMODE 1
@vertex
void main() {
    vRiver = inTexCoord0;
    // Lifted a little off the terrain it lies on.
    gl_Position = ViewProjectionMatrix * vec4(inPosition.x, inPosition.y + 0.15, inPosition.z, 1.0);
}
@fragment
void main() {
    float bank = vRiver.x;
    float flow = texture(tex0, vec2(vRiver.y * 0.25 + vDirection * vTime * 0.05, bank)).r;
    float edge = smoothstep(0.0, 0.3, bank) * smoothstep(1.0, 0.7, bank);
    vec3 colour = vec3(0.14, 0.34, 0.62) * (0.85 + 0.3 * flow);
    outColor = vec4(colour, 0.55 + 0.4 * edge);
}
