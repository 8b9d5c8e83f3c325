#version 420
// A full-frame picture: the unit square onto the whole target. The projection in force when the
// titles draw is the one the text left behind, so the mapping to clip space happens here.
layout (location = {VertexAttribPosition}) in vec2 Position;
layout (location = {VertexAttribTexCoord1}) in vec2 TexCoord;
out vec2 TexCoordFrag;

void main()
{
	TexCoordFrag = TexCoord;
	gl_Position = vec4(Position * 2.0 - 1.0, 0.0, 1.0);
}
