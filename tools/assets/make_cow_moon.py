#!/usr/bin/python3
"""Makes the recycling production's still picture, data/scenes/qxs20/kyr_maane.png ("cow moon").

A cartoon cow leaps over a big full moon in a starry night; below, the silhouette of the recycling
plant with its lit windows, smoking stacks, conveyor and the plant's green recycling mark.

The scene shows the picture whole, centred between bars, and samples it with nearest filtering; at
4:3 and 1080 lines a full-HD screen shows it texel for texel between two side bars. The bars are
transparent over black, so the picture's own edges are dark (sky and ground) and do not end in a
hard bright line.

Shapes are drawn at twice the size and averaged down for clean edges. Star positions come from a
fixed seed; 8-bit RGB without ancillary chunks: the same bytes on every run.
"""
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
from common.generator_cli import output_path, parse_out_root  # noqa: E402

OUTPUT = "data/scenes/qxs20/kyr_maane.png"
WIDTH, HEIGHT = 1440, 1080
SS = 2
STAR_SEED = 20200
MOON = (860.0, 430.0, 300.0)
HORIZON = 840

SKY_TOP = np.array([6, 9, 34]) / 255.0
SKY_MID = np.array([24, 22, 78]) / 255.0
SKY_LOW = np.array([78, 44, 112]) / 255.0
INK = (24, 20, 40, 255)
COW_WHITE = (250, 249, 243, 255)
COW_SPOT = (44, 40, 58, 255)
PINK = (244, 160, 180, 255)
PINK_DARK = (214, 112, 140, 255)
HORN = (245, 230, 190, 255)
HOOF = (70, 62, 80, 255)
PLANT_FAR = (38, 30, 84, 255)
PLANT_NEAR = (20, 16, 48, 255)
WINDOW = (255, 214, 120, 255)
WINDOW_DIM = (200, 140, 90, 255)
RECYCLE_GREEN = (70, 220, 130, 255)


def s(v):
    """A length in picture pixels at the drawing size."""
    return v * SS


def box(cx, cy, rx, ry):
    return [s(cx - rx), s(cy - ry), s(cx + rx), s(cy + ry)]


def layer():
    return Image.new("RGBA", (WIDTH * SS, HEIGHT * SS), (0, 0, 0, 0))


def smoothstep(edge0, edge1, x):
    t = np.clip((x - edge0) / (edge1 - edge0), 0.0, 1.0)
    return t * t * (3.0 - 2.0 * t)


def sky():
    """The night gradient with the moon's halo and a faint glow of the plant on the horizon."""
    y, x = np.mgrid[0:HEIGHT * SS, 0:WIDTH * SS].astype(np.float64) / SS
    t = y / HORIZON
    upper = smoothstep(0.0, 0.6, t)[..., None]
    lower = smoothstep(0.45, 1.0, t)[..., None]
    colour = SKY_TOP * (1 - upper) + SKY_MID * upper
    colour = colour * (1 - lower) + SKY_LOW * lower
    mx, my, mr = MOON
    distance = np.hypot(x - mx, y - my)
    halo = np.exp(-np.maximum(distance - mr, 0.0) / 140.0) * 0.55 + np.exp(-np.maximum(distance - mr, 0.0) / 30.0) * 0.3
    colour = colour + halo[..., None] * np.array([0.55, 0.5, 0.42])
    glow = np.exp(-np.maximum(HORIZON - y, 0.0) / 90.0)[..., None] * np.array([0.28, 0.12, 0.22])
    colour = colour + glow
    return Image.fromarray(np.uint8(np.clip(colour, 0.0, 1.0) * 255.0 + 0.5), "RGB").convert("RGBA")


