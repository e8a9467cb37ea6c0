// The billboard effect: the quad turned to face the camera (WorldMatrix), scaled by vScale and
// vMultiplier, mirrored by vFlip, showing the frame at vXOffset of its texture.
@parameter mat4 ViewProjectionMatrix
@parameter mat4 WorldMatrix
@parameter sampler2D tex0
@parameter float vXOffset
@parameter float vScale
@parameter float vFlip
@parameter float vMultiplier
@technique standard
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec2 uv;
void main() {
    vec4 local = vec4(inPosition.x * vFlip * vScale * vMultiplier, inPosition.y * vScale * vMultiplier, 0.0, 1.0);
    gl_Position = ViewProjectionMatrix * (WorldMatrix * local);
    uv = vec2(inTexCoord0.x + vXOffset, inTexCoord0.y);
}
@fragment
in vec2 uv;
void main() { outColor = texture(tex0, uv); }
