#version 330
// One step of the feedback fire. The heat lives in alpha: it rises from the previous picture,
// sways, softens and cools, and new fuel from the flame pattern ignites along the bottom edge
// (and, when given, on a picture). The colour is the heat through a fire palette.

in vec2 uv;

uniform sampler2D texPrevious;  // unit 0: the picture of the last step
uniform sampler2D texImage;     // unit 1: optional picture that burns
uniform sampler2D texSpark;     // unit 2: the flame pattern, tiling

uniform float time;
uniform float image_factor;        // how strongly the picture feeds the fire
uniform float image_shinethrough;  // how much of the picture shows where the fire is thin
uniform int mode;                  // the tuning below comes from it
uniform vec2 offset;               // x: sideways spread, y: rise per step
uniform vec2 flicker;              // sway of the rising heat, x sideways, y upwards
uniform float size;                // how many flame tongues fit across
uniform float samples_multiplier;  // strength of the fuel

out vec4 FragColor;

float heatAt(vec2 p) { return texture(texPrevious, p).a; }

vec3 palette(float heat)
{
	return vec3(smoothstep(0.0, 0.4, heat), smoothstep(0.3, 0.75, heat) * 0.85, smoothstep(0.7, 1.0, heat) * 0.7);
}

void main()
{
	vec2 spark_uv = vec2(uv.x * size * 0.25, uv.y * size * 0.2 - time * 0.45);
	vec3 spark = texture(texSpark, spark_uv).rgb;
	float sparkHeat = dot(spark, vec3(0.5, 0.4, 0.1));
	// Slow turbulence from a far-away part of the pattern bends the columns of heat.
	float turbulence = texture(texSpark, vec2(uv.x * 0.7 + time * 0.031, uv.y * 0.5 - time * 0.11)).r - 0.5;
	float sway = sin(time * 5.3 + uv.y * 37.0 + turbulence * 6.0);

	vec2 source = uv - vec2(flicker.x * sway * 2.0 + offset.x * turbulence * 4.0, offset.y + flicker.y * sparkHeat);
	vec2 spread = vec2(offset.x, 0.0);
	float heat = heatAt(source) * 0.5 + heatAt(source + spread) * 0.25 + heatAt(source - spread) * 0.25;

	// A scrolling cooling map eats into the rising heat unevenly: that cuts it into tongues.
	float cooling = texture(texSpark, vec2(uv.x * size * 0.6 + 0.37, uv.y * size * 0.35 - time * 0.9)).g;
	heat = heat * 0.99 - cooling * cooling * 0.03 - 0.002;

	// Fuel along the bottom edge, flickering with the pattern.
	float base = smoothstep(0.1, 0.0, uv.y);
	heat += sparkHeat * sparkHeat * base * samples_multiplier * 0.45;

	// The picture burns where it is bright.
	vec3 picture = texture(texImage, uv).rgb;
	heat += sparkHeat * dot(picture, vec3(0.3, 0.59, 0.11)) * image_factor * 0.15;
	heat = clamp(heat, 0.0, 1.0);

	vec3 colour = mix(palette(heat), picture, clamp(image_shinethrough, 0.0, 1.0) * (1.0 - heat));
	FragColor = vec4(colour, heat);
}
