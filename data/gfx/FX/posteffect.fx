// The map's post-processing: the frame copied into tex0 is drawn back over the screen by one
// full-screen triangle (clip-space x and y in the vertex), optionally with a bloom made at half size.
// OpenGL samples texel centres at pixel centres: the half-pixel offsets only size the blur's steps.
// The bloom's blur is a 5 x 5 box of taps two half-size texels apart, done as its two one-dimensional
// halves: the half-size image of the bright parts is blurred across as it is made, then down. Every tap
// lands on a texel centre of the half size, so the two halves give the box's average.
@parameter vec3 vHalfPixelOffset_Axis
@parameter vec2 vHalfPixelOffsetBloom
@parameter sampler2D tex0
@parameter sampler2D tex1
@common
varying vec2 vUV;
@technique Downsample
@pass
@state ZENABLE 0
@state ALPHABLENDENABLE 0
@state CULLMODE 1
@vertex
void main() { vUV = inPosition.xy * 0.5 + 0.5; gl_Position = vec4(inPosition.xy, 0.0, 1.0); }
@fragment
// The bright part of the frame at a point of the half size.
vec3 BrightPart(vec2 uv) {
    vec3 c = texture(tex0, uv).rgb;
    float bright = max(max(c.r, c.g), c.b);
    return c * smoothstep(0.3, 0.9, bright);
}
void main() {
    float step = vHalfPixelOffsetBloom.x * 4.0;
    vec3 sum = vec3(0.0);
    for (int i = -2; i <= 2; ++i) sum += BrightPart(vUV + vec2(float(i) * step, 0.0));
    outColor = vec4(sum / 5.0, 1.0);
}
@technique Bloom
@pass
@state ZENABLE 0
@state ALPHABLENDENABLE 0
@state CULLMODE 1
@vertex
void main() { vUV = inPosition.xy * 0.5 + 0.5; gl_Position = vec4(inPosition.xy, 0.0, 1.0); }
@fragment
void main() {
    float step = vHalfPixelOffsetBloom.y * 4.0;
    vec3 sum = vec3(0.0);
    for (int j = -2; j <= 2; ++j) sum += texture(tex0, vUV + vec2(0.0, float(j) * step)).rgb;
    outColor = vec4(sum / 5.0, 1.0);
}
@technique RestoreScene
@pass
@state ZENABLE 0
@state ALPHABLENDENABLE 0
@state CULLMODE 1
@vertex
void main() { vUV = inPosition.xy * 0.5 + 0.5; gl_Position = vec4(inPosition.xy, 0.0, 1.0); }
@fragment
void main() { outColor = vec4(texture(tex0, vUV).rgb, 1.0); }
@technique RestoreSceneBloom
@pass
@state ZENABLE 0
@state ALPHABLENDENABLE 0
@state CULLMODE 1
@vertex
void main() { vUV = inPosition.xy * 0.5 + 0.5; gl_Position = vec4(inPosition.xy, 0.0, 1.0); }
@fragment
void main() { outColor = vec4(texture(tex0, vUV).rgb + texture(tex1, vUV).rgb * 0.6, 1.0); }
