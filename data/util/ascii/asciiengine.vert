#version 420
// The unit square over the whole 640 x 600 picture.
layout (location = {VertexAttribPosition}) in vec2 Position;
layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;
uniform mat4 ProjectionMatrix;
out vec2 TexCoordFrag;

void main()
{
	TexCoordFrag = TexCoord;
	gl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0);
}
