#version 330 core
// Draws the unit cube from its centre; the fragment stage looks up along the interpolated position.
layout (location = {VertexAttribPosition}) in vec3 Position;

uniform mat4 projection;
uniform mat4 view;

out vec3 localPosition;

void main()
{
	localPosition = Position;
	gl_Position = projection * view * vec4(Position, 1.0);
}
