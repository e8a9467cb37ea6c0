// The sample sprite effect: one technique per button state, each drawing the sprite's frame of its texture
// tinted by the state.
@parameter mat4 WorldViewProjection
@parameter vec4 Colour
@parameter sampler2D BaseTexture
@common
varying vec2 vTexCoord;
@technique up
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vTexCoord = inTexCoord0; gl_Position = vec4(inPosition, 1.0) * WorldViewProjection; }
@fragment
void main() { vec4 t = texture(BaseTexture, vTexCoord); outColor = vec4(t.rgb * vec3(1.0, 1.0, 1.0), t.a) * Colour; }
@technique over
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vTexCoord = inTexCoord0; gl_Position = vec4(inPosition, 1.0) * WorldViewProjection; }
@fragment
void main() { vec4 t = texture(BaseTexture, vTexCoord); outColor = vec4(t.rgb * vec3(1.2, 1.2, 1.1), t.a) * Colour; }
@technique down
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vTexCoord = inTexCoord0; gl_Position = vec4(inPosition, 1.0) * WorldViewProjection; }
@fragment
void main() { vec4 t = texture(BaseTexture, vTexCoord); outColor = vec4(t.rgb * vec3(0.7, 0.7, 0.7), t.a) * Colour; }
@technique disable
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vTexCoord = inTexCoord0; gl_Position = vec4(inPosition, 1.0) * WorldViewProjection; }
@fragment
void main() { vec4 t = texture(BaseTexture, vTexCoord); outColor = vec4(t.rgb * vec3(0.5, 0.5, 0.5), t.a) * Colour; }
