#version 330
// Zoom blur towards a centre with as many taps as RadialBlurParams.w asks (1 to 256): more taps
// give smoother and longer streaks. Weights fall by the step per tap and are normalised.

in vec2 uv;

uniform sampler2D Texture;
uniform vec4 RadialBlurParams;  // centre x, centre y, step (decay per tap), iterations
uniform vec4 color;

out vec4 FragColor;

const int kMaxTaps = 256;

void main()
{
	vec2 center = RadialBlurParams.xy;
	float decay = clamp(RadialBlurParams.z, 0.0, 1.0);
	int taps = clamp(int(RadialBlurParams.w), 1, kMaxTaps);
	float reach = 0.6 * float(taps) / float(kMaxTaps) + 0.2;
	vec2 towards = center - uv;
	vec4 sum = vec4(0.0);
	float total = 0.0;
	float weight = 1.0;
	float per_tap = pow(decay, 24.0 / float(taps));
	for (int i = 0; i < taps; ++i) {
		sum += texture(Texture, uv + towards * (reach * float(i) / float(taps))) * weight;
		total += weight;
		weight *= per_tap;
	}
	// The picture is added to the frame, so the colour's alpha fades it by scaling its colour too.
	FragColor = sum / total * vec4(color.rgb * color.a, color.a);
}
