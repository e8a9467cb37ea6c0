// The scrolling sprite effect: the texture shifted along the first texture coordinate by CurrentState
// (the sampler wraps); without a texture (tec0) a plain grey strip.
@parameter mat4 WorldViewProjectionMatrix
@parameter float CurrentState
@parameter sampler2D tex0
@technique tec0
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
void main() { gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0); }
@fragment
void main() { outColor = vec4(0.5, 0.5, 0.5, 1.0); }
@technique ScrollTech
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    gl_Position = WorldViewProjectionMatrix * vec4(inPosition.xyz, 1.0);
    uv = vec2(inTexCoord0.x + CurrentState, inTexCoord0.y);
}
@fragment
in vec2 uv;
void main() { outColor = texture(tex0, uv); }
