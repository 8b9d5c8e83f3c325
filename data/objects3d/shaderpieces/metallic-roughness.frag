//! Fragment stage of the generated physically based program. Shading runs in the camera's view
//! space, where the eye sits at the origin and the lights arrive; the environment cubes are read
//! along view-space directions.

// Light types: 0 directional, 2 spot, every other value a point light (the default type is 1).
struct Light
{
    vec3 direction;
    float range;
    vec3 color;
    float intensity;
    vec3 position;
    float innerConeCos;
    float outerConeCos;
    int type;
};

const int LightType_Directional = 0;
const int LightType_Spot = 2;

#ifdef USE_PUNCTUAL
uniform Light u_Lights[LIGHT_COUNT];
#endif

uniform vec3 u_GlobalAmbient;
uniform float u_F0;
uniform vec3 u_Camera;

#ifdef CALC_SHADOW
uniform mat4 camera_view_matrix_inv;
uniform mat4 light_view_matrix;
uniform mat4 light_projection_matrix;
uniform float u_shadow_clip;

// 1 where the light reaches the point, 0 in its shadow. The cube face holds the light's projected
// depth along the face's axis, which is the largest component of the light-to-point vector.
float getShadow(vec3 viewPosition)
{
    vec4 world = camera_view_matrix_inv * vec4(viewPosition, 1.0);
    vec3 fromLight = (light_view_matrix * world).xyz;
    vec3 a = abs(fromLight);
    float axisDistance = max(a.x, max(a.y, a.z));
    vec4 clip = light_projection_matrix * vec4(0.0, 0.0, -axisDistance, 1.0);
    float depth = clip.z / clip.w * 0.5 + 0.5;
    return texture(ShadowMap, vec4(fromLight, depth - u_shadow_clip));
}
#endif

out vec4 g_FinalColor;

#ifdef USE_PUNCTUAL
vec3 applyLight(Light light, MaterialInfo materialInfo, vec3 normal, vec3 view)
{
    if (light.type == LightType_Directional) {
        if (dot(light.direction, light.direction) <= 0.0) return vec3(0.0);
        vec3 pointToLight = -light.direction;
        return light.intensity * light.color * getPointShade(pointToLight, materialInfo, normal, view);
    }
    vec3 pointToLight = light.position - v_Position;
    float attenuation = getRangeAttenuation(light.range, length(pointToLight));
    if (light.type == LightType_Spot) {
        attenuation *= getSpotAttenuation(pointToLight, light.direction, light.outerConeCos, light.innerConeCos);
    }
    return attenuation * light.intensity * light.color * getPointShade(pointToLight, materialInfo, normal, view);
}
#endif

#ifdef USE_IBL_SAMPLERS
vec3 getIBLContribution(MaterialInfo materialInfo, vec3 n, vec3 v)
{
    float NdotV = clamp(dot(n, v), 0.0, 1.0);
    vec3 reflection = normalize(reflect(-v, n));
    vec2 brdfSamplePoint = clamp(vec2(NdotV, materialInfo.perceptualRoughness), vec2(0.0), vec2(1.0));
    vec2 brdf = texture(u_brdfLUT, brdfSamplePoint).rg;

    vec3 diffuseLight = texture(u_DiffuseEnvSampler, n).rgb;
#ifdef USE_TEX_LOD
    float lod = clamp(materialInfo.perceptualRoughness * float(u_MipCount - 1), 0.0, float(max(u_MipCount - 1, 0)));
    vec3 specularLight = sRGBToLinear(textureLod(u_SpecularEnvSampler, reflection, lod).rgb);
#else
    vec3 specularLight = sRGBToLinear(texture(u_SpecularEnvSampler, reflection).rgb);
#endif

    vec3 diffuseIBL = diffuseLight * materialInfo.diffuseColor;
    vec3 specularIBL = specularLight * (materialInfo.specularColor * brdf.x + brdf.y);
    return (diffuseIBL + specularIBL) * u_IBLColor.rgb * u_IBLColor.a;
}
#endif

