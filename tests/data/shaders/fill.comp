#version 430
layout (local_size_x = 1, local_size_y = 1) in;
layout (rgba32f, binding = 0) uniform writeonly image2D Target;
uniform float Blue;

void main()
{
	ivec2 cell = ivec2(gl_GlobalInvocationID.xy);
	imageStore(Target, cell, vec4(float(cell.x), float(cell.y), Blue, 1.0));
}
