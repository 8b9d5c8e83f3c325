#version 420
// Analogue noise: fine moving grain, a slow flicker of the whole picture and faint blotches,
// laid over the picture by Alpha and moved by Time.
layout (binding = 0) uniform sampler2D Texture;
uniform float Alpha;
uniform float Time;
in vec2 TexCoordFrag;
out vec4 FragColor;

float Hash(vec3 p)
{
	p = fract(p * vec3(0.1031, 0.1030, 0.0973));
	p += dot(p, p.yxz + 33.33);
	return fract((p.x + p.y) * p.z);
}

float ValueNoise(vec2 p, float t)
{
	vec2 i = floor(p);
	vec2 f = fract(p);
	f = f * f * (3.0 - 2.0 * f);
	float a = Hash(vec3(i, t));
	float b = Hash(vec3(i + vec2(1.0, 0.0), t));
	float c = Hash(vec3(i + vec2(0.0, 1.0), t));
	float d = Hash(vec3(i + vec2(1.0, 1.0), t));
	return mix(mix(a, b, f.x), mix(c, d, f.x), f.y);
}

void main()
{
	vec4 texel = texture(Texture, TexCoordFrag);
	ivec2 size = textureSize(Texture, 0);
	float frame = floor(Time * 24.0);
	float grain = Hash(vec3(floor(TexCoordFrag * vec2(size)), frame)) - 0.5;
	float blotch = ValueNoise(TexCoordFrag * 9.0, frame) - 0.5;
	float flicker = 1.0 + 0.08 * sin(Time * 37.0) + 0.05 * (Hash(vec3(frame)) - 0.5);
	vec3 noisy = texel.rgb * flicker + grain * 0.35 + blotch * 0.12;
	FragColor = vec4(mix(texel.rgb, clamp(noisy, 0.0, 1.0), clamp(Alpha, 0.0, 1.0)), texel.a);
}
