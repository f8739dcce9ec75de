#version 300 es
// A quad in the vertex colour, for clears the device cannot do itself (a
// viewport smaller than the target). The pass picks what is written. With
// MATERIAL_COLOR, flat unlit geometry in the material's _Color instead.
#ifdef VERTEX
in highp vec4 _glesVertex;
#ifdef MATERIAL_COLOR
uniform lowp vec4 _Color;
#else
in lowp vec4 _glesColor;
#endif
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
out lowp vec4 xlv_COLOR;
void main()
{
#ifdef MATERIAL_COLOR
    xlv_COLOR = _Color;
#else
    xlv_COLOR = _glesColor;
#endif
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
