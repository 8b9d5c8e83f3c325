#version 430
// The weather map, tiling: r the cloud coverage, g the cloud type (0 flat layers, 1 towering
// heaps), b unused, a 1.
layout (local_size_x = 8, local_size_y = 8) in;
layout (rgba32f, binding = 0) uniform writeonly image2D outWeatherTex;

uniform vec3 seed;
uniform float perlinFrequency;

uvec2 pcg2d(uvec2 v)
{
	v = v * 1664525u + 1013904223u;
	v.x += v.y * 1664525u; v.y += v.x * 1664525u;
	v ^= v >> 16u;
	v.x += v.y * 1664525u; v.y += v.x * 1664525u;
	v ^= v >> 16u;
	return v;
}

vec2 gradient(ivec2 cell, int period, uint salt)
{
	uvec2 c = uvec2((cell + period) % period) + uvec2(salt) + uvec2(ivec2(seed.xy * 1000.0) & 0xFFFF);
	float angle = float(pcg2d(c).x >> 8u) * (6.2831853 / 16777216.0);
	return vec2(cos(angle), sin(angle));
}

float perlin(vec2 p, int cells, uint salt)
{
	vec2 q = p * float(cells);
	ivec2 i = ivec2(floor(q));
	vec2 f = q - vec2(i);
	vec2 u = f * f * f * (f * (f * 6.0 - 15.0) + 10.0);
	float a = dot(gradient(i, cells, salt), f);
	float b = dot(gradient(i + ivec2(1, 0), cells, salt), f - vec2(1, 0));
	float c = dot(gradient(i + ivec2(0, 1), cells, salt), f - vec2(0, 1));
	float d = dot(gradient(i + ivec2(1, 1), cells, salt), f - vec2(1, 1));
	return mix(mix(a, b, u.x), mix(c, d, u.x), u.y) * 1.4;
}

float fbm(vec2 p, int cells, uint salt)
{
	float sum = 0.0;
	float amplitude = 0.5;
	for (int octave = 0; octave < 5; ++octave) {
		sum += perlin(p, cells << octave, salt + uint(octave) * 101u) * amplitude;
		amplitude *= 0.5;
	}
	return sum;
}

void main()
{
	ivec2 texel = ivec2(gl_GlobalInvocationID.xy);
	vec2 p = (vec2(texel) + 0.5) / vec2(imageSize(outWeatherTex));
	// Whole cells keep the map tiling whatever the frequency.
	int cells = max(1, int(round(perlinFrequency * 8.0)));
	float coverage = smoothstep(-0.25, 0.35, fbm(p, cells, 1u));
	float type = smoothstep(-0.3, 0.3, fbm(p, max(1, cells / 2), 7u));
	imageStore(outWeatherTex, texel, vec4(coverage, type, 0.0, 1.0));
}
