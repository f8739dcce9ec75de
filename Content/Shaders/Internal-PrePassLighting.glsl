#version 300 es
// The light pre-pass lights: the Internal-DeferredShading light without an
// albedo (the final pass multiplies it in), from the normals target.
#ifdef VERTEX
in highp vec4 _glesVertex;
in highp vec3 _glesNormal;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_MatrixV;
uniform highp mat4 kestu_MatrixVP;
uniform highp float _LightAsQuad;
out highp vec4 screenPos;
out highp vec3 ray;
void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    gl_Position = kestu_MatrixVP * world;
    screenPos = vec4((gl_Position.xy + gl_Position.w) * 0.5, gl_Position.zw);
    highp vec4 view = kestu_MatrixV * world;
    ray = mix(vec3(view.xy, -view.z), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform mediump sampler2D _CameraNormalsTexture;
uniform highp mat4 kestu_CameraToWorld;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LightPos;
uniform mediump vec4 _LightDir;
uniform mediump vec4 _LightColor;
in highp vec4 screenPos;
in highp vec3 ray;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = screenPos.xy / screenPos.w;
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 world = (kestu_CameraToWorld * vec4(ray * (eyeDepth / ray.z), 1.0)).xyz;
    mediump vec3 normal = normalize(texture(_CameraNormalsTexture, uv).xyz * 2.0 - 1.0);
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    mediump float falloff = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float x = dot(toLight, toLight) * _LightPos.w;
    mediump float falloff = clamp(1.0 - x, 0.0, 1.0) / (1.0 + 25.0 * x);
    toLight = normalize(toLight);
#endif
    mediump vec3 lit = _LightColor.rgb * (max(0.0, dot(normal, toLight)) * falloff);
#ifdef HDR_PASS
    fragColor = vec4(lit, 0.0);
#else
    fragColor = vec4(exp2(-lit), 1.0);
#endif
}
#endif
