#version 300 es
// Flat colour, unlit: _Color everywhere.
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
uniform lowp vec4 _Color;
out lowp vec4 xlv_COLOR;
void main()
{
    xlv_COLOR = _Color;
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
in lowp vec4 xlv_COLOR;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    fragColor = xlv_COLOR;
}
#endif
