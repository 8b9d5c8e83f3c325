#version 420
// A soft round blur: Iterations rings of eight taps each, ring i at i x Scale from the pixel,
// outer rings weighing less.
layout (binding = 0) uniform sampler2D Texture;
uniform float Scale;
uniform float Iterations;
in vec2 TexCoordFrag;
out vec4 FragColor;

const int kMaxRings = 16;
const float kTau = 6.2831853;

void main()
{
	vec4 sum = texture(Texture, TexCoordFrag);
	float total = 1.0;
	int rings = clamp(int(Iterations + 0.5), 0, kMaxRings);
	for (int ring = 1; ring <= rings; ++ring) {
		float radius = Scale * float(ring);
		float weight = 1.0 / float(ring + 1);
		// Each ring turned by half a step so the taps do not line up.
		float turn = 0.5 * float(ring & 1);
		for (int tap = 0; tap < 8; ++tap) {
			float angle = (float(tap) + turn) * kTau / 8.0;
			sum += texture(Texture, TexCoordFrag + radius * vec2(cos(angle), sin(angle))) * weight;
			total += weight;
		}
	}
	FragColor = sum / total;
}
