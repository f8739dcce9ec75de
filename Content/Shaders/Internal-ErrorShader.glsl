#version 300 es
// What draws in place of a shader that cannot run: solid magenta.
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
void main()
{
    gl_Position = kestu_MatrixVP * (kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0));
}
#endif
#ifdef FRAGMENT
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    fragColor = vec4(1.0, 0.0, 1.0, 1.0);
}
#endif
