#version 430
// Ray-marches the cloud layer, a shell between sphereInnerRadius and sphereOuterRadius above an
// earth of earthRadius whose surface passes through the origin. Writes, per pixel:
//   image 0  cloud colour and coverage (alpha), faded into the distance
//   image 1  the bright, sun-lit part of the colour (for glow)
//   image 2  coverage alone
//   image 3  distance to the first cloud along the ray (0 when none)
layout (local_size_x = 16, local_size_y = 16) in;

layout (rgba32f, binding = 0) uniform writeonly image2D fragColor;
layout (rgba32f, binding = 1) uniform writeonly image2D bloom;
layout (rgba32f, binding = 2) uniform writeonly image2D alphaness;
layout (rgba32f, binding = 3) uniform writeonly image2D cloudDistance;

uniform vec2 iResolution;
uniform float iTime;
uniform mat4 inv_proj;
uniform mat4 inv_view;
uniform vec3 cameraPosition;
uniform float u_NearPlane;
uniform float u_FarPlane;
uniform vec3 lightDirection;
uniform vec3 lightColor;
uniform float coverage_multiplier;
uniform float cloudSpeed;
uniform float crispiness;
uniform float curliness;
uniform float absorption;
uniform float densityFactor;
uniform float earthRadius;
uniform float sphereInnerRadius;
uniform float sphereOuterRadius;
uniform vec3 cloudColorBottom;

uniform sampler3D cloud;       // unit 0: base shape
uniform sampler3D worley32;    // unit 1: erosion detail
uniform sampler2D weatherTex;  // unit 2: coverage and cloud type

const int kSteps = 64;
const int kLightSteps = 6;
// The layer fades into the haze towards this distance.
const float kFadeDistance = 60000.0;
const vec3 kWindDirection = vec3(0.8, 0.0, 0.6);
const vec3 kHaze = vec3(0.62, 0.70, 0.82);

vec3 earthCenter() { return vec3(0.0, -earthRadius, 0.0); }

// Where a ray from inside a sphere around the earth's centre leaves it; -1 when it never does.
float exitSphere(vec3 origin, vec3 direction, float radius)
{
	vec3 oc = origin - earthCenter();
	float b = dot(oc, direction);
	float c = dot(oc, oc) - radius * radius;
	float h = b * b - c;
	if (h < 0.0) return -1.0;
	return -b + sqrt(h);
}

float remap(float v, float lo, float hi, float newLo, float newHi)
{
	return newLo + (v - lo) / (hi - lo) * (newHi - newLo);
}

float heightFraction(vec3 p)
{
	float altitude = length(p - earthCenter()) - earthRadius;
	return clamp((altitude - sphereInnerRadius) / (sphereOuterRadius - sphereInnerRadius), 0.0, 1.0);
}

// Density 0..1 at a point; cheap leaves out the erosion (for the light rays).
float density(vec3 p, bool cheap)
{
	float h = heightFraction(p);
	// The wind carries the clouds, and the tops lean ahead of the bases.
	vec3 moved = p + kWindDirection * (iTime * cloudSpeed + h * 1500.0);
	vec4 weather = textureLod(weatherTex, moved.xz / 80000.0, 0.0);
	float coverage = clamp(weather.r * coverage_multiplier * 2.0, 0.0, 1.0);
	if (coverage < 0.01) return 0.0;

	float top = mix(0.35, 1.0, weather.g);
	float profile = smoothstep(0.0, 0.08, h) * (1.0 - smoothstep(top * 0.55, top, h));

	vec4 shape = textureLod(cloud, moved / 24000.0, 0.0);
	float lowFbm = shape.g * 0.625 + shape.b * 0.25 + shape.a * 0.125;
	float base = remap(shape.r, lowFbm - 1.0, 1.0, 0.0, 1.0) * profile;
	base = clamp(remap(base, 1.0 - coverage, 1.0, 0.0, 1.0), 0.0, 1.0) * coverage;
	if (base <= 0.0) return 0.0;

	if (!cheap) {
		vec3 detail = textureLod(worley32, moved / 2600.0 + vec3(0.0, iTime * 0.01, 0.0), 0.0).rgb;
		float detailFbm = detail.r * 0.625 + detail.g * 0.25 + detail.b * 0.125;
		// Wispy at the bottom, billowy at the top.
		float erosion = mix(detailFbm, 1.0 - detailFbm, clamp(h * 4.0, 0.0, 1.0));
		base = clamp(remap(base, erosion * (0.15 + curliness), 1.0, 0.0, 1.0), 0.0, 1.0);
	}
	// Crispiness sharpens the edge between air and cloud.
	return clamp(base * crispiness * densityFactor, 0.0, 1.0);
}

