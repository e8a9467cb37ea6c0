// The strait bands: flat strips across the water, the texture repeated along the band, drawn over the
// terrain without a depth test. Positions are transformed as matrix * vector (see mrdmap.fx).
@parameter mat4 ViewProjectionMatrix
@parameter sampler2D tex0
@common
varying vec2 vTexCoord;
@technique strait
@pass
@state ALPHABLENDENABLE 1
@state ZENABLE 0
@vertex
void main() { vTexCoord = inPosition.zw; gl_Position = ViewProjectionMatrix * vec4(inPosition.x, 19.5, inPosition.y, 1.0); }
@fragment
void main() { outColor = texture(tex0, vTexCoord); }