def stars(rng):
    """Dots of varied brightness, a few four-pointed sparkles, none on the moon or its halo."""
    dots = layer()
    draw = ImageDraw.Draw(dots)
    mx, my, mr = MOON
    placed = 0
    while placed < 420:
        x, y = rng.uniform(0, WIDTH), rng.uniform(0, HORIZON - 60)
        if math.hypot(x - mx, y - my) < mr + 60:
            continue
        placed += 1
        fade = 1.0 - 0.6 * y / HORIZON
        brightness = int(255 * fade * rng.uniform(0.45, 1.0))
        r = rng.choice([0.7, 0.9, 1.2, 1.6], p=[0.45, 0.3, 0.18, 0.07])
        tint = rng.choice([0, 1, 2])
        colour = [(255, 255, 255), (255, 236, 200), (200, 220, 255)][tint]
        fill = tuple(int(c * brightness / 255) for c in colour) + (255,)
        draw.ellipse(box(x, y, r, r), fill=fill)
    sparkles = layer()
    draw = ImageDraw.Draw(sparkles)
    placed = 0
    while placed < 22:
        x, y = rng.uniform(30, WIDTH - 30), rng.uniform(30, HORIZON - 330)
        if math.hypot(x - mx, y - my) < mr + 90:
            continue
        placed += 1
        size = rng.uniform(7, 15)
        thin = size * 0.18
        colour = (255, 250, 230, 255)
        draw.polygon([(s(x), s(y - size)), (s(x + thin), s(y - thin)), (s(x + size), s(y)), (s(x + thin), s(y + thin)),
                      (s(x), s(y + size)), (s(x - thin), s(y + thin)), (s(x - size), s(y)), (s(x - thin), s(y - thin))],
                     fill=colour)
        draw.ellipse(box(x, y, 2.2, 2.2), fill=(255, 255, 255, 255))
    glow = sparkles.filter(ImageFilter.GaussianBlur(s(4)))
    return [dots, glow, sparkles]


def moon():
    """A creamy disc with soft maria and a few ringed craters, darker towards its lower right."""
    mx, my, mr = MOON
    disc = layer()
    ImageDraw.Draw(disc).ellipse(box(mx, my, mr, mr), fill=(255, 255, 255, 255))
    y, x = np.mgrid[0:HEIGHT * SS, 0:WIDTH * SS].astype(np.float64) / SS
    dx, dy = (x - mx) / mr, (y - my) / mr
    shade = 1.0 - 0.16 * smoothstep(-0.3, 1.2, dx * 0.6 + dy * 0.8)
    base = np.array([255, 246, 218]) / 255.0
    colour = base * shade[..., None]
    maria = [(-0.35, -0.25, 0.32, 0.22), (0.2, -0.4, 0.22, 0.18), (0.3, 0.25, 0.3, 0.2), (-0.2, 0.42, 0.2, 0.14)]
    for cx, cy, rx, ry in maria:
        e = ((dx - cx) / rx) ** 2 + ((dy - cy) / ry) ** 2
        colour = colour * (1.0 - 0.07 * smoothstep(1.2, 0.4, e))[..., None]
    for cx, cy, r in [(-0.55, 0.1, 0.09), (0.05, 0.05, 0.06), (0.55, -0.2, 0.08), (-0.05, -0.62, 0.05),
                      (0.62, 0.45, 0.06), (-0.45, -0.6, 0.04)]:
        d = np.hypot(dx - cx, dy - cy) / r
        colour = colour * (1.0 - 0.12 * smoothstep(1.0, 0.6, d))[..., None]
        rim = np.exp(-((d - 1.0) / 0.12) ** 2) * ((dx - cx) * -0.6 + (dy - cy) * -0.8 > 0)
        colour = colour + 0.025 * rim[..., None]
    rgb = np.uint8(np.clip(colour, 0.0, 1.0) * 255.0 + 0.5)
    alpha = np.asarray(disc)[..., 3]
    return Image.fromarray(np.dstack([rgb, alpha]), "RGBA")


def outlined_ellipse(draw, cx, cy, rx, ry, fill, width=4.5):
    draw.ellipse(box(cx, cy, rx, ry), fill=fill, outline=INK, width=round(s(width)))


def limb(draw, points, width, fill, end_colour=None, end_share=0.0):
    """A round-jointed outlined stroke through the points; the last share of it in another colour."""
    outline = 4.5
    scaled = [(s(x), s(y)) for x, y in points]
    for colour, w in ((INK, width + 2 * outline), (fill, width)):
        draw.line(scaled, fill=colour, width=round(s(w)), joint="curve")
        for x, y in (points[0], points[-1]):
            draw.ellipse(box(x, y, w / 2, w / 2), fill=colour)
    if end_colour is None:
        return
    (x0, y0), (x1, y1) = points[-2], points[-1]
    tip = (x0 + (x1 - x0) * (1 - end_share), y0 + (y1 - y0) * (1 - end_share))
    draw.line([(s(tip[0]), s(tip[1])), (s(x1), s(y1))], fill=end_colour, width=round(s(width)))
    draw.ellipse(box(x1, y1, width / 2, width / 2), fill=end_colour)


