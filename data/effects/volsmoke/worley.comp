#version 430
// The detail that erodes the cloud edges, a tiling 32^3 volume of Worley fBm at three scales.
layout (local_size_x = 4, local_size_y = 4, local_size_z = 4) in;
layout (rgba8, binding = 0) uniform image3D outVolTex;

uvec3 pcg3d(uvec3 v)
{
	v = v * 1664525u + 1013904223u;
	v.x += v.y * v.z; v.y += v.z * v.x; v.z += v.x * v.y;
	v ^= v >> 16u;
	v.x += v.y * v.z; v.y += v.z * v.x; v.z += v.x * v.y;
	return v;
}

vec3 cellRandom(ivec3 cell, int period, uint salt)
{
	uvec3 c = uvec3((cell + period) % period);
	return vec3(pcg3d(c + uvec3(salt, salt * 7u, salt * 13u)) >> 8u) * (1.0 / 16777216.0);
}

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

void main()
{
	ivec3 texel = ivec3(gl_GlobalInvocationID);
	vec3 p = (vec3(texel) + 0.5) / vec3(imageSize(outVolTex));
	float w2 = worley(p, 2, 11u);
	float w4 = worley(p, 4, 12u);
	float w8 = worley(p, 8, 13u);
	float w16 = worley(p, 16, 14u);
	imageStore(outVolTex, texel, vec4(w2 * 0.625 + w4 * 0.25 + w8 * 0.125,
	                                  w4 * 0.625 + w8 * 0.25 + w16 * 0.125,
	                                  w8 * 0.75 + w16 * 0.25,
	                                  1.0));
}
