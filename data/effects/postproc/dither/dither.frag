#version 420
// Pixelates the picture into a grid of blocks and dithers each block's colour to a few levels per
// channel with a 4 x 4 Bayer matrix, so gradients break into a retro pattern.
layout (binding = 0) uniform sampler2D Texture;
uniform vec2 blocks;
in vec2 TexCoordFrag;
out vec4 FragColor;

const float kLevels = 4.0;
const float kBayer[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0,
                                   3.0, 11.0, 1.0, 9.0, 15.0, 7.0, 13.0, 5.0);

void main()
{
	vec2 grid = max(blocks, vec2(1.0));
	vec2 cell = floor(TexCoordFrag * grid);
	vec4 texel = texture(Texture, (cell + 0.5) / grid);
	ivec2 m = ivec2(mod(cell, 4.0));
	float threshold = (kBayer[m.y * 4 + m.x] + 0.5) / 16.0;
	vec3 scaled = texel.rgb * (kLevels - 1.0);
	vec3 dithered = (floor(scaled) + step(vec3(threshold), fract(scaled))) / (kLevels - 1.0);
	FragColor = vec4(dithered, texel.a);
}