def cow():
    """The cow in mid-leap, drawn level around the middle of its own layer and turned afterwards."""
    cx, cy = WIDTH / 2, HEIGHT / 2
    part = layer()
    draw = ImageDraw.Draw(part)
    # Motion lines trailing behind the rump.
    for dy, length, w in [(-20, 120, 7), (25, 160, 8), (70, 110, 6)]:
        x1 = cx - 215 - abs(dy - 25) * 0.4
        draw.line([(s(x1 - length), s(cy + dy)), (s(x1), s(cy + dy))], fill=(255, 248, 230, 140), width=s(w))
        for x in (x1 - length, x1):
            draw.ellipse(box(x, cy + dy, w / 2, w / 2), fill=(255, 248, 230, 140))
    # Tail, streaming back with a dark tuft.
    limb(draw, [(cx - 150, cy - 30), (cx - 205, cy - 62), (cx - 250, cy - 70), (cx - 275, cy - 95)], 8, COW_WHITE)
    outlined_ellipse(draw, cx - 280, cy - 104, 15, 21, COW_SPOT)
    # Legs behind the body: the front pair tucked, the hind pair stretched back; the far ones in shade.
    shade = (208, 206, 220, 255)
    limb(draw, [(cx + 110, cy + 30), (cx + 178, cy + 78), (cx + 150, cy + 128)], 30, shade, HOOF, 0.3)
    limb(draw, [(cx - 110, cy + 30), (cx - 190, cy + 72), (cx - 262, cy + 84)], 30, shade, HOOF, 0.3)
    limb(draw, [(cx + 80, cy + 45), (cx + 150, cy + 100), (cx + 112, cy + 150)], 34, COW_WHITE, HOOF, 0.28)
    limb(draw, [(cx - 80, cy + 45), (cx - 160, cy + 102), (cx - 236, cy + 120)], 34, COW_WHITE, HOOF, 0.28)
    # Udder under the belly, then neck and body.
    outlined_ellipse(draw, cx - 50, cy + 80, 34, 22, PINK)
    for tx in (-68, -50, -32):
        outlined_ellipse(draw, cx + tx, cy + 104, 5.5, 9, PINK, width=3)
    outlined_ellipse(draw, cx + 150, cy - 45, 62, 58, COW_WHITE)
    outlined_ellipse(draw, cx, cy, 165, 88, COW_WHITE)
    draw.ellipse(box(cx + 140, cy - 40, 50, 46), fill=COW_WHITE)
    # Spots, clipped to the body.
    spots = layer()
    spot_draw = ImageDraw.Draw(spots)
    for x, y, rx, ry in [(-95, -40, 52, 40), (20, 10, 45, 36), (95, -55, 38, 28), (-20, -80, 30, 18),
                         (130, 40, 34, 40), (-120, 50, 30, 26)]:
        spot_draw.ellipse(box(cx + x, cy + y, rx, ry), fill=COW_SPOT)
    body_mask = Image.new("L", part.size, 0)
    ImageDraw.Draw(body_mask).ellipse(box(cx, cy, 161, 84), fill=255)
    spots.putalpha(Image.fromarray(np.minimum(np.asarray(spots.getchannel("A")), np.asarray(body_mask))))
    part = Image.alpha_composite(part, spots)
    draw = ImageDraw.Draw(part)
    # A red collar round the neck with a golden bell.
    collar = [(cx + 118, cy - 100), (cx + 140, cy - 108), (cx + 190, cy + 2), (cx + 168, cy + 12)]
    draw.polygon([(s(x), s(y)) for x, y in collar], fill=(214, 44, 64, 255), outline=INK, width=round(s(4)))
    outlined_ellipse(draw, cx + 182, cy + 26, 16, 17, (250, 200, 60, 255), width=3.5)
    draw.ellipse(box(cx + 182, cy + 33, 4, 4), fill=INK)
    # Head, thrown forward and up: horns and ears behind it, then the face.
    hx, hy = cx + 215, cy - 95
    for side in (-1, 1):
        horn = [(hx + side * 28, hy - 44), (hx + side * 44, hy - 80), (hx + side * 56, hy - 84),
                (hx + side * 46, hy - 38)]
        draw.polygon([(s(x), s(y)) for x, y in horn], fill=HORN, outline=INK, width=round(s(4)))
        draw.ellipse(box(hx + side * 72, hy - 20, 34, 15), fill=COW_WHITE, outline=INK, width=round(s(4.5)))
        draw.ellipse(box(hx + side * 76, hy - 20, 20, 7), fill=PINK)
    outlined_ellipse(draw, hx, hy, 62, 70, COW_WHITE)
    draw.chord(box(hx, hy, 58, 66), 200, 290, fill=COW_SPOT)
    outlined_ellipse(draw, hx + 6, hy + 38, 52, 36, PINK)
    for side in (-1, 1):
        draw.ellipse(box(hx + 6 + side * 20, hy + 36, 7, 10), fill=PINK_DARK)
    draw.arc(box(hx + 6, hy + 44, 24, 14), 20, 160, fill=INK, width=round(s(4)))
    for side in (-1, 1):
        ex, ey = hx + side * 26, hy - 14
        outlined_ellipse(draw, ex, ey, 14, 17, (255, 255, 255, 255), width=3.5)
        draw.ellipse(box(ex + 4, ey + 2, 8, 10), fill=INK)
        draw.ellipse(box(ex + 6.5, ey - 2, 3, 3), fill=(255, 255, 255, 255))
        draw.ellipse(box(hx + side * 46, hy + 12, 11, 7), fill=(250, 150, 160, 255))
    return part


