#version 330 core
// The prefilter as it first was, kept as the reference the engine's faster one is measured against:
// 64 GGX samples per texel, each made in the shader. Roughness 0 returns the source texel.
in vec3 localPosition;

uniform samplerCube environmentMap;
uniform float roughness;
uniform float gamma;

out vec4 FragColor;

const float PI = 3.14159265359;
// Enough for a smooth result while staying cheap on a software rasteriser.
const uint SAMPLE_COUNT = 64u;

float RadicalInverseVdC(uint bits)
{
	bits = (bits << 16u) | (bits >> 16u);
	bits = ((bits & 0x55555555u) << 1u) | ((bits & 0xAAAAAAAAu) >> 1u);
	bits = ((bits & 0x33333333u) << 2u) | ((bits & 0xCCCCCCCCu) >> 2u);
	bits = ((bits & 0x0F0F0F0Fu) << 4u) | ((bits & 0xF0F0F0F0u) >> 4u);
	bits = ((bits & 0x00FF00FFu) << 8u) | ((bits & 0xFF00FF00u) >> 8u);
	return float(bits) * 2.3283064365386963e-10;
}

vec2 Hammersley(uint i, uint count)
{
	return vec2(float(i) / float(count), RadicalInverseVdC(i));
}

vec3 ImportanceSampleGGX(vec2 xi, vec3 normal, float a)
{
	float phi = 2.0 * PI * xi.x;
	float cosTheta = sqrt((1.0 - xi.y) / (1.0 + (a * a - 1.0) * xi.y));
	float sinTheta = sqrt(1.0 - cosTheta * cosTheta);
	vec3 halfway = vec3(cos(phi) * sinTheta, sin(phi) * sinTheta, cosTheta);

	vec3 up = abs(normal.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
	vec3 tangent = normalize(cross(up, normal));
	vec3 bitangent = cross(normal, tangent);
	return normalize(tangent * halfway.x + bitangent * halfway.y + normal * halfway.z);
}

float DistributionGGX(float nDotH, float a)
{
	float a2 = a * a;
	float denominator = nDotH * nDotH * (a2 - 1.0) + 1.0;
	return a2 / (PI * denominator * denominator);
}

vec3 Source(vec3 direction, float lod)
{
	return pow(textureLod(environmentMap, direction, lod).rgb, vec3(gamma));
}

void main()
{
	vec3 normal = normalize(localPosition);
	if (roughness <= 0.0) {
		FragColor = vec4(Source(normal, 0.0), 1.0);
		return;
	}

	float a = roughness * roughness;
	// Each sample reads the source level whose texels cover about the sample's solid angle, which
	// keeps few samples from turning into bright speckles.
	float sourceSize = float(textureSize(environmentMap, 0).x);
	float texelSolidAngle = 4.0 * PI / (6.0 * sourceSize * sourceSize);

	vec3 sum = vec3(0.0);
	float weight = 0.0;
	for (uint i = 0u; i < SAMPLE_COUNT; ++i) {
		vec3 halfway = ImportanceSampleGGX(Hammersley(i, SAMPLE_COUNT), normal, a);
		vec3 light = normalize(2.0 * dot(normal, halfway) * halfway - normal);
		float nDotL = dot(normal, light);
		if (nDotL > 0.0) {
			float nDotH = max(dot(normal, halfway), 0.0);
			float pdf = DistributionGGX(nDotH, a) * 0.25 + 0.0001;
			float sampleSolidAngle = 1.0 / (float(SAMPLE_COUNT) * pdf + 0.0001);
			float lod = 0.5 * log2(sampleSolidAngle / texelSolidAngle);
			sum += Source(light, max(lod, 0.0)) * nDotL;
			weight += nDotL;
		}
	}
	FragColor = vec4(sum / weight, 1.0);
}
