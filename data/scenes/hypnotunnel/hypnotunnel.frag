#version 420
// A tunnel seen down its axis: rings of one shape rush toward the viewer with the time, three sets
// of spiral arms wind along the walls, and the far end glows. Depth runs with the logarithm of the
// distance from the centre, so each ring is a fixed ratio smaller than the one before it and the
// tunnel never ends; every pixel works out its own place in it, the cost is the same everywhere and
// no loop runs. Near the vanishing point the detail gets finer than a pixel: there it fades into its
// own average and the glow instead of shimmering.
uniform vec2 iResolution;
uniform float iTime;
uniform float iNumRings;
// x, y, z: the weights of the spiral's three arms; w: how far they wind per unit of depth.
uniform vec4 iSpirality;
uniform float iRingStrength;
uniform float iGlowStrength;
// Ring shape 1, ring shape 2 and the mix from 1 to 2. Shapes: 0 circle, 1 square, 2 hexagon,
// 3 triangle, 4 flower; fractions morph between neighbours.
uniform vec3 iShapes;
uniform vec3 iColStart;
uniform vec3 iColEnd;
uniform float iColMix;
uniform float iRingRadius;
uniform float iRingDistance;
uniform vec2 iOffset;
uniform vec2 iScale;
// The twist in radians at the near end and at the far end of the tunnel.
uniform vec2 iRotate;
in vec2 ScreenUv;
out vec4 FragColor;

const float kTau = 6.28318531;
const float kLastShape = 4.0;
// Depth (natural logarithm of the size ratio) from one ring to the next at a ring distance of 1.
const float kRingStep = 0.36;
// The spiral's turn in radians per unit of depth at a spirality of 1, and per unit of time.
const float kWinding = 2.0;
const float kSpin = 0.8;
// Arms a third of a turn apart, each about a third as wide as the gap to the next.
const float kArmSharpness = 24.0;
// Where the three arms start round the centre.
const vec3 kArmAngles = vec3(0.0, 2.09439510, 4.18879020);

// A regular polygon of n sides measured to its flat sides, which face the angle 0.
float Polygon(float r, float a, float n)
{
	float side = kTau / n;
	return r * cos(a - side * floor(a / side + 0.5));
}

float BaseShape(float r, float a, vec2 p, float k)
{
	if (k < 0.5) return r;
	if (k < 1.5) return max(abs(p.x), abs(p.y));
	if (k < 2.5) return Polygon(r, a, 6.0);
	if (k < 3.5) return Polygon(r, a, 3.0);
	return r / (1.0 + 0.22 * cos(5.0 * a));
}

float Shape(float r, float a, vec2 p, float s)
{
	s = clamp(s, 0.0, kLastShape);
	float k = floor(s);
	return mix(BaseShape(r, a, p, k), BaseShape(r, a, p, min(k + 1.0, kLastShape)), s - k);
}

// Sharp bands: 1 on the crest of a cosine wave, falling off faster the larger sharpness is.
float Band(float x, float sharpness)
{
	return pow(0.5 + 0.5 * cos(x), sharpness);
}

vec3 Bands(vec3 x, float sharpness)
{
	return pow(0.5 + 0.5 * cos(x), vec3(sharpness));
}

void main()
{
	vec2 resolution = max(iResolution, vec2(1.0));
	// The height spans -1 to 1 and the width follows the aspect: circles stay round at any size.
	vec2 p = (ScreenUv * 2.0 - 1.0) * vec2(resolution.x / resolution.y, 1.0);
	vec2 scale = max(abs(iScale), vec2(1e-3)) * (step(0.0, iScale) * 2.0 - 1.0);
	p = (p - iOffset) / scale;

	float radius = max(iRingRadius, 1e-3);
	float ringStep = max(iRingDistance, 1e-3) * kRingStep;
	float rings = max(iNumRings, 0.5);

	// Depth 0 at the ring radius, growing toward the centre; the screen's edge lies before it.
	float r = max(length(p), 1e-4);
	// The twist follows the depth a round ring would have here: start near, end far.
	float twist = mix(iRotate.x, iRotate.y, clamp(log(radius / r) / (rings * ringStep), 0.0, 1.0));
	p = mat2(cos(twist), sin(twist), -sin(twist), cos(twist)) * p;
	float a = atan(p.y, p.x);

	float shapeMix = clamp(iShapes.z, 0.0, 1.0);
	float d = max(mix(Shape(r, a, p, iShapes.x), Shape(r, a, p, iShapes.y), shapeMix), 1e-4);
	float depth = log(radius / d);
	// 0 from the ring radius outward, 1 where the last ring is.
	float along = clamp(depth / (rings * ringStep), 0.0, 1.0);
	float farFade = 1.0 - smoothstep(0.55, 1.0, along);

	// Rings at whole steps of depth, one step closer per unit of time.
	float phase = depth / ringStep + iTime;
	float sharpness = max(iRingStrength, 0.5);
	float ringBand = Band(kTau * phase, sharpness);
	// Finer than a pixel the band would shimmer: it becomes its own average.
	ringBand = mix(ringBand, inversesqrt(3.14159 * sharpness), smoothstep(0.15, 0.5, fwidth(phase)));
	float ringLight = ringBand * 0.4 * sqrt(sharpness);
	// A halo round the nearest ring, by its distance on the screen.
	float ringGap = abs(fract(phase + 0.5) - 0.5) * ringStep * d;
	float ringGlow = iGlowStrength / (ringGap + 0.006) * 0.3;

	float winding = a - iSpirality.w * kWinding * depth - iTime * kSpin;
	vec3 arms = Bands(vec3(winding) - kArmAngles, kArmSharpness);
	// Close to the centre the arms get thinner than a pixel; they fade before they shimmer. The turn
	// per pixel is worked out here: the angle jumps by a whole turn on its seam, its derivative would too.
	float pixel = 2.0 / (resolution.y * min(abs(scale.x), abs(scale.y)));
	float turnPerPixel = (1.0 + abs(iSpirality.w) * kWinding) * pixel / r;
	float spiral = dot(arms, iSpirality.xyz) * (1.0 - smoothstep(0.3, 1.0, turnPerPixel));

	float colourAlong = clamp(along * iColMix, 0.0, 1.0);
	vec3 ringColour = mix(iColStart, iColEnd, colourAlong);
	vec3 spiralColour = mix(iColEnd, iColStart, colourAlong);
	vec3 light = farFade * (ringColour * (ringLight + ringGlow) + spiralColour * spiral * 0.8);
	// The light at the end of the tunnel.
	light += iColEnd * iGlowStrength * 1.5 / max(r * r, 1e-4);

	FragColor = vec4(1.0 - exp(-1.3 * light), 1.0);
}
