#version 420
#extension GL_ZORVANE_no_such_extension : warn
in vec2 TexCoordFrag;
out vec4 FragColor;

void main()
{
	FragColor = vec4(TexCoordFrag, 0.0, 1.0);
}
