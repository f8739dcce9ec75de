#version 300 es
// Per-object motion: this frame's clip position (without jitter) less last
// frame's, from the previous object matrix and view-projection, as half a
// screen-space offset in rg; none with _ForceNoMotion. With CAMERA_MOTION
// the camera's own motion: a full-screen quad whose pixels are taken back
// to the world at their depth in the camera depth texture and projected
// with last frame's view-projection.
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
#ifdef CAMERA_MOTION
// Last frame's clip position is linear in this frame's normalised device
// position: the quad interpolates its x and y part, the depth part is one
// column for the whole screen.
flat out highp vec4 previousPerDepth;
#endif
void main()
{
#ifdef CAMERA_MOTION
    gl_Position = kestu_MatrixVP * vec4(_glesVertex.xyz, 1.0);
    highp vec2 screen = gl_Position.xy / gl_Position.w;
    highp mat4 toPrevious = _PreviousVP * inverse(_NonJitteredVP);
    current = vec4(screen, 0.0, 1.0);
    previous = toPrevious * vec4(screen, 0.0, 1.0);
    previousPerDepth = toPrevious[2];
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
#ifdef CAMERA_MOTION
uniform highp sampler2D _CameraDepthTexture;
flat in highp vec4 previousPerDepth;
void main()
{
    highp float depth = texture(_CameraDepthTexture, current.xy * 0.5 + 0.5).r;
    highp vec4 then = previous + previousPerDepth * (depth * 2.0 - 1.0);
    motion = vec4((current.xy - then.xy / then.w) * 0.5, 0.0, 1.0);
}
#else
void main()
{
    highp vec2 now = current.xy / current.w;
    highp vec2 then = previous.xy / previous.w;
    motion = _ForceNoMotion > 0.5 ? vec4(0.0) : vec4((now - then) * 0.5, 0.0, 1.0);
}
#endif
#endif
