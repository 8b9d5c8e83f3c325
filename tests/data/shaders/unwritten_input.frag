#version 420
in vec3 NeverWritten;
out vec4 FragColor;

void main()
{
	FragColor = vec4(NeverWritten, 1.0);
}
