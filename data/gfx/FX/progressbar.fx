// The progress bar effect: the bar's quad, its first texture coordinate running along the bar's growth.
// Below CurrentState the first colour (tec0) or the first texture (ColorProgress) is shown, above it the
// second.
@parameter mat4 WorldViewProjectionMatrix
@parameter float CurrentState
@parameter vec4 vFirstColor
@parameter vec4 vSecondColor
@parameter sampler2D tex0
@parameter sampler2D tex1
@technique tec0
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() { outColor = uv.x < CurrentState ? vFirstColor : vSecondColor; }
@technique ColorProgress
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = inTexCoord0.xy;
}
@fragment
in vec2 uv;
void main() { outColor = uv.x < CurrentState ? texture(tex0, uv) * vFirstColor : texture(tex1, uv) * vSecondColor; }
