#version 420
uniform vec4 Color;
in vec2 TexCoordFrag;
out vec4 FragColor;

void main()
{
	// The texture coordinate reaches the stage: the right half is brighter in blue.
	FragColor = vec4(Color.rgb, Color.a) + vec4(0.0, 0.0, step(0.5, TexCoordFrag.x) * 0.5, 0.0);
}
