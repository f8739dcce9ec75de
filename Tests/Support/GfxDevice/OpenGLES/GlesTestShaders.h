#pragma once

// A GLSL program of the engine's form for OpenGL ES 3.0 frames: positions
// moved by the built-in world and view-projection matrices, every fragment
// the "_Color" value.
inline constexpr const char* kGlesWorldViewProjectionColorProgram = R"(#version 300 es
#ifdef VERTEX
in vec4 in_POSITION0;
uniform vec4 hlslcc_mtx4x4kestu_ObjectToWorld[4];
uniform vec4 hlslcc_mtx4x4kestu_MatrixVP[4];
void main()
{
    vec4 world = hlslcc_mtx4x4kestu_ObjectToWorld[0] * in_POSITION0.x + hlslcc_mtx4x4kestu_ObjectToWorld[1] * in_POSITION0.y +
                 hlslcc_mtx4x4kestu_ObjectToWorld[2] * in_POSITION0.z + hlslcc_mtx4x4kestu_ObjectToWorld[3] * in_POSITION0.w;
    gl_Position = hlslcc_mtx4x4kestu_MatrixVP[0] * world.x + hlslcc_mtx4x4kestu_MatrixVP[1] * world.y +
                  hlslcc_mtx4x4kestu_MatrixVP[2] * world.z + hlslcc_mtx4x4kestu_MatrixVP[3] * world.w;
}
#endif
#ifdef FRAGMENT
uniform mediump vec4 _Color;
out mediump vec4 fragColor;
void main()
{
    fragColor = _Color;
}
#endif
)";
