#version 330 compatibility
in vec3 CubeDirection;

// Unit 0.
uniform samplerCube Sky;
uniform vec3 Color;

out vec4 FragColor;

void main()
{
	FragColor = vec4(texture(Sky, CubeDirection).rgb * Color, 1.0);
}
