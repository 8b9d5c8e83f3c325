#version 420
// Spreads a bright picture on black into a soft halo around it. The taps lie on a golden-angle
// spiral whose radius grows linearly with the tap number, so they crowd near the pixel and thin
// out towards the rim: the halo falls off smoothly from a bright core. Far taps read coarser mip
// levels, so a few taps still give a smooth halo rather than a ring of copies.
uniform sampler2D u_Texture;
uniform int u_GlowSamples;
uniform float u_GlowScale;
uniform float u_GlowIntensity;
in vec2 TexCoordFrag;
out vec4 FragColor;

const int kMaxSamples = 256;
const float kGoldenAngle = 2.3999632;
// The halo's reach at scale 1, as a fraction of the picture height.
const float kReach = 0.045;
// Brings the normalised halo up to the brightness of the picture it spreads.
const float kGain = 1.5;

void main()
{
	vec2 size = vec2(textureSize(u_Texture, 0));
	int samples = clamp(u_GlowSamples, 1, kMaxSamples);
	float reach = max(u_GlowScale, 0.0) * kReach * size.y;
	vec3 sum = vec3(0.0);
	float total = 0.0;
	for (int i = 0; i < samples; ++i) {
		float t = (float(i) + 0.5) / float(samples);
		float radius = reach * t;
		float angle = float(i) * kGoldenAngle;
		vec2 offset = radius * vec2(cos(angle), sin(angle)) / size;
		// The gap to the neighbouring taps at this radius, in pixels, chooses the mip level.
		float lod = log2(max(radius * 6.2831853 / float(samples), 1.0));
		float weight = exp(-3.0 * t * t);
		sum += textureLod(u_Texture, TexCoordFrag + offset, lod).rgb * weight;
		total += weight;
	}
	vec3 glow = sum / total * kGain * max(u_GlowIntensity, 0.0);
	FragColor = vec4(glow, 1.0);
}
