//! Fragment globals of the generated physically based program: colour space and tone mapping.

const float GAMMA = 2.2;
const float INV_GAMMA = 1.0 / GAMMA;

uniform float u_Exposure;

vec3 linearTosRGB(vec3 color)
{
    return pow(max(color, vec3(0.0)), vec3(INV_GAMMA));
}

vec3 sRGBToLinear(vec3 color)
{
    return pow(color, vec3(GAMMA));
}

vec4 sRGBToLinear(vec4 color)
{
    return vec4(sRGBToLinear(color.rgb), color.a);
}

// The filmic curve fitted to ACES by Krzysztof Narkowicz: bright light rolls off instead of clipping.
vec3 toneMapACES(vec3 color)
{
    const float A = 2.51;
    const float B = 0.03;
    const float C = 2.43;
    const float D = 0.59;
    const float E = 0.14;
    return clamp((color * (A * color + B)) / (color * (C * color + D) + E), 0.0, 1.0);
}

vec3 toneMap(vec3 color)
{
    return linearTosRGB(toneMapACES(color * u_Exposure));
}
