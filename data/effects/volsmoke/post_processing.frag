#version 430
// Lays the clouds over the framebuffer: softened by a small filter (the ray-march is jittered per
// pixel), tone-mapped, and hidden wherever something was drawn in front of the sky.

in vec2 uv;

uniform vec2 resolution;
uniform sampler2D screenTexture;  // unit 0: the scene behind the clouds
uniform sampler2D cloudTEX;       // unit 1: colour and coverage of the clouds
uniform sampler2D depthTex;       // unit 2: the scene's depth
uniform int wireframe;            // 1 shows the scene alone

out vec4 FragColor;

void main()
{
	vec2 texel = 1.0 / resolution;
	vec4 clouds = texture(cloudTEX, uv) * 0.4
	            + texture(cloudTEX, uv + vec2(texel.x, 0.0)) * 0.15
	            + texture(cloudTEX, uv - vec2(texel.x, 0.0)) * 0.15
	            + texture(cloudTEX, uv + vec2(0.0, texel.y)) * 0.15
	            + texture(cloudTEX, uv - vec2(0.0, texel.y)) * 0.15;
	if (wireframe == 1) {
		FragColor = vec4(texture(screenTexture, uv).rgb, 1.0);
		return;
	}
	float sky = texture(depthTex, uv).r < 1.0 ? 0.0 : 1.0;
	vec3 colour = vec3(1.0) - exp(-clouds.rgb * 1.3);
	colour = pow(colour, vec3(1.0 / 1.6));
	FragColor = vec4(colour, clouds.a * sky);
}
