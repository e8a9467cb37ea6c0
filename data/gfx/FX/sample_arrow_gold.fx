// A sample arrow effect: the body texture tinted gold.
@parameter mat4 WorldViewProjection
@parameter sampler2D BodyTexture
@common
varying vec2 vTexCoord;
@technique ArrowEffect
@pass
@state ALPHABLENDENABLE 1
@vertex
void main() { vTexCoord = inTexCoord0; gl_Position = vec4(inPosition, 1.0) * WorldViewProjection; }
@fragment
void main() { vec4 t = texture(BodyTexture, vTexCoord); outColor = vec4(t.rgb * vec3(1.0, 0.85, 0.3), t.a); }
