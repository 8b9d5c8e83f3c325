#version 420
// Worn video tape: lines jitter sideways, the colour channels bleed apart, tape noise and soft
// scan lines darken the picture, and with BandOn a tracking band rolls down the screen and tears
// the lines it passes. Alpha mixes the look over the clean picture; iTime moves it.
layout (binding = 0) uniform sampler2D Texture;
uniform float Alpha;
uniform float iTime;
uniform float BandOn;
in vec2 TexCoordFrag;
out vec4 FragColor;

float Hash(vec2 p)
{
	return fract(sin(dot(p, vec2(12.9898, 78.233))) * 43758.5453);
}

void main()
{
	vec2 uv = TexCoordFrag;
	ivec2 size = textureSize(Texture, 0);
	float line = floor(uv.y * float(size.y));
	float frame = floor(iTime * 30.0);

	float jitter = (Hash(vec2(line, frame)) - 0.5) * 0.004 + sin(uv.y * 40.0 + iTime * 3.0) * 0.0015;
	float bandCentre = 1.0 - fract(iTime * 0.23);
	float band = BandOn > 0.5 ? smoothstep(0.06, 0.0, abs(uv.y - bandCentre)) : 0.0;
	jitter += band * (Hash(vec2(line * 0.37, frame)) - 0.3) * 0.06;
	vec2 shifted = vec2(uv.x + jitter, uv.y);

	float bleed = 0.0035 + band * 0.01;
	vec3 tape;
	tape.r = texture(Texture, shifted + vec2(bleed, 0.0)).r;
	tape.g = texture(Texture, shifted).g;
	tape.b = texture(Texture, shifted - vec2(bleed, 0.0)).b;
	// Tape loses saturation and lifts the blacks.
	float luma = dot(tape, vec3(0.299, 0.587, 0.114));
	tape = mix(vec3(luma), tape, 0.8) * 0.92 + 0.04;

	float snow = Hash(uv * vec2(size) + frame) - 0.5;
	tape += snow * (0.06 + band * 0.5);
	tape *= 0.9 + 0.1 * sin(uv.y * float(size.y) * 1.5708);

	vec4 texel = texture(Texture, uv);
	FragColor = vec4(mix(texel.rgb, clamp(tape, 0.0, 1.0), clamp(Alpha, 0.0, 1.0)), texel.a);
}