void main()
{
#if defined(DRAW_MODE_GLOW)
    g_FinalColor = vec4(linearTosRGB(getEmissive()), 1.0);
#elif defined(DRAW_MODE_DEPTH_WRITE)
#ifdef ALPHAMODE_MASK
    if (getBaseColor().a < u_AlphaCutoff) discard;
#endif
    g_FinalColor = vec4(1.0);
#else
    vec4 baseColor = getBaseColor();
#ifdef ALPHAMODE_MASK
    if (baseColor.a < u_AlphaCutoff) discard;
    baseColor.a = 1.0;
#endif
#ifdef ALPHAMODE_OPAQUE
    baseColor.a = 1.0;
#endif

#ifdef MATERIAL_UNLIT
#ifdef DRAW_MODE_LIGHTING
    // The ambient pass drew the unlit colour already; a light adds nothing to it.
    discard;
#endif
    vec3 unlitColor = baseColor.rgb;
#ifdef PASS_EMISSION
    unlitColor += getEmissive();
#endif
    g_FinalColor = vec4(linearTosRGB(unlitColor), baseColor.a);
#else
    vec2 roughnessMetallic = getRoughnessMetallic();
    float perceptualRoughness = roughnessMetallic.x;
    float metallic = roughnessMetallic.y;

    vec3 f0 = vec3(u_F0);
    MaterialInfo materialInfo;
    materialInfo.perceptualRoughness = perceptualRoughness;
    materialInfo.alphaRoughness = perceptualRoughness * perceptualRoughness;
    materialInfo.diffuseColor = baseColor.rgb * (vec3(1.0) - f0) * (1.0 - metallic);
    materialInfo.specularColor = mix(f0, baseColor.rgb, metallic);
    float reflectance = max(max(materialInfo.specularColor.r, materialInfo.specularColor.g),
                            materialInfo.specularColor.b);
    materialInfo.reflectance0 = materialInfo.specularColor;
    materialInfo.reflectance90 = vec3(clamp(reflectance * 50.0, 0.0, 1.0));

    vec3 normal = getNormal();
    vec3 view = normalize(-v_Position);
    vec3 lightColor = vec3(0.0);
#ifdef USE_PUNCTUAL
    for (int i = 0; i < LIGHT_COUNT; ++i) {
#ifdef CALC_SHADOW
        lightColor += applyLight(u_Lights[i], materialInfo, normal, view) * getShadow(v_Position);
#else
        lightColor += applyLight(u_Lights[i], materialInfo, normal, view);
#endif
    }
#endif

    vec3 ambientColor = u_GlobalAmbient * materialInfo.diffuseColor;
#ifdef USE_IBL_SAMPLERS
    ambientColor += getIBLContribution(materialInfo, normal, view);
#endif

    float ao = getOcclusion();
#ifdef PASS_EMISSION
    vec3 emissive = getEmissive();
#else
    vec3 emissive = vec3(0.0);
#endif
    vec3 unlitByLights = ambientColor * ao + emissive;
    vec3 color = unlitByLights + lightColor * ao;

#ifdef DRAW_MODE_LIGHTING
    // The ambient pass wrote the tone-mapped picture without the lights, and this pass is added on
    // top of it. The curve is not additive, so the pass adds what its light changes in the mapped
    // picture: with one light the sum is the unshadowed picture exactly.
    g_FinalColor = vec4(toneMap(color) - toneMap(unlitByLights), baseColor.a);
#else
    g_FinalColor = vec4(toneMap(color), baseColor.a);
#endif

#ifdef DEBUG_OUTPUT
#if defined(DEBUG_BASECOLOR)
    g_FinalColor.rgb = linearTosRGB(baseColor.rgb);
#elif defined(DEBUG_NORMAL)
    g_FinalColor.rgb = normal * 0.5 + vec3(0.5);
#elif defined(DEBUG_METALLIC)
    g_FinalColor.rgb = vec3(metallic);
#elif defined(DEBUG_ROUGHNESS)
    g_FinalColor.rgb = vec3(perceptualRoughness);
#elif defined(DEBUG_EMISSIVE)
    g_FinalColor.rgb = linearTosRGB(emissive);
#elif defined(DEBUG_OCCLUSION)
    g_FinalColor.rgb = vec3(ao);
#elif defined(DEBUG_F0)
    g_FinalColor.rgb = f0;
#elif defined(DEBUG_ALPHA)
    g_FinalColor.rgb = vec3(baseColor.a);
#endif
    g_FinalColor.a = 1.0;
#ifdef DRAW_MODE_LIGHTING
    // The ambient pass wrote the debug picture; adding it again would wash it out.
    g_FinalColor.rgb = vec3(0.0);
#endif
#endif
#endif
#endif
}
