#version 420
// Film look: the colour picture and its monochrome version mixed by Color and Monochrome, three
// sepia tints laid over the luminance, contrast about mid grey, brightness, moving grain and
// scan lines.
layout (binding = 0) uniform sampler2D Texture;
uniform float time;
uniform float Color;
uniform float Monochrome;
uniform float BrownSepia;
uniform float GreenSepia;
uniform float BlueSepia;
uniform float Contrast;
uniform float Brightness;
uniform float FilmgrainAmount;
uniform float ScanlineAmount;
in vec2 TexCoordFrag;
out vec4 FragColor;

float Hash(vec2 p)
{
	p = fract(p * vec2(443.897, 441.423));
	p += dot(p, p.yx + 19.19);
	return fract((p.x + p.y) * p.x);
}

void main()
{
	vec4 texel = texture(Texture, TexCoordFrag);
	float luma = dot(texel.rgb, vec3(0.299, 0.587, 0.114));
	vec3 result = texel.rgb * Color + vec3(luma) * Monochrome;
	result += luma * vec3(1.20, 0.95, 0.62) * BrownSepia;
	result += luma * vec3(0.80, 1.10, 0.70) * GreenSepia;
	result += luma * vec3(0.70, 0.90, 1.25) * BlueSepia;
	// The weights above add up; keep the sum of the mix near the picture's own level.
	float weights = Color + Monochrome + BrownSepia + GreenSepia + BlueSepia;
	result /= max(weights, 1.0);
	result = (result - 0.5) * Contrast + 0.5 + Brightness;

	float grain = Hash(TexCoordFrag * 1024.0 + fract(time * 7.13) * 97.0) - 0.5;
	result += grain * FilmgrainAmount;
	ivec2 size = textureSize(Texture, 0);
	float scanline = 0.5 + 0.5 * sin(TexCoordFrag.y * float(size.y) * 3.14159265);
	result *= 1.0 - ScanlineAmount * (1.0 - scanline);
	FragColor = vec4(clamp(result, 0.0, 1.0), texel.a);
}
