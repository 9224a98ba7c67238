#!/usr/bin/env python3
"""Draws the two pictures of the About box and writes them as 16-colour XPM files.

    introdpic.xpm  250 x 245  written sheets of paper, a pen and an ink bottle
    license.xpm    230 x 230  the title panel, with a blank band behind the text lines

Each picture is described in ImageMagick's drawing language (MVG) at four times its size,
rendered by `convert`, reduced with an area filter and mapped without dithering onto the
16 standard colours. The XPM text is written here, so the output does not depend on how an
ImageMagick version spells colours. Needs python3 and ImageMagick's `convert` (only when the
pictures are redrawn; the build uses the committed .xpm files).

    python3 make_about_pictures.py          # rewrites the two .xpm files beside this script
    python3 make_about_pictures.py --png    # also writes 3x enlarged PNG previews to /tmp
"""
import math
import os
import random
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SS = 4  # supersampling factor

# The 16 colours of the standard display palette, with the XPM character of each.
PALETTE = [
    ("#", "#000000"), ("m", "#800000"), ("G", "#008000"), ("o", "#808000"),
    ("n", "#000080"), ("p", "#800080"), ("t", "#008080"), ("s", "#C0C0C0"),
    ("g", "#808080"), ("r", "#FF0000"), ("l", "#00FF00"), ("y", "#FFFF00"),
    ("b", "#0000FF"), ("f", "#FF00FF"), ("c", "#00FFFF"), ("w", "#FFFFFF"),
]
TRANSPARENT = "."


def font_file(family):
    out = subprocess.run(["fc-match", "-f", "%{file}", family], capture_output=True, text=True)
    return out.stdout.strip()


def rgb(hexcolour):
    return tuple(int(hexcolour[i:i + 2], 16) for i in (1, 3, 5))


def render(mvg, width, height, background):
    """Renders MVG (in picture pixels) and returns rows of palette characters."""
    with tempfile.TemporaryDirectory() as tmp:
        pal = os.path.join(tmp, "pal.png")
        subprocess.run(["convert"] + ["xc:" + c for _, c in PALETTE] + ["+append", pal],
                       check=True)
        draw = "affine %d 0 0 %d 0 0\n%s" % (SS, SS, mvg)
        raw = subprocess.run(
            ["convert", "-size", "%dx%d" % (width * SS, height * SS), "xc:" + background,
             "-draw", draw, "-filter", "box", "-resize", "%dx%d!" % (width, height),
             "+dither", "-remap", pal, "-depth", "8", "rgb:-"],
            check=True, capture_output=True).stdout
    lookup = {rgb(c): ch for ch, c in PALETTE}
    rows = []
    for y in range(height):
        row = []
        for x in range(width):
            i = 3 * (y * width + x)
            row.append(lookup[tuple(raw[i:i + 3])])
        rows.append("".join(row))
    return rows


def write_xpm(name, rows):
    used = sorted({ch for row in rows for ch in row})
    colours = dict(PALETTE)
    colours[TRANSPARENT] = "None"
    path = os.path.join(HERE, name.lower() + ".xpm")
    with open(path, "w") as f:
        f.write("/* XPM */\n/* Drawn for LeafBooks by make_about_pictures.py */\n")
        f.write("static const char *%s[] = {\n" % name.lower())
        f.write('"%d %d %d 1",\n' % (len(rows[0]), len(rows), len(used)))
        for ch in used:
            f.write('"%s c %s",\n' % (ch, colours[ch]))
        f.write(",\n".join('"%s"' % row for row in rows))
        f.write("\n};\n")
    return path


# ---------------------------------------------------------------------------------------------
# INTRODPIC: the drawing fills the top 228 rows, which the dialog's black frame encloses; the
# rows below the frame stay transparent so the dialog's own background shows there.

INTRO_W, INTRO_H, INTRO_FRAMED_H = 250, 245, 228


def scribble_line(rnd, x0, x1, base, xheight):
    """Handwriting on one ruled line: words as smooth joined arches, with a few tall letters."""
    parts = []
    x = x0
    while x < x1 - 6:
        length = min(rnd.uniform(8, 26), x1 - x)
        path = ["M %.2f,%.2f" % (x, base)]
        t = x
        while t < x + length:
            step = rnd.uniform(1.6, 2.4)
            h = xheight * rnd.uniform(0.75, 1.0)
            if rnd.random() < 0.15:
                h = xheight * 2.2  # an ascender
            # up and over one letter, back to the line
            path.append("Q %.2f,%.2f %.2f,%.2f" % (t + step * 0.2, base - h * 1.25,
                                                  t + step * 0.6, base - h * 0.6))
            path.append("Q %.2f,%.2f %.2f,%.2f" % (t + step * 0.9, base + 0.3,
                                                  t + step * 1.5, base))
            t += step * 1.5
        parts.append("path '%s'" % " ".join(path))
        x += length + rnd.uniform(3, 6)
    return "\n".join(parts)


