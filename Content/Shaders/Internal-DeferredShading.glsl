#version 300 es
// The deferred lights: each pixel's world position from the camera depth
// (along its camera-space ray through the volume or the quad's corner
// points, which the loop hands over as normals), the
// G-buffer's albedo and normal, and the light's colour, direction and
// falloff (with SHADOWS_DEPTH its shadow map sampled at the pixel, four
// taps with SHADOWS_SOFT; with SHADOWS_SCREEN the collected shadows of a
// directional light), into the light buffer (exp2-encoded unless KESTU_HDR_ON). With
// FINAL_PASS the light buffer is decoded into the camera target (where the
// stencil marks an object).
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
    // Camera space with z forward.
    highp vec4 view = kestu_MatrixV * world;
    ray = mix(vec3(view.xy, -view.z), _glesNormal, _LightAsQuad);
}
#endif
#ifdef FRAGMENT
uniform highp sampler2D _CameraDepthTexture;
uniform lowp sampler2D _CameraGBufferTexture0;
uniform mediump sampler2D _CameraGBufferTexture2;
uniform highp sampler2D _LightBuffer;
uniform highp mat4 kestu_CameraToWorld;
uniform highp vec4 _ZBufferParams;
uniform highp vec4 _LightPos;
uniform mediump vec4 _LightDir;
uniform mediump vec4 _LightColor;
uniform highp mat4 kestu_WorldToLight;
#ifdef SHADOWS_SCREEN
uniform lowp sampler2D _ShadowMapTexture;
#endif
#ifdef SHADOWS_DEPTH
uniform highp sampler2DShadow _ShadowMapTexture;
uniform highp mat4 kestu_WorldToShadow0;
uniform mediump vec4 _LightShadowData;
uniform highp vec4 _ShadowOffsets0;
uniform highp vec4 _ShadowOffsets1;
uniform highp vec4 _ShadowOffsets2;
uniform highp vec4 _ShadowOffsets3;
#endif
in highp vec4 screenPos;
in highp vec3 ray;
layout(location = 0) out mediump vec4 fragColor;
void main()
{
    highp vec2 uv = screenPos.xy / screenPos.w;
#ifdef FINAL_PASS
    highp vec4 light = texture(_LightBuffer, uv);
    fragColor = vec4(-log2(max(light.rgb, vec3(1e-4))), 1.0);
#else
    highp float depth = texture(_CameraDepthTexture, uv).r;
    highp float eyeDepth = 1.0 / (_ZBufferParams.z * depth + _ZBufferParams.w);
    highp vec3 view = ray * (eyeDepth / ray.z);
    highp vec3 world = (kestu_CameraToWorld * vec4(view, 1.0)).xyz;
    mediump vec3 normal = normalize(texture(_CameraGBufferTexture2, uv).xyz * 2.0 - 1.0);
    lowp vec3 albedo = texture(_CameraGBufferTexture0, uv).rgb;
#ifdef DIRECTIONAL
    highp vec3 toLight = -_LightDir.xyz;
    mediump float falloff = 1.0;
#else
    highp vec3 toLight = _LightPos.xyz - world;
    highp float x = dot(toLight, toLight) * _LightPos.w;
    mediump float falloff = clamp(1.0 - x, 0.0, 1.0) / (1.0 + 25.0 * x);
    toLight = normalize(toLight);
#ifdef SPOT
    highp vec4 lightCoord = kestu_WorldToLight * vec4(world, 1.0);
    highp float edge = lightCoord.w > 0.0 ? 2.0 * length(lightCoord.xy / lightCoord.w - 0.5) : 2.0;
    falloff *= clamp((1.0 - edge) * 4.0, 0.0, 1.0);
#endif
#endif
#ifdef SHADOWS_SCREEN
    // The sun's shadows as the screen-space collection left them.
    falloff *= texture(_ShadowMapTexture, uv).r;
#endif
#ifdef SHADOWS_DEPTH
    highp vec4 shadowCoord = kestu_WorldToShadow0 * vec4(world, 1.0);
    highp vec3 coord = shadowCoord.xyz / shadowCoord.w;
#ifdef SHADOWS_SOFT
    mediump float unshadowed = 0.25 * (texture(_ShadowMapTexture, coord + _ShadowOffsets0.xyz) + texture(_ShadowMapTexture, coord + _ShadowOffsets1.xyz) +
                                       texture(_ShadowMapTexture, coord + _ShadowOffsets2.xyz) + texture(_ShadowMapTexture, coord + _ShadowOffsets3.xyz));
#else
    mediump float unshadowed = texture(_ShadowMapTexture, coord);
#endif
    falloff *= mix(_LightShadowData.x, 1.0, unshadowed);
#endif
    mediump vec3 lit = albedo * _LightColor.rgb * (max(0.0, dot(normal, toLight)) * falloff);
#ifdef KESTU_HDR_ON
    fragColor = vec4(lit, 0.0);
#else
    fragColor = vec4(exp2(-lit), 1.0);
#endif
#endif
}
#endif
