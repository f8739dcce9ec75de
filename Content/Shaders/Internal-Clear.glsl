#version 300 es
// A quad in the vertex colour, for clears the device cannot do itself (a
// viewport smaller than the target). The pass picks what is written.
#ifdef VERTEX
in highp vec4 _glesVertex;
in lowp vec4 _glesColor;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
out lowp vec4 xlv_COLOR;
void main()
{
    xlv_COLOR = _glesColor;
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
