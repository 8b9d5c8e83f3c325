#version 430
// A rectangle given straight in clip space, with its texture coordinates.
layout (location = {VertexAttribPosition}) in vec2 Position;
layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;

out vec2 uv;

void main()
{
	uv = TexCoord;
	gl_Position = vec4(Position, 0.0, 1.0);
}
