#!/usr/bin/env python3
"""Writes a small board set for the multi-file Gerber import: top and bottom
copper, a board outline, an NC drill file written by a "different drilling
program" (four decimals where the set's format says three, and its own
origin half an inch left and a quarter inch down), a bill of materials, a
technology file with the board's layers, the settings file naming them all,
and the answers that make hostrun's dialog load that settings file.

Run from the repository's root:  python3 examples/tessellan-set/make_set.py
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
REL = os.path.relpath(HERE)  # paths in the settings file are taken from the current folder


def write(name, text):
    with open(os.path.join(HERE, name), "w", newline="\n") as f:
        f.write(text)


def coord(inch):
    # Gerber 2.4, leading zeros omitted: ten-thousandths of an inch.
    return str(round(inch * 10000))


# Two rows of eight through-hole pads 0.1 inch apart (a DIP-16), two vias,
# and four surface pads without holes.
dip = [(0.5 + 0.1 * i, 0.5) for i in range(8)] + [(0.5 + 0.1 * i, 0.8) for i in range(8)]
vias = [(2.0, 0.3), (0.3, 1.2)]
smd = [(1.9, 0.4), (1.9, 0.5), (1.9, 1.1), (1.9, 1.2)]


def copper(tracks, with_smd):
    out = ["G04 example board, copper*", "%FSLAX24Y24*%", "%MOIN*%",
           "%ADD10C,0.0600*%", "%ADD11C,0.0400*%", "%ADD12R,0.0500X0.0300*%", "%ADD13C,0.0120*%", "D10*"]
    out += ["X%sY%sD03*" % (coord(x), coord(y)) for x, y in dip]
    out.append("D11*")
    out += ["X%sY%sD03*" % (coord(x), coord(y)) for x, y in vias]
    if with_smd:
        out.append("D12*")
        out += ["X%sY%sD03*" % (coord(x), coord(y)) for x, y in smd]
    out.append("D13*")
    for (x1, y1), (x2, y2) in tracks:
        out.append("X%sY%sD02*" % (coord(x1), coord(y1)))
        out.append("X%sY%sD01*" % (coord(x2), coord(y2)))
    out.append("M02*")
    return "\n".join(out) + "\n"


write("board-top.gtl", copper([(dip[7], vias[0]), (vias[0], smd[1]), (dip[15], (1.6, 0.8)), ((1.6, 0.8), smd[2]),
                               (dip[8], vias[1])], True))
write("board-bottom.gbl", copper([(dip[0], (0.5, 0.3)), ((0.5, 0.3), vias[0]),
                                  (vias[1], (1.2, 1.2)), ((1.2, 1.2), dip[12])], False))
write("board-outline.gko", "\n".join([
    "G04 example board, outline*", "%FSLAX24Y24*%", "%MOIN*%", "%ADD10C,0.0100*%", "D10*",
    "X0Y0D02*", "X%sY0D01*" % coord(2.2), "X%sY%sD01*" % (coord(2.2), coord(1.4)), "X0Y%sD01*" % coord(1.4),
    "X0Y0D01*", "M02*"]) + "\n")

# The drill file: another origin, and four decimals (read as three, every
# coordinate comes out ten times too large). The import scales and moves it
# back onto the pads of the top copper.
shift = (0.5, 0.25)
lines = ["M48", "INCH,TZ", "T1C0.035", "T2C0.020", "%", "T1"]
lines += ["X%dY%d" % (round((x + shift[0]) * 10000), round((y + shift[1]) * 10000)) for x, y in dip]
lines.append("T2")
lines += ["X%dY%d" % (round((x + shift[0]) * 10000), round((y + shift[1]) * 10000)) for x, y in vias]
lines.append("M30")
write("board.drl", "\n".join(lines) + "\n")

write("board-bom.txt", "Part Names\nDIP16 U1\nR0603 R1\nR0603 R2\n")

write("board.tech", "# the example board's layers\nlayer 0 2 Top\nlayer 1 2 Bottom\nlayer 3 4 Outline\n")


def entry(number, attributes, fields=None):
    head = "    <File%d %s" % (number, " ".join('%s="%s"' % kv for kv in attributes))
    if not fields:
        return head + "/>"
    # A BOM file's columns: part, quantity, names, text, second text, number (negative: not read).
    inner = ["      <Field%d Field=\"%d\"/>" % (n, column) for n, column in enumerate(fields, 1)]
    return "\n".join([head + ">"] + inner + ["    </File%d>" % number])


fmt = [("Units", 0), ("Integer", 2), ("Decimal", 3), ("Zero", 0), ("OffsetX", 0), ("OffsetY", 0)]
files = [
    [("Path", REL + "/board-top.gtl"), ("Type", 1), ("TypeName", "Gerber"), ("ImportDraw", 1), ("ImportDrawAs", 2),
     ("Layer", "Top"), ("ImportFlash", 1), ("FlashLayer", "All Layers")] + fmt,
    [("Path", REL + "/board-bottom.gbl"), ("Type", 1), ("TypeName", "Gerber"), ("ImportDraw", 1),
     ("ImportDrawAs", 2), ("Layer", "Bottom"), ("ImportFlash", 1), ("FlashLayer", "All Layers")] + fmt,
    [("Path", REL + "/board-outline.gko"), ("Type", 1), ("TypeName", "Gerber"), ("ImportDraw", 1),
     ("ImportDrawAs", 0), ("Layer", "Outline"), ("ImportFlash", 0), ("FlashLayer", "")] + fmt,
    [("Path", REL + "/board.drl"), ("Type", 2), ("TypeName", "NC drill"), ("Layer", "Through Hole")] + fmt,
    [("Path", REL + "/board-bom.txt"), ("Type", 3), ("TypeName", "BOM"), ("HasHeader", 1), ("Separator", " "),
     ("Line1", "Part Names"), ("Line2", "DIP16 U1")],
]
xml = ['<?xml version="1.0"?>',
       '<Settings Contents="Gerber Import Settings" Format="1" Technology="%s/board.tech">' % REL,
       '  <Files Count="%d">' % len(files)]
for number, attributes in enumerate(files, 1):
    xml.append(entry(number, attributes, [1, -3, 2, -4, -5, -6] if number == len(files) else None))
xml += ["  </Files>", "</Settings>"]
write("board-set.xml", "\n".join(xml) + "\n")

write("answers.txt", "\n".join([
    "# The file list dialog: load the settings file, then OK.",
    "dialog 23216",
    "  press 1053",
    "  press 1",
    "# The file dialog that asks for the settings file.",
    "dialog 1536",
    "  text 1152 %s/board-set.xml" % REL,
    "  press 1"]) + "\n")