def recycle_mark(draw, cx, cy, radius, width):
    """Three arrows chasing round a circle, the plant's mark."""
    for k in range(3):
        start = -90 + k * 120 + 14
        end = start + 82
        draw.arc(box(cx, cy, radius, radius), start, end, fill=RECYCLE_GREEN, width=round(s(width)))
        a = math.radians(end + 4)
        tip = (cx + radius * math.cos(a + 0.28), cy + radius * math.sin(a + 0.28))
        back = math.radians(end - 3)
        outer = (cx + (radius + width * 1.1) * math.cos(back), cy + (radius + width * 1.1) * math.sin(back))
        inner = (cx + (radius - width * 1.1) * math.cos(back), cy + (radius - width * 1.1) * math.sin(back))
        draw.polygon([(s(tip[0]), s(tip[1])), (s(outer[0]), s(outer[1])), (s(inner[0]), s(inner[1]))], fill=RECYCLE_GREEN)


def windows(draw, rng, x0, x1, y0, y1, columns, rows):
    """A grid of small windows, most lit warm, some dark."""
    w = (x1 - x0) / columns
    h = (y1 - y0) / rows
    for r in range(rows):
        for c in range(columns):
            lit = rng.random()
            if lit < 0.25:
                continue
            colour = WINDOW if lit > 0.55 else WINDOW_DIM
            wx, wy = x0 + c * w + w * 0.25, y0 + r * h + h * 0.25
            draw.rectangle([s(wx), s(wy), s(wx + w * 0.5), s(wy + h * 0.5)], fill=colour)


