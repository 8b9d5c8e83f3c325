#version 420

uniform mat4 ProjectionMatrix;

layout (location = {VertexAttribPosition}) in vec2 Position;
layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;

out vec2 TexCoordFrag;

void main()
{
	TexCoordFrag = TexCoord;
	gl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0);
}