def sheet(cx, cy, angle, w, h, rnd, lines, written_to=None):
    """A ruled sheet centred on (cx, cy), turned by `angle` degrees, written on `lines` rules."""
    out = ["push graphic-context", "translate %g,%g" % (cx, cy), "rotate %g" % angle]
    x0, y0 = -w / 2, -h / 2
    # shadow, paper, ruling, margin
    out += ["fill #808080 stroke none",
            "rectangle %g,%g %g,%g" % (x0 + 3, y0 + 3, x0 + w + 3, y0 + h + 3),
            "fill #FFFFFF stroke #808080 stroke-width 0.6",
            "rectangle %g,%g %g,%g" % (x0, y0, x0 + w, y0 + h),
            "stroke #C0C0C0 stroke-width 0.7"]
    first = y0 + 22
    for i in range(int((h - 30) / 10)):
        y = first + 10 * i
        out.append("line %g,%g %g,%g" % (x0 + 3, y, x0 + w - 3, y))
    out += ["stroke #FF0000 stroke-width 0.7",
            "line %g,%g %g,%g" % (x0 + 20, y0 + 2, x0 + 20, y0 + h - 2)]
    # writing in ink
    out += ["fill none stroke #000080 stroke-width 0.9 stroke-linejoin round stroke-linecap round"]
    # a heading on the top rule
    out.append(scribble_line(rnd, x0 + 30, x0 + w * 0.62, first - 1, 4.5))
    for i in range(1, lines + 1):
        end = x0 + w - 8
        if written_to is not None and i == lines:
            end = x0 + written_to
        start = x0 + (32 if i % 4 == 1 else 24)
        out.append(scribble_line(rnd, start, end, first + 10 * i - 1, 3.4))
    out.append("pop graphic-context")
    return "\n".join(out)


def ink_bottle(cx, cy):
    """A squat ink bottle standing at (cx, cy) (centre of its base)."""
    return "\n".join([
        "push graphic-context", "translate %g,%g" % (cx, cy),
        # shadow on the desk
        "fill #000000 stroke none", "ellipse 6,1 30,7 0,360",
        # glass body with ink
        "fill #000080 stroke #000000 stroke-width 1.2",
        "roundrectangle -26,-44 26,0 7,7",
        # shoulder and neck
        "path 'M -26,-36 Q -26,-52 -12,-54 L 12,-54 Q 26,-52 26,-36 Z'",
        "fill #000000 stroke #000000",
        "rectangle -11,-68 11,-53",
        "fill #808080 stroke none", "rectangle -9,-66 -5,-55",
        # highlights on the glass
        "fill #FFFFFF stroke none",
        "roundrectangle -21,-40 -17,-8 2,2",
        "fill #00FFFF", "rectangle -14,-49 -9,-46",
        # label
        "fill #FFFFFF stroke #000000 stroke-width 0.8", "rectangle -13,-32 19,-13",
        "fill none stroke #800000 stroke-width 0.8",
        "line -10,-28 16,-28", "line -10,-17 16,-17",
        "fill #000000 stroke none", "font-size 8", "font-weight 700",
        "text -7,-19 'INK'",
        "pop graphic-context",
    ])


def fountain_pen(tipx, tipy, angle, length):
    """A fountain pen whose nib touches (tipx, tipy), lying along `angle` degrees."""
    L = length
    return "\n".join([
        "push graphic-context", "translate %g,%g" % (tipx, tipy), "rotate %g" % angle,
        # shadow
        "fill #000000 stroke none",
        "path 'M 14,6 L %g,6 Q %g,10 %g,13 L 20,10 Z'" % (L, L + 4, L, ),
        # nib
        "fill #C0C0C0 stroke #000000 stroke-width 0.8",
        "path 'M 0,0 L 16,-5 L 20,-4 L 20,4 L 16,5 Z'",
        "fill #FFFF00 stroke none", "path 'M 12,-3.6 L 20,-4 L 20,-1 Z'",
        "stroke #000000 stroke-width 0.7", "line 1,0 13,0",
        "fill #000000 stroke none", "circle 13,0 13.9,0",
        # grip and body
        "fill #000000 stroke #000000 stroke-width 0.6",
        "path 'M 20,-5 L 34,-6 L 34,6 L 20,5 Z'",
        "fill #800000 stroke #000000 stroke-width 0.8",
        "roundrectangle 34,-7 %g,7 3,3" % (L * 0.62),
        "fill #000000", "roundrectangle %g,-7.5 %g,7.5 4,4" % (L * 0.62, L),
        # gold bands and clip
        "fill #FFFF00 stroke #808000 stroke-width 0.5",
        "rectangle 34,-7 37,7",
        "rectangle %g,-7.5 %g,7.5" % (L * 0.62 - 2, L * 0.62 + 2),
        "rectangle %g,-7 %g,7" % (L - 6, L - 4),
        "roundrectangle %g,-10 %g,-7 1,1" % (L * 0.66, L - 8),
        # a shine along the barrel
        "stroke #FF0000 stroke-width 1 fill none",
        "line 40,-4 %g,-4" % (L * 0.62 - 6),
        "stroke #808080", "line %g,-4.5 %g,-4.5" % (L * 0.62 + 5, L - 10),
        "pop graphic-context",
    ])


