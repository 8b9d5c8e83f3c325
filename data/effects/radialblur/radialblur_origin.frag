#version 330
// Zoom blur towards a centre with a fixed number of taps: each tap sits a little closer to the
// centre and weighs less by the step. The weights are normalised, so a flat picture stays as it
// is and only edges streak.

in vec2 uv;

uniform sampler2D Texture;
uniform vec4 RadialBlurParams;  // centre x, centre y, step (decay per tap), iterations (unused here)
uniform vec4 color;

out vec4 FragColor;

const int kTaps = 48;
// The last tap lies this far along the way to the centre.
const float kReach = 0.45;

void main()
{
	vec2 center = RadialBlurParams.xy;
	float decay = clamp(RadialBlurParams.z, 0.0, 1.0);
	vec2 towards = center - uv;
	vec4 sum = vec4(0.0);
	float total = 0.0;
	float weight = 1.0;
	// Spread the decay over the taps so that the streak length does not depend on kTaps.
	float per_tap = pow(decay, 16.0 / float(kTaps));
	for (int i = 0; i < kTaps; ++i) {
		sum += texture(Texture, uv + towards * (kReach * float(i) / float(kTaps))) * weight;
		total += weight;
		weight *= per_tap;
	}
	// The picture is added to the frame, so the colour's alpha fades it by scaling its colour too.
	FragColor = sum / total * vec4(color.rgb * color.a, color.a);
}
