#version 420
// The full-frame quad of the pattern programs. The projection maps the unit square onto the target,
// so a fragment's position there is its place in the picture, (0, 0) bottom left to (1, 1) top
// right, whatever part of the target the viewport covers; the rest of the quad is clipped away.
layout (location = {VertexAttribPosition}) in vec2 Position;
uniform mat4 ProjectionMatrix;
out vec2 ScreenUv;

void main()
{
	ScreenUv = Position;
	gl_Position = ProjectionMatrix * vec4(Position, 0.0, 1.0);
}
