#version 330

// Blurs the sharp picture by how far each pixel's linear depth lies outside the focus band, and
// writes that depth back so whatever is drawn later tests against the scene.
uniform sampler2D tex_sharp;
uniform sampler2D tex_depth;
uniform float focus_point;
uniform float focus_range;
uniform float focus_falloff;
uniform float focus_debug;
uniform int focus_samples;
uniform float focus_scale;
uniform float zNear;
uniform float zFar;

in vec2 uv;
out vec4 color;

float linear_depth(float depth)
{
	float z = depth * 2.0 - 1.0;
	float eye = 2.0 * zNear * zFar / (zFar + zNear - z * (zFar - zNear));
	return clamp((eye - zNear) / (zFar - zNear), 0.0, 1.0);
}

float blur_amount(float depth)
{
	float distance = abs(linear_depth(depth) - focus_point) - focus_range * 0.5;
	return clamp(distance / max(focus_falloff, 1e-4), 0.0, 1.0);
}

void main()
{
	vec2 texel = 1.0 / vec2(textureSize(tex_sharp, 0));
	float depth = texture(tex_depth, uv).r;
	float amount = blur_amount(depth);
	int samples = max(focus_samples, 1);
	vec4 sum = texture(tex_sharp, uv);
	float weights = 1.0;
	for (int i = 1; i < samples; ++i) {
		float t = float(i) / float(samples);
		float angle = float(i) * 2.39996323;
		vec2 offset = vec2(cos(angle), sin(angle)) * sqrt(t) * 16.0 * focus_scale * amount * texel;
		vec2 at = uv + offset;
		// Sharp foreground must not bleed into the blurred background behind it.
		float weight = blur_amount(texture(tex_depth, at).r) >= amount * 0.5 ? 1.0 : 0.0;
		sum += texture(tex_sharp, at) * weight;
		weights += weight;
	}
	vec4 blurred = sum / weights;
	color = vec4(mix(blurred.rgb, vec3(amount, 1.0 - amount, 0.0), clamp(focus_debug, 0.0, 1.0)), 1.0);
	gl_FragDepth = depth;
}
