// The strait bands: flat strips across the water, the texture repeated along the band.
@parameter mat4 ViewProjectionMatrix
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
@technique strait
@pass
@state ALPHABLENDENABLE 1
@state ZENABLE 0
@vertex
void main() { vTexCoord = inPosition.zw; gl_Position = vec4(inPosition.x, 19.5, inPosition.y, 1.0) * ViewProjectionMatrix; }
@fragment
void main() { outColor = texture(tex0, vTexCoord); }
