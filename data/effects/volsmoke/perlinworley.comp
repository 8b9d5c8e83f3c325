#version 430
// The base shape of the clouds, a tiling 128^3 volume:
//   r  Perlin noise eroded by Worley noise (billowy blobs),
//   g  Worley fBm at 4 cells a side, b at 8, a at 16 (the low-frequency fBm of the shape).
layout (local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
layout (rgba8, binding = 0) uniform image3D outVolTex;

uniform vec3 u_resolution;

uvec3 pcg3d(uvec3 v)
{
	v = v * 1664525u + 1013904223u;
	v.x += v.y * v.z; v.y += v.z * v.x; v.z += v.x * v.y;
	v ^= v >> 16u;
	v.x += v.y * v.z; v.y += v.z * v.x; v.z += v.x * v.y;
	return v;
}

// Random point in [0, 1)^3 for a lattice cell, repeating every period cells (cell >= -1).
vec3 cellRandom(ivec3 cell, int period, uint salt)
{
	uvec3 c = uvec3((cell + period) % period);
	return vec3(pcg3d(c + uvec3(salt, salt * 7u, salt * 13u)) >> 8u) * (1.0 / 16777216.0);
}

// 1 on the feature points, falling to 0 a cell away.
float worley(vec3 p, int cells, uint salt)
{
	vec3 q = p * float(cells);
	ivec3 base = ivec3(floor(q));
	vec3 f = q - vec3(base);
	float nearest = 1.0;
	for (int z = -1; z <= 1; ++z)
	for (int y = -1; y <= 1; ++y)
	for (int x = -1; x <= 1; ++x) {
		ivec3 o = ivec3(x, y, z);
		vec3 d = vec3(o) + cellRandom(base + o, cells, salt) - f;
		nearest = min(nearest, dot(d, d));
	}
	return 1.0 - sqrt(nearest);
}

vec3 fade(vec3 t) { return t * t * t * (t * (t * 6.0 - 15.0) + 10.0); }

float gradientDot(ivec3 cell, int period, vec3 d)
{
	vec3 g = cellRandom(cell, period, 977u) * 2.0 - 1.0;
	return dot(normalize(g + 1e-4), d);
}

// Tiling gradient noise, about -1..1.
float perlin(vec3 p, int cells)
{
	vec3 q = p * float(cells);
	ivec3 i = ivec3(floor(q));
	vec3 f = q - vec3(i);
	vec3 u = fade(f);
	float n000 = gradientDot(i + ivec3(0, 0, 0), cells, f - vec3(0, 0, 0));
	float n100 = gradientDot(i + ivec3(1, 0, 0), cells, f - vec3(1, 0, 0));
	float n010 = gradientDot(i + ivec3(0, 1, 0), cells, f - vec3(0, 1, 0));
	float n110 = gradientDot(i + ivec3(1, 1, 0), cells, f - vec3(1, 1, 0));
	float n001 = gradientDot(i + ivec3(0, 0, 1), cells, f - vec3(0, 0, 1));
	float n101 = gradientDot(i + ivec3(1, 0, 1), cells, f - vec3(1, 0, 1));
	float n011 = gradientDot(i + ivec3(0, 1, 1), cells, f - vec3(0, 1, 1));
	float n111 = gradientDot(i + ivec3(1, 1, 1), cells, f - vec3(1, 1, 1));
	return mix(mix(mix(n000, n100, u.x), mix(n010, n110, u.x), u.y),
	           mix(mix(n001, n101, u.x), mix(n011, n111, u.x), u.y), u.z) * 1.6;
}

float remap(float v, float lo, float hi, float newLo, float newHi)
{
	return newLo + (v - lo) / (hi - lo) * (newHi - newLo);
}

void main()
{
	ivec3 texel = ivec3(gl_GlobalInvocationID);
	vec3 p = (vec3(texel) + 0.5) / u_resolution;

	float w4 = worley(p, 4, 1u);
	float w8 = worley(p, 8, 2u);
	float w16 = worley(p, 16, 3u);
	float w32 = worley(p, 32, 4u);

	float perlinFbm = perlin(p, 4) * 0.6 + perlin(p, 8) * 0.28 + perlin(p, 16) * 0.12;
	perlinFbm = clamp(perlinFbm * 0.5 + 0.5, 0.0, 1.0);
	float worleyFbm = w4 * 0.625 + w8 * 0.25 + w16 * 0.125;
	float perlinWorley = clamp(remap(perlinFbm, worleyFbm - 1.0, 1.0, 0.0, 1.0), 0.0, 1.0);

	vec4 shape = vec4(perlinWorley, worleyFbm, w8 * 0.625 + w16 * 0.25 + w32 * 0.125, w16 * 0.75 + w32 * 0.25);
	imageStore(outVolTex, texel, shape);
}
