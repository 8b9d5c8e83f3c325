#version 330 core
// The environment as a rough surface mirrors it: GGX importance sampling around the normal, with
// view and reflection taken along the normal. The samples come made for the level (direction
// around +Z with its weight in z, source level in w); here they are only turned to the normal.
in vec3 localPosition;

uniform samplerCube environmentMap;
uniform float gamma;
uniform int sampleCount;
// As many as kMaxPrefilterSamples.
uniform vec4 samples[64];

out vec4 FragColor;

vec3 Source(vec3 direction, float lod)
{
	return pow(textureLod(environmentMap, direction, lod).rgb, vec3(gamma));
}

void main()
{
	vec3 normal = normalize(localPosition);
	vec3 up = abs(normal.z) < 0.999 ? vec3(0.0, 0.0, 1.0) : vec3(1.0, 0.0, 0.0);
	vec3 tangent = normalize(cross(up, normal));
	vec3 bitangent = cross(normal, tangent);

	vec3 sum = vec3(0.0);
	float weight = 0.0;
	for (int i = 0; i < sampleCount; ++i) {
		vec4 s = samples[i];
		vec3 light = tangent * s.x + bitangent * s.y + normal * s.z;
		sum += Source(light, s.w) * s.z;
		weight += s.z;
	}
	FragColor = vec4(sum / weight, 1.0);
}
