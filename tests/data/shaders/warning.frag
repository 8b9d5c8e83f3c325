#version 420
in vec2 TexCoordFrag;
out vec4 FragColor;

void main()
{
	// Read before it is written: drivers warn and compile.
	float unset;
	FragColor = vec4(TexCoordFrag, unset, 1.0);
}
