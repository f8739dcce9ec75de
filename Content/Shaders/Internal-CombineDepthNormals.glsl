#version 300 es
// The depth-normals texture from a deferred camera's depth and normals: the
// view-space normal stereographically packed into rg, the linear 0..1 depth
// into ba as two bytes.
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec4 _glesMultiTexCoord0;
uniform highp mat4 kestu_MatrixVP;
out highp vec2 uv;
void main()
{
    gl_Position = kestu_MatrixVP * vec4(_glesVertex.xyz, 1.0);
    uv = _glesMultiTexCoord0.xy;
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp vec4 _ZBufferParams;
uniform highp mat4 kestu_WorldToCamera;
in highp vec2 uv;
layout(location = 0) out lowp vec4 fragColor;
void main()
{
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float linear01 = 1.0 / (_ZBufferParams.x * depth + _ZBufferParams.y);
    mediump vec3 world = texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0;
    mediump vec3 n = normalize(mat3(kestu_WorldToCamera) * world);
    mediump vec2 packed = n.xy / (n.z + 1.0) / 1.7777 * 0.5 + 0.5;
    highp vec2 bytes = vec2(1.0, 255.0) * linear01;
    bytes = fract(bytes);
    bytes.x -= bytes.y / 255.0;
    fragColor = linear01 >= 1.0 ? vec4(0.5, 0.5, 1.0, 1.0) : vec4(packed, bytes);
}
#endif