float henyeyGreenstein(float cosTheta, float g)
{
	float g2 = g * g;
	return (1.0 - g2) / pow(1.0 + g2 - 2.0 * g * cosTheta, 1.5);
}

// How much sunlight reaches a point inside the cloud.
float lightEnergy(vec3 p, float cosTheta)
{
	float opticalDepth = 0.0;
	float stepLength = 180.0;
	vec3 q = p;
	for (int i = 0; i < kLightSteps; ++i) {
		q += lightDirection * stepLength;
		opticalDepth += density(q, true) * absorption * stepLength * 0.2;
		stepLength *= 1.6;
	}
	float beer = exp(-opticalDepth);
	// Dark edges where light has had little cloud to scatter in.
	float powder = 1.0 - exp(-opticalDepth * 2.0 - 0.1);
	float phase = mix(henyeyGreenstein(cosTheta, 0.6), henyeyGreenstein(cosTheta, -0.25), 0.35);
	return beer * mix(1.0, powder, 0.6) * phase * 1.6;
}

float hash12(vec2 p)
{
	vec3 p3 = fract(vec3(p.xyx) * 0.1031);
	p3 += dot(p3, p3.yzx + 33.33);
	return fract((p3.x + p3.y) * p3.z);
}

void main()
{
	ivec2 pixel = ivec2(gl_GlobalInvocationID.xy);
	if (pixel.x >= int(iResolution.x) || pixel.y >= int(iResolution.y)) return;

	vec2 ndc = (vec2(pixel) + 0.5) / iResolution * 2.0 - 1.0;
	vec4 eyeRay = inv_proj * vec4(ndc, -1.0, 1.0);
	eyeRay = vec4(eyeRay.xy, -1.0, 0.0);
	vec3 direction = normalize((inv_view * eyeRay).xyz);
	vec3 origin = cameraPosition;

	vec4 result = vec4(0.0);
	float firstHit = 0.0;
	float start = exitSphere(origin, direction, earthRadius + sphereInnerRadius);
	float end = exitSphere(origin, direction, earthRadius + sphereOuterRadius);
	// Rays into the ground see no clouds; the layer thins out towards the horizon.
	float horizon = smoothstep(-0.01, 0.06, direction.y);
	if (horizon > 0.0 && start > 0.0 && end > start) {
		end = min(end, start + 30000.0);
		float stepLength = (end - start) / float(kSteps);
		float t = start + stepLength * hash12(vec2(pixel) + fract(iTime) * 61.0);
		float transmittance = 1.0;
		vec3 light = vec3(0.0);
		float cosTheta = dot(direction, lightDirection);
		for (int i = 0; i < kSteps && transmittance > 0.02; ++i, t += stepLength) {
			vec3 p = origin + direction * t;
			float d = density(p, false);
			if (d <= 0.0) continue;
			if (firstHit == 0.0) firstHit = t;
			float h = heightFraction(p);
			vec3 ambient = mix(cloudColorBottom, vec3(0.88, 0.92, 1.0), h) * 0.55;
			vec3 colour = lightColor * lightEnergy(p, cosTheta) + ambient;
			float extinction = d * absorption * 25.0;
			float stepTransmittance = exp(-extinction * stepLength * 0.04);
			light += transmittance * (1.0 - stepTransmittance) * colour;
			transmittance *= stepTransmittance;
		}
		float coverage = 1.0 - transmittance;
		if (coverage > 0.0) {
			vec3 colour = light / coverage;
			// Far clouds melt into the haze.
			float distanceFade = exp(-max(firstHit - start, 0.0) / kFadeDistance);
			colour = mix(kHaze, colour, distanceFade);
			result = vec4(colour, coverage * horizon * mix(0.4, 1.0, distanceFade));
		}
	}
	imageStore(fragColor, pixel, result);
	imageStore(bloom, pixel, vec4(max(result.rgb - 1.0, 0.0) * result.a, result.a));
	imageStore(alphaness, pixel, vec4(result.a));
	imageStore(cloudDistance, pixel, vec4(firstHit));
}
