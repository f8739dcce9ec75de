#version 300 es
// The lit shader's shadow caster: depth only, the vertex pushed back along
// the light by the depth bias and in along its normal by the normal bias
// (kestu_LightShadowBias x and z), so lit surfaces do not shadow themselves.
#ifdef VERTEX
in highp vec4 _glesVertex;
in mediump vec3 _glesNormal;
uniform highp mat4 kestu_ObjectToWorld;
uniform highp mat4 kestu_WorldToObject;
uniform highp mat4 kestu_MatrixVP;
uniform highp vec4 _WorldSpaceLightPos0;
uniform highp vec4 kestu_LightShadowBias;
void main()
{
    highp vec4 world = kestu_ObjectToWorld * vec4(_glesVertex.xyz, 1.0);
    if (kestu_LightShadowBias.z != 0.0)
    {
        highp vec3 normal = normalize((vec4(_glesNormal, 0.0) * kestu_WorldToObject).xyz);
        highp vec3 toLight = normalize(_WorldSpaceLightPos0.xyz - world.xyz * _WorldSpaceLightPos0.w);
        highp float cosine = dot(normal, toLight);
        highp float sine = sqrt(max(0.0, 1.0 - cosine * cosine));
        world.xyz -= normal * (kestu_LightShadowBias.z * sine);
    }
    highp vec4 clip = kestu_MatrixVP * world;
    clip.z += kestu_LightShadowBias.x * clip.w;
    gl_Position = clip;
}
#endif
#ifdef FRAGMENT
void main()
{
}
#endif
