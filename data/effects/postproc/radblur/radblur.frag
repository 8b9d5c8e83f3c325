#version 420
// Zoom blur towards a centre: RadialBlurParams = (centre x, centre y, step, strength). Each of the
// samples lies a step closer to the centre than the one before; strength mixes the streaks in
// (above 1 they glow).
layout (binding = 0) uniform sampler2D Texture;
uniform vec4 RadialBlurParams;
in vec2 TexCoordFrag;
out vec4 FragColor;

const int kSamples = 24;

void main()
{
	vec2 centre = RadialBlurParams.xy;
	float stepScale = clamp(RadialBlurParams.z, 0.0, 1.0);
	vec2 toPixel = TexCoordFrag - centre;
	vec4 original = texture(Texture, TexCoordFrag);
	vec4 sum = vec4(0.0);
	float total = 0.0;
	float weight = 1.0;
	for (int i = 0; i < kSamples; ++i) {
		float along = 1.0 - (1.0 - stepScale) * float(i) / float(kSamples);
		sum += texture(Texture, centre + toPixel * along) * weight;
		total += weight;
		weight *= 0.94;
	}
	vec4 streaks = sum / total;
	FragColor = mix(original, streaks, RadialBlurParams.w);
}
