#version 420
// Kaleidoscope about the picture's centre: the circle is cut into Divisions wedges, each showing
// the first wedge mirrored, all turned by Rotation (radians).
layout (binding = 0) uniform sampler2D Texture;
uniform float Rotation;
uniform float Divisions;
in vec2 TexCoordFrag;
out vec4 FragColor;

const float kTau = 6.2831853;

void main()
{
	vec2 p = TexCoordFrag - 0.5;
	if (Divisions < 1.0) {
		FragColor = texture(Texture, TexCoordFrag);
		return;
	}
	float wedge = kTau / Divisions;
	float radius = length(p);
	float angle = mod(atan(p.y, p.x) + Rotation, wedge);
	angle = min(angle, wedge - angle);
	vec2 source = 0.5 + radius * vec2(cos(angle), sin(angle));
	// Mirror at the edges instead of smearing the border texels.
	source = 1.0 - abs(1.0 - mod(source, 2.0));
	FragColor = texture(Texture, source);
}
