#version 420
// Repeats the picture in an N.x by N.y grid of tiles, the grid shifted by Off and turned by Rot
// (radians) about RotOff.
layout (binding = 0) uniform sampler2D Texture;
uniform vec2 N;
uniform vec2 Off;
uniform float Rot;
uniform vec2 RotOff;
in vec2 TexCoordFrag;
out vec4 FragColor;

void main()
{
	float c = cos(Rot);
	float s = sin(Rot);
	vec2 p = mat2(c, s, -s, c) * (TexCoordFrag - RotOff) + RotOff;
	FragColor = texture(Texture, fract(p * N + Off));
}