def plant(rng):
    """The plant's skyline: a far row of halls and tanks, a near row with stacks, conveyor and mark."""
    far = layer()
    draw = ImageDraw.Draw(far)
    for x0, x1, top in [(0, 180, 760), (150, 330, 720), (300, 420, 780), (470, 640, 700), (620, 760, 750),
                        (1180, 1300, 730), (1280, 1440, 700)]:
        draw.rectangle([s(x0), s(top), s(x1), s(HEIGHT)], fill=PLANT_FAR)
    for cx, top, r in [(520, 690, 70), (1230, 700, 55)]:
        draw.rectangle([s(cx - r), s(top), s(cx + r), s(HEIGHT)], fill=PLANT_FAR)
        draw.ellipse(box(cx, top, r, r * 0.35), fill=PLANT_FAR)
    windows(draw, rng, 160, 320, 740, 830, 8, 4)
    windows(draw, rng, 1290, 1430, 720, 830, 7, 5)

    near = layer()
    draw = ImageDraw.Draw(near)
    # Stacks with red warning lights.
    stacks = [(250, 560, 24), (300, 610, 18), (1010, 540, 26)]
    for x, top, half in stacks:
        draw.polygon([(s(x - half), s(HEIGHT)), (s(x - half * 0.75), s(top)), (s(x + half * 0.75), s(top)),
                      (s(x + half), s(HEIGHT))], fill=PLANT_NEAR)
        for band in (top + 25, top + 60):
            draw.rectangle([s(x - half * 0.78), s(band), s(x + half * 0.78), s(band + 7)], fill=(150, 40, 60, 255))
        draw.ellipse(box(x, top - 6, 5, 5), fill=(255, 70, 70, 255))
    # The sorting hall with a saw-tooth roof.
    hall = [(40, HEIGHT), (40, 860)]
    for i in range(6):
        x = 40 + i * 70
        hall += [(x, 860), (x + 70, 820)] if i < 5 else [(x, 860), (x + 70, 820), (x + 70, 860)]
    hall += [(460, 860), (460, HEIGHT)]
    draw.polygon([(s(x), s(y)) for x, y in hall], fill=PLANT_NEAR)
    windows(draw, rng, 60, 440, 880, 1000, 12, 3)
    # The conveyor rising to the hopper tower, on trestles.
    draw.polygon([(s(460), s(900)), (s(880), s(740)), (s(880), s(756)), (s(460), s(916))], fill=PLANT_NEAR)
    for i in range(1, 6):
        x = 460 + i * 70
        y = 908 - i * 70 * (160 / 420)
        draw.rectangle([s(x - 4), s(y), s(x + 4), s(HEIGHT)], fill=PLANT_NEAR)
    for i in range(12):
        x = 480 + i * 34
        y = 892 - (x - 460) * (160 / 420)
        draw.rectangle([s(x), s(y - 10), s(x + 16), s(y)], fill=(60, 50, 100, 255))
    # Hopper tower and the main building with the mark.
    draw.polygon([(s(860), s(HEIGHT)), (s(860), s(720)), (s(900), s(690)), (s(960), s(690)), (s(1000), s(720)),
                  (s(1000), s(HEIGHT))], fill=PLANT_NEAR)
    draw.rectangle([s(980), s(800), s(1440), s(HEIGHT)], fill=PLANT_NEAR)
    draw.rectangle([s(1060), s(770), s(1240), s(800)], fill=PLANT_NEAR)
    windows(draw, rng, 1260, 1420, 830, 1000, 8, 4)
    windows(draw, rng, 880, 980, 740, 1000, 3, 7)
    mark = layer()
    mark_draw = ImageDraw.Draw(mark)
    recycle_mark(mark_draw, 1150, 900, 52, 15)
    mark_glow = mark.filter(ImageFilter.GaussianBlur(s(10)))
    ground = layer()
    ImageDraw.Draw(ground).rectangle([0, s(1040), s(WIDTH), s(HEIGHT)], fill=(12, 10, 30, 255))
    return far, near, mark_glow, mark, ground


def steam():
    """Soft plumes from the stacks drifting right with the night wind."""
    puffs = layer()
    draw = ImageDraw.Draw(puffs)
    for x, top, half in [(250, 560, 24), (300, 610, 18), (1010, 540, 26)]:
        for i in range(7):
            r = half * (1.0 + i * 0.45)
            px = x + i * i * 5 + i * 14
            py = top - 30 - i * 32 + i * i * 2.2
            alpha = int(120 * (1.0 - i / 7.5))
            draw.ellipse(box(px, py, r, r * 0.8), fill=(190, 180, 230, alpha))
    return puffs.filter(ImageFilter.GaussianBlur(s(7)))


def main():
    root = parse_out_root("Makes the recycling production's cow-moon picture.").out
    rng = np.random.default_rng(STAR_SEED)
    picture = sky()
    for star_layer in stars(rng):
        picture = Image.alpha_composite(picture, star_layer)
    moon_layer = moon()
    picture = Image.alpha_composite(picture, moon_layer)
    picture = Image.alpha_composite(picture, steam())
    # The cow turned into its leap and set over the moon's face.
    leaping = cow().rotate(14, resample=Image.BICUBIC, center=(s(WIDTH / 2), s(HEIGHT / 2)),
                           translate=(s(-15), s(-95)))
    shadow = Image.new("RGBA", leaping.size, (10, 8, 30, 0))
    shadow.putalpha(leaping.getchannel("A").point(lambda v: v * 70 // 255).filter(ImageFilter.GaussianBlur(s(8))))
    picture = Image.alpha_composite(picture, shadow.transform(shadow.size, Image.AFFINE, (1, 0, s(-10), 0, 1, s(-14))))
    picture = Image.alpha_composite(picture, leaping)
    for plant_layer in plant(rng):
        picture = Image.alpha_composite(picture, plant_layer)
    final = picture.convert("RGB").resize((WIDTH, HEIGHT), Image.BOX)
    final.save(output_path(root, OUTPUT), format="PNG", optimize=False, compress_level=9)


if __name__ == "__main__":
    main()
