#version 330

// Spreads the glow picture: samples on a golden-angle spiral whose radius grows with u_GlowScale,
// read from coarser mip levels further out, weighted down with the distance.
uniform sampler2D u_Texture;
uniform int u_GlowSamples;
uniform float u_GlowScale;
uniform float u_GlowIntensity;

in vec2 uv;
out vec4 color;

void main()
{
	vec2 texel = 1.0 / vec2(textureSize(u_Texture, 0));
	int samples = max(u_GlowSamples, 1);
	vec3 sum = texture(u_Texture, uv).rgb;
	float weights = 1.0;
	for (int i = 1; i < samples; ++i) {
		float t = float(i) / float(samples);
		float angle = float(i) * 2.39996323;
		vec2 offset = vec2(cos(angle), sin(angle)) * sqrt(t) * 24.0 * u_GlowScale * texel;
		float weight = 1.0 - t;
		sum += textureLod(u_Texture, uv + offset, t * 4.0).rgb * weight;
		weights += weight;
	}
	color = vec4(sum / weights * u_GlowIntensity * 2.0, 1.0);
}
