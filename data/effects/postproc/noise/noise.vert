#version 420
// The unit square over the target; the picture comes in on texture unit 0.
layout (location = {VertexAttribPosition}) in vec2 Position;
layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;
uniform mat4 ProjectionMatrix;
out vec2 TexCoordFrag;

void main()
{
	TexCoordFrag = TexCoord;
	gl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0);
}
