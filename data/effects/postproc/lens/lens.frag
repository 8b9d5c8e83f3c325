#version 420
// Lens flare over the picture: a glowing sun at u_SunPos, a chain of coloured ghosts mirrored
// through the centre, and a horizontal anamorphic streak, all in the sun's colour.
layout (binding = 0) uniform sampler2D Texture;
uniform vec3 u_SunColor;
uniform vec2 u_SunPos;
uniform float u_Intensity;
uniform float u_SunSize;
uniform float u_FlareStrength;
uniform float u_AnFlareIntensity;
uniform float u_AnFlareStretch;
uniform float u_AnFlareBrightness;
uniform float u_Aspect;
in vec2 TexCoordFrag;
out vec4 FragColor;

const int kGhosts = 6;
const float kGhostSpots[kGhosts] = float[kGhosts](-0.35, 0.25, 0.55, 0.8, 1.25, 1.6);
const float kGhostSizes[kGhosts] = float[kGhosts](0.05, 0.03, 0.08, 0.02, 0.11, 0.06);

// Distance in picture heights, so the shapes stay round at any aspect.
float Distance(vec2 a, vec2 b)
{
	vec2 d = a - b;
	d.x *= u_Aspect;
	return length(d);
}

void main()
{
	vec4 texel = texture(Texture, TexCoordFrag);
	vec2 uv = TexCoordFrag;
	float size = max(u_SunSize, 0.0001);

	float d = Distance(uv, u_SunPos);
	float core = smoothstep(0.03 * size, 0.0, d);
	float halo = 0.25 * exp(-d / (0.12 * size));
	vec3 light = u_SunColor * (core * 2.0 + halo);

	// Ghosts on the line from the sun through the centre, tinted apart.
	vec2 axis = vec2(0.5) - u_SunPos;
	for (int i = 0; i < kGhosts; ++i) {
		vec2 spot = u_SunPos + axis * 2.0 * kGhostSpots[i];
		float g = Distance(uv, spot);
		float ring = smoothstep(kGhostSizes[i] * size, kGhostSizes[i] * size * 0.7, g);
		vec3 tint = 0.6 + 0.4 * cos(vec3(0.0, 2.1, 4.2) + float(i) * 1.3);
		light += ring * tint * u_SunColor * 0.3 * u_FlareStrength;
	}

	// The anamorphic streak: narrow in y, long in x.
	vec2 s = uv - u_SunPos;
	s.x *= u_Aspect / max(u_AnFlareStretch * 6.0, 0.0001);
	float streak = exp(-abs(s.y) * 180.0) * exp(-abs(s.x) * 3.0);
	light += streak * u_SunColor * u_AnFlareIntensity * u_AnFlareBrightness * vec3(0.75, 0.85, 1.2);

	FragColor = vec4(texel.rgb + light * u_Intensity, texel.a);
}
