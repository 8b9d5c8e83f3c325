#version 420
// One 8 x 12 chart cell per character cell, pixel for pixel. The chart was loaded bottom row first,
// so image row y (counted from the top) is texel row 119 - y.
uniform sampler2D Texture;
uniform usampler2D u_AsciiFrame;
in vec2 TexCoordFrag;
out vec4 FragColor;

const ivec2 kGrid = ivec2(80, 50);
const ivec2 kCell = ivec2(8, 12);
const int kChartTop = 119;
const int kSwatchRow = 8;

vec3 ChartTexel(int x, int yFromTop)
{
	return texelFetch(Texture, ivec2(x, kChartTop - yFromTop), 0).rgb;
}

vec3 Swatch(uint index)
{
	// Indices past 15 have no swatch; they wrap rather than read the black cells beside the row.
	int i = int(index & 15u);
	return ChartTexel(i * kCell.x + kCell.x / 2, kSwatchRow * kCell.y + kCell.y / 2);
}

void main()
{
	ivec2 pixel = clamp(ivec2(floor(TexCoordFrag * vec2(kGrid * kCell))), ivec2(0), kGrid * kCell - 1);
	ivec2 cell = pixel / kCell;
	uvec4 texel = texelFetch(u_AsciiFrame, cell, 0);

	// Inside the cell: column from the left, row from the top (texture rows count from the bottom).
	int insideX = pixel.x % kCell.x;
	int insideY = kCell.y - 1 - pixel.y % kCell.y;
	int code = int(texel.r);
	int glyphX = (code % kGrid.x) * kCell.x + insideX;
	int glyphY = (code / kGrid.x) * kCell.y + insideY;
	bool lit = ChartTexel(glyphX, glyphY).r > 0.5;

	FragColor = vec4(lit ? Swatch(texel.g) : Swatch(texel.b), 1.0);
}
