#version 420
// The first title line as brushed metal: the letters, drawn on transparent black in the line's
// colour, cut out of the material, with a bevel lit from the upper left that puts a bright rim on
// the edges facing the light and a dark one on the edges turned away.
uniform sampler2D u_TextSampler;
uniform sampler2D u_MaterialSampler;
in vec2 TexCoordFrag;
out vec4 FragColor;

// Material tiles per picture height; the tile keeps its square pixels at any aspect.
const float kTilesPerHeight = 0.9;
// The bevel's width as a fraction of the picture height (about 2 pixels at 720 rows).
const float kBevel = 0.0028;
const vec3 kLight = vec3(-0.45, 0.65, 0.61);

void main()
{
	vec4 text = texture(u_TextSampler, TexCoordFrag);
	vec2 size = vec2(textureSize(u_TextSampler, 0));
	vec2 step = vec2(kBevel * size.y) / size;
	float left = texture(u_TextSampler, TexCoordFrag - vec2(step.x, 0.0)).a;
	float right = texture(u_TextSampler, TexCoordFrag + vec2(step.x, 0.0)).a;
	float below = texture(u_TextSampler, TexCoordFrag - vec2(0.0, step.y)).a;
	float above = texture(u_TextSampler, TexCoordFrag + vec2(0.0, step.y)).a;
	// Coverage as height: the slope at the letter's edge tilts the surface outward.
	vec3 normal = normalize(vec3(left - right, below - above, 0.5));
	vec3 light = normalize(kLight);
	float diffuse = 0.35 + 0.8 * max(dot(normal, light), 0.0);
	float glint = pow(max(dot(normal, normalize(light + vec3(0.0, 0.0, 1.0))), 0.0), 40.0);

	vec2 uv = TexCoordFrag * vec2(size.x / size.y, 1.0) * kTilesPerHeight;
	vec3 metal = texture(u_MaterialSampler, uv).rgb;
	// The line's own colour, without the coverage the text multiplied in.
	vec3 tint = text.a > 0.0 ? text.rgb / text.a : vec3(0.0);
	// Metal tints its highlights with its own colour, so the glint keeps the material's hue.
	vec3 colour = tint * metal * (diffuse + 1.6 * glint);
	FragColor = vec4(colour, text.a);
}
