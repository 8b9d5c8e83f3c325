//! Vertex globals of the generated physically based program: morph targets.
//! Attributes from location 16 up exist only inside their feature: drivers may offer no more
//! than 16 attribute slots, and a program that declares none of them must still link there.

#ifdef USE_MORPHING
#if WEIGHT_COUNT > 0
uniform float u_morphWeights[WEIGHT_COUNT];

float getMorphWeight(int i)
{
    return i < WEIGHT_COUNT ? u_morphWeights[i] : 0.0;
}
#else
float getMorphWeight(int i)
{
    return 0.0;
}
#endif

#ifdef HAS_TARGET_POSITION0
layout(location = {VertexAttribTargetPosition0}) in vec3 a_Target_Position0;
#endif
#ifdef HAS_TARGET_POSITION1
layout(location = {VertexAttribTargetPosition1}) in vec3 a_Target_Position1;
#endif
#ifdef HAS_TARGET_POSITION2
layout(location = {VertexAttribTargetPosition2}) in vec3 a_Target_Position2;
#endif
#ifdef HAS_TARGET_POSITION3
layout(location = {VertexAttribTargetPosition3}) in vec3 a_Target_Position3;
#endif
#ifdef HAS_TARGET_NORMAL0
layout(location = {VertexAttribTargetNormal0}) in vec3 a_Target_Normal0;
#endif
#ifdef HAS_TARGET_NORMAL1
layout(location = {VertexAttribTargetNormal1}) in vec3 a_Target_Normal1;
#endif
#ifdef HAS_TARGET_NORMAL2
layout(location = {VertexAttribTargetNormal2}) in vec3 a_Target_Normal2;
#endif
#ifdef HAS_TARGET_NORMAL3
layout(location = {VertexAttribTargetNormal3}) in vec3 a_Target_Normal3;
#endif
#ifdef HAS_TARGET_TANGENT0
layout(location = {VertexAttribTargetTangent0}) in vec3 a_Target_Tangent0;
#endif
#ifdef HAS_TARGET_TANGENT1
layout(location = {VertexAttribTargetTangent1}) in vec3 a_Target_Tangent1;
#endif
#ifdef HAS_TARGET_TANGENT2
layout(location = {VertexAttribTargetTangent2}) in vec3 a_Target_Tangent2;
#endif
#ifdef HAS_TARGET_TANGENT3
layout(location = {VertexAttribTargetTangent3}) in vec3 a_Target_Tangent3;
#endif
#endif

// The weighted sum of the targets' offsets; zero without morphing.
vec3 getTargetPosition()
{
    vec3 offset = vec3(0.0);
#ifdef USE_MORPHING
#ifdef HAS_TARGET_POSITION0
    offset += getMorphWeight(0) * a_Target_Position0;
#endif
#ifdef HAS_TARGET_POSITION1
    offset += getMorphWeight(1) * a_Target_Position1;
#endif
#ifdef HAS_TARGET_POSITION2
    offset += getMorphWeight(2) * a_Target_Position2;
#endif
#ifdef HAS_TARGET_POSITION3
    offset += getMorphWeight(3) * a_Target_Position3;
#endif
#endif
    return offset;
}

vec3 getTargetNormal()
{
    vec3 offset = vec3(0.0);
#ifdef USE_MORPHING
#ifdef HAS_TARGET_NORMAL0
    offset += getMorphWeight(0) * a_Target_Normal0;
#endif
#ifdef HAS_TARGET_NORMAL1
    offset += getMorphWeight(1) * a_Target_Normal1;
#endif
#ifdef HAS_TARGET_NORMAL2
    offset += getMorphWeight(2) * a_Target_Normal2;
#endif
#ifdef HAS_TARGET_NORMAL3
    offset += getMorphWeight(3) * a_Target_Normal3;
#endif
#endif
    return offset;
}

vec3 getTargetTangent()
{
    vec3 offset = vec3(0.0);
#ifdef USE_MORPHING
#ifdef HAS_TARGET_TANGENT0
    offset += getMorphWeight(0) * a_Target_Tangent0;
#endif
#ifdef HAS_TARGET_TANGENT1
    offset += getMorphWeight(1) * a_Target_Tangent1;
#endif
#ifdef HAS_TARGET_TANGENT2
    offset += getMorphWeight(2) * a_Target_Tangent2;
#endif
#ifdef HAS_TARGET_TANGENT3
    offset += getMorphWeight(3) * a_Target_Tangent3;
#endif
#endif
    return offset;
}