def introdpic():
    rnd = random.Random(1994)
    mvg = "\n".join([
        # a desk top, with the picture's own frame row kept dark for contrast
        "fill #008080 stroke none", "rectangle 0,0 250,%d" % INTRO_FRAMED_H,
        sheet(92, 122, -15, 128, 168, rnd, 12),
        sheet(132, 128, 7, 128, 168, rnd, 12),
        sheet(104, 132, -3, 138, 176, rnd, 11, written_to=108),
        ink_bottle(208, 86),
        fountain_pen(147, 177, 38, 118),
    ])
    rows = render(mvg, INTRO_W, INTRO_FRAMED_H, "#008080")
    rows += [TRANSPARENT * INTRO_W] * (INTRO_H - INTRO_FRAMED_H)
    return rows


# ---------------------------------------------------------------------------------------------
# LICENSE: the title panel. The dialog lays its four text lines over panel rows 100 to 180
# (columns 8 to 222), so the band stays blank there; its top right corner lies under the Ok
# button of the menu-mode box.

PANEL = 230
BAND_TOP, BAND_BOTTOM = 92, 190


def leaf(cx, cy, angle, size):
    s = size
    return "\n".join([
        "push graphic-context", "translate %g,%g" % (cx, cy), "rotate %g" % angle,
        "fill #008000 stroke #000000 stroke-width 0.8",
        "path 'M 0,0 Q %g,%g %g,0 Q %g,%g 0,0 Z'" % (s * 0.5, -s * 0.42, s, s * 0.5, s * 0.42),
        "fill #00FF00 stroke none",
        "path 'M %g,0 Q %g,%g %g,0 Z'" % (s * 0.12, s * 0.5, -s * 0.3, s * 0.88),
        "stroke #000000 stroke-width 0.7 fill none",
        "line %g,0 %g,0" % (-s * 0.18, s * 0.9),
        "pop graphic-context",
    ])


def license_panel():
    title_font = font_file("P052:bold") or font_file("serif:bold")
    small_font = font_file("P052:italic") or font_file("serif:italic")
    mvg = "\n".join([
        # bevelled navy panel
        "fill #000000 stroke none", "rectangle 0,0 230,230",
        "fill #FFFFFF", "rectangle 1,1 228,228",
        "fill #808080", "rectangle 3,3 228,228",
        "fill #000080", "rectangle 3,3 226,226",
        "fill none stroke #FFFF00 stroke-width 0.8", "rectangle 7,7 222,222",
        # title
        "fill #000000 stroke none", "font '%s'" % title_font, "font-size 36",
        "text-anchor middle", "text 116.5,62.5 'LeafBooks'",
        "fill #FFFF00", "text 115,61 'LeafBooks'",
        "fill none stroke #FFFF00 stroke-width 1", "line 30,74 200,74",
        # the blank band with a sunken edge
        "fill #808080 stroke none",
        "rectangle 7,%d 223,%d" % (BAND_TOP, BAND_BOTTOM),
        "fill #FFFFFF", "rectangle 8,%d 223,%d" % (BAND_TOP + 1, BAND_BOTTOM),
        "fill #C0C0C0", "rectangle 8,%d 222,%d" % (BAND_TOP + 1, BAND_BOTTOM - 1),
        "fill #FFFFFF", "rectangle 9,%d 222,%d" % (BAND_TOP + 2, BAND_BOTTOM - 1),
        # subtitle under the band
        "fill #00FFFF stroke none", "font '%s'" % small_font, "font-size 15",
        "text-anchor middle", "text 115,212 'a topic organizer'",
        leaf(34, 207, -20, 20), leaf(196, 207, 200, 20),
    ])
    return render(mvg, PANEL, PANEL, "#000080")


def main():
    paths = [write_xpm("INTRODPIC", introdpic()), write_xpm("LICENSE", license_panel())]
    if "--png" in sys.argv:
        for p in paths:
            out = "/tmp/" + os.path.basename(p).replace(".xpm", ".png")
            subprocess.run(["convert", p, "-background", "#d4d0c8", "-flatten",
                            "-scale", "300%", out], check=True)
            print(out)


if __name__ == "__main__":
    main()
