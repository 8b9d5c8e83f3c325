#version 330
// One step of the feedback fire: the previous picture rises, sways, softens and cools, and new
// fuel from the flame pattern ignites along the bottom edge (and, when given, on a picture).

in vec2 uv;

uniform sampler2D texPrevious;  // unit 0: the picture of the last step
uniform sampler2D texImage;     // unit 1: optional picture that burns
uniform sampler2D texSpark;     // unit 2: the flame pattern, tiling

uniform float time;
uniform float image_factor;        // how strongly the picture feeds the fire
uniform float image_shinethrough;  // how much of the picture shows through the flames
uniform int mode;                  // the tuning below comes from it
uniform vec2 offset;               // x: sideways spread, y: rise per step
uniform vec2 flicker;              // sway of the rising heat, x sideways, y upwards
uniform float size;                // how many flame tongues fit across
uniform float samples_multiplier;  // strength of the fuel

out vec4 FragColor;

// Blue cools first, then green; red lingers: white-hot turns yellow, orange, red, then dark.
const vec3 kCooling = vec3(0.992, 0.962, 0.90);

void main()
{
	vec2 spark_uv = vec2(uv.x * size * 0.25, uv.y * size * 0.2 - time * 0.45);
	vec3 spark = texture(texSpark, spark_uv).rgb;
	// Slow turbulence from a far-away part of the pattern bends the columns of heat.
	float turbulence = texture(texSpark, vec2(uv.x * 0.7 + time * 0.031, uv.y * 0.5 - time * 0.11)).r - 0.5;
	float sway = sin(time * 5.3 + uv.y * 37.0 + turbulence * 6.0);

	vec2 source = uv - vec2(flicker.x * sway * 2.0 + offset.x * turbulence * 6.0,
	                        offset.y + flicker.y * spark.g);
	vec2 spread = vec2(offset.x * 1.5, 0.0);
	vec3 previous = texture(texPrevious, source).rgb * 0.5
	              + texture(texPrevious, source + spread).rgb * 0.25
	              + texture(texPrevious, source - spread).rgb * 0.25;
	vec3 heat = previous * kCooling;

	// Fuel along the bottom edge, flickering with the pattern.
	float base = smoothstep(0.14, 0.0, uv.y);
	heat += spark * spark * base * samples_multiplier * 0.35;

	// The picture burns where it is bright, and shows through where the flames are thin.
	vec3 picture = texture(texImage, uv).rgb;
	float fuel = dot(picture, vec3(0.3, 0.59, 0.11));
	heat += spark * fuel * image_factor * 0.2;
	heat = mix(heat, picture, clamp(image_shinethrough, 0.0, 1.0) * 0.1);

	heat = min(heat, vec3(3.0));
	FragColor = vec4(heat, clamp(max(heat.r, max(heat.g, heat.b)), 0.0, 1.0));
}
