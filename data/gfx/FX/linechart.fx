// The line chart effect: the shared segment buffer holds 40 segments of six vertices
// (point index, direction to the segment's other end, side of the line, 0). Each vertex is placed at its
// data point (x from the index, y from the point's height over the chart), pushed half a line width to
// its side across the segment, and coloured by its point.
@parameter mat4 InverseView
@parameter vec4 vColorHeight 41
@parameter vec4 vScreenPosWidthHeight
@parameter vec4 vHalfLineWidthScale
@technique linechart
@pass
@state ALPHABLENDENABLE 1
@state SRCBLEND 5
@state DESTBLEND 6
@vertex
out vec4 colour;
vec2 PointAt(int index) {
    float height = vColorHeight[index].w;
    return vec2(vScreenPosWidthHeight.x + float(index) * vHalfLineWidthScale.y,
                vScreenPosWidthHeight.y + vScreenPosWidthHeight.w * (1.0 - height));
}
void main() {
    int index = int(inPosition.x);
    int other = index + int(inPosition.y);
    vec2 here = PointAt(index);
    vec2 there = PointAt(other);
    vec2 along = there - here;
    float length = max(length(along), 0.0001);
    vec2 across = vec2(-along.y, along.x) / length;
    vec2 pixel = here + across * inPosition.z * vHalfLineWidthScale.x;
    gl_Position = InverseView * vec4(pixel, 0.0, 1.0);
    colour = vec4(vColorHeight[index].rgb, 1.0);
}
@fragment
in vec4 colour;
void main() { outColor = colour; }
