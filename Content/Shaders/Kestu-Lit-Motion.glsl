#version 300 es
// Per-object motion: this frame's clip position (without jitter) less last
// frame's, from the previous object matrix and view-projection, as half a
// screen-space offset in rg; none with _ForceNoMotion. With CAMERA_MOTION
// the camera's own motion of a full-screen quad at each pixel's depth.
#ifdef VERTEX
in highp vec4 _glesVertex;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixVP;
uniform highp mat4 _PreviousM;
uniform highp mat4 _PreviousVP;
uniform highp mat4 _NonJitteredVP;
uniform highp float _MotionVectorDepthBias;
out highp vec4 current;
out highp vec4 previous;
void main()
{
#ifdef CAMERA_MOTION
    gl_Position = kestu_MatrixVP * vec4(_glesVertex.xyz, 1.0);
    current = gl_Position;
    previous = gl_Position;
#else
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    gl_Position.z += _MotionVectorDepthBias * gl_Position.w;
    current = _NonJitteredVP * world;
    previous = _PreviousVP * (_PreviousM * vec4(_glesVertex.xyz, 1.0));
#endif
}
#endif
#ifdef FRAGMENT
uniform highp float _ForceNoMotion;
in highp vec4 current;
in highp vec4 previous;
layout(location = 0) out highp vec4 motion;
void main()
{
    highp vec2 now = current.xy / current.w;
    highp vec2 then = previous.xy / previous.w;
    motion = _ForceNoMotion > 0.5 ? vec4(0.0) : vec4((now - then) * 0.5, 0.0, 1.0);
}
#endif
