#version 420
// Fades the picture towards a flat level: color.x is the level (1 white, 0 black), color.y how far.
layout (binding = 0) uniform sampler2D Texture;
uniform vec2 color;
in vec2 TexCoordFrag;
out vec4 FragColor;

void main()
{
	vec4 texel = texture(Texture, TexCoordFrag);
	float amount = clamp(color.y, 0.0, 1.0);
	FragColor = vec4(mix(texel.rgb, vec3(color.x), amount), mix(texel.a, 1.0, amount));
}
