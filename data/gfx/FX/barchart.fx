// The bar chart effect: the shared bar buffer holds 20 bars over the unit square (x across, y up, the
// bar index in the first texture coordinate). The chart stretches it to (width x 20 / bars) so its bars
// fill the width; each bar rises from the chart's bottom edge to its height and takes its colour.
@parameter mat4 InverseView
@parameter vec4 vColorBarheight 20
@parameter vec4 vScreenPosWidthHeight
@technique barchart
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec4 colour;
void main() {
    int bar = int(inTexCoord0.x);
    float height = clamp(vColorBarheight[bar].w, 0.0, 1.0);
    vec2 pixel = vec2(vScreenPosWidthHeight.x + inPosition.x * vScreenPosWidthHeight.z,
                      vScreenPosWidthHeight.y + vScreenPosWidthHeight.w * (1.0 - inPosition.y * height));
    gl_Position = InverseView * vec4(pixel, 0.0, 1.0);
    colour = vec4(vColorBarheight[bar].rgb, 1.0);
}
@fragment
in vec4 colour;
void main() { outColor = colour; }
