#!/usr/bin/env python3
"""Writes the hand-made seed inputs of the fuzz targets into corpus/ (run from anywhere; the files it
writes are kept in the repository, beside the inputs the fuzzers once crashed on)."""
import base64
import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)


def png(width, height, depth, colour, rows, palette=None, interlace=0, extra=b""):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
    if palette:
        out += chunk(b"PLTE", palette)
    out += extra
    out += chunk(b"IDAT", zlib.compress(b"".join(b"\x00" + r for r in rows)))
    return out + chunk(b"IEND", b"")


def pngs():
    rgba = png(2, 2, 8, 6, [bytes([255, 0, 0, 255, 0, 255, 0, 128]), bytes([0, 0, 255, 0, 255, 255, 255, 255])])
    gray = png(3, 1, 8, 0, [bytes([0, 128, 255])])
    pal = png(4, 1, 2, 3, [bytes([0b00011011])], palette=bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255]),
              extra=chunk(b"tRNS", bytes([0, 255])))
    deep = png(1, 2, 16, 2, [bytes(6), bytes([255] * 6)])
    laced = png(3, 3, 8, 4, [bytes([10 * i, 255]) * 3 for i in range(3)], interlace=1)
    return {"rgba-2x2.png": rgba, "gray-3x1.png": gray, "palette-4x1.png": pal, "rgb16-1x2.png": deep,
            "interlaced-3x3.png": laced}


def plist(entries, texture=None):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, value in entries:
        lines.append("\t<key>%s</key>" % key)
        if isinstance(value, bool):
            lines.append("\t<%s/>" % ("true" if value else "false"))
        elif isinstance(value, int):
            lines.append("\t<integer>%d</integer>" % value)
        elif isinstance(value, float):
            lines.append("\t<real>%g</real>" % value)
        else:
            lines.append("\t<string>%s</string>" % value)
    if texture is not None:
        lines += ["\t<key>textureImageData</key>", "\t<string>%s</string>" % texture]
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def plists():
    tiny = pngs()["rgba-2x2.png"]
    common = [("maxParticles", 40), ("duration", -1.0), ("particleLifespan", 0.8), ("particleLifespanVariance", 0.2),
              ("startParticleSize", 12.0), ("finishParticleSize", 2.0), ("startColorRed", 1.0), ("startColorAlpha", 1.0),
              ("finishColorAlpha", 0.0), ("angle", 90.0), ("angleVariance", 30.0), ("blendFuncSource", 770),
              ("blendFuncDestination", 1)]
    gravity = common + [("emitterType", 0), ("speed", 120.0), ("speedVariance", 20.0), ("gravityy", -300.0),
                        ("radialAcceleration", 10.0), ("tangentialAcceleration", 5.0), ("positionType", 0)]
    radius = common + [("emitterType", 1), ("maxRadius", 80.0), ("minRadius", 4.0), ("rotatePerSecond", 180.0),
                       ("positionType", 1), ("emissionRate", 50.0)]
    return {
        "gravity-gzip.plist": plist(gravity, base64.b64encode(gzip.compress(tiny, mtime=0)).decode()),
        "radius-zlib.plist": plist(radius, base64.b64encode(zlib.compress(tiny)).decode()),
        "plain-png.plist": plist(common + [("positionType", 2), ("textureFileName", "spark.png")],
                                 base64.b64encode(tiny).decode()),
        "no-texture.plist": plist(common),
    }


def bdf_font():
    glyphs = []
    for code in [ord(c) for c in "Ink 42?\n"] + [0xC5, 0xFFFD]:
        glyphs += ["STARTCHAR U+%04X" % code, "ENCODING %d" % code, "SWIDTH 500 0", "DWIDTH 6 0",
                   "BBX 5 7 0 0", "BITMAP", "70", "88", "98", "A8", "C8", "88", "70", "ENDCHAR"]
    head = ["STARTFONT 2.1", "FONT -ink-seed-medium-r-normal--7-70-75-75-c-60-iso10646-1", "SIZE 7 75 75",
            "FONTBOUNDINGBOX 5 7 0 0", "STARTPROPERTIES 2", "FONT_ASCENT 7", "FONT_DESCENT 0", "ENDPROPERTIES",
            "CHARS %d" % (len(glyphs) // 14)]
    return "\n".join(head + glyphs + ["ENDFONT", ""])


def ttf_font():
    """A TrueType font with two glyphs: .notdef (empty) and a square for every letter and digit."""
    upem = 1000
    square = struct.pack(">hhhhh", 1, 100, 0, 600, 700)  # one contour, bounding box
    square += struct.pack(">H", 3) + struct.pack(">H", 0)  # end point of the contour, no instructions
    square += bytes([1, 1, 1, 1])  # four on-curve points, coordinates as shorts
    square += struct.pack(">hhhh", 100, 0, 500, 0) + struct.pack(">hhhh", 0, 700, 0, -700)
    square += b"\x00" * (len(square) % 2)
    glyf = square
    loca = struct.pack(">HHH", 0, 0, len(square) // 2)  # .notdef is empty
    codes = sorted(ord(c) for c in "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
    segments = [(c, c) for c in codes] + [(0xFFFF, 0xFFFF)]
    n = len(segments)
    cmap4 = struct.pack(">HHHHHHH", 4, 0, 0, n * 2, 0, 0, 0)
    cmap4 += b"".join(struct.pack(">H", e) for _, e in segments) + b"\x00\x00"
    cmap4 += b"".join(struct.pack(">H", s) for s, _ in segments)
    cmap4 += b"".join(struct.pack(">h", (1 - s) % 65536 - 65536 if (1 - s) % 65536 > 32767 else (1 - s) % 65536)
                      for s, _ in segments[:-1]) + struct.pack(">h", 1)
    cmap4 += b"\x00\x00" * n
    cmap4 = cmap4[:2] + struct.pack(">H", len(cmap4)) + cmap4[4:]
    cmap = struct.pack(">HHHHI", 0, 1, 3, 1, 12) + cmap4
    tables = {
        b"cmap": cmap,
        b"glyf": glyf,
        b"head": struct.pack(">IIIIHHqqhhhhHHhhh", 0x00010000, 0x00010000, 0, 0x5F0F3CF5, 0, upem, 0, 0,
                             0, 0, 600, 700, 0, 8, 2, 0, 0),
        b"hhea": struct.pack(">IhhhHhhhhhhhhhhhH", 0x00010000, 800, -200, 0, 700, 0, 0, 600, 1, 0, 0,
                             0, 0, 0, 0, 0, 2),
        b"hmtx": struct.pack(">HhHh", 500, 0, 700, 100),
        b"loca": loca,
        b"maxp": struct.pack(">IHHHHHHHHHHHHHH", 0x00010000, 2, 4, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0),
        b"post": struct.pack(">IIhhIIIII", 0x00030000, 0, 0, 0, 0, 0, 0, 0, 0),
    }
    tags = sorted(tables)
    offset = 12 + 16 * len(tags)
    directory, body = b"", b""
    for tag in tags:
        data = tables[tag]
        directory += tag + struct.pack(">III", 0, offset + len(body), len(data))
        body += data + b"\x00" * ((4 - len(data) % 4) % 4)
    return struct.pack(">IHHHH", 0x00010000, len(tags), 128, 3, len(tags) * 16 - 128) + directory + body


def main():
    for name, data in pngs().items():
        put("png_image", name, data)
    for name, data in plists().items():
        put("particle_plist", name, data)
    put("particle_plist", "not-xml.plist", "maxParticles = 40\n")
    put("font_file", "crash-bitmap-font.bdf", bdf_font())
    put("font_file", "squares.ttf", ttf_font())
    put("font_file", "not-a-font.ttf", "this is not a font\n")
    put("input_script", "every-command.txt",
        "# one of each\nwait 0.5\ntap 384 512\ndown 10 10\nmove 20 20\nup 30 30\n"
        "drag 100 100 300 300 0.25\npinch 384 512 100 300 0.5\nkey back\nshot look.png\nquit\n")
    put("input_script", "bad-line.txt", "wait 1\ntap 1\n")
    put("input_script", "gestures.txt", "drag 0 0 768 1024 0\npinch 0 0 1 2 0\ntap -5 1e3   # comment\n")
    put("app_config", "shipped.cfg", open(os.path.join(HERE, "..", "..", "config", "app.cfg")).read())
    put("app_config", "odd.cfg", "  access_pass_phrase=  x=y \r\n#privacy_policy_url = no\n= empty key\nnoequals\n")
    for kind, name, value in [(0, "GameCoin", struct.pack("<i", -2147483648)), (1, "FirstInstall", b"\x01"),
                              (2, "crash-nan", struct.pack("<f", float("nan"))), (2, "f", struct.pack("<f", 1e38)),
                              (3, "GameCoin", b"12abc"), (3, "Level", b"999"), (3, "x", b"1e300"),
                              (3, "Item1", b"true"), (3, "s", b" 7 ")]:
        put("store_values", "%d-%s-%s.bin" % (kind, name, value.hex()[:8]), bytes([kind]) + name.encode() + b"\0" + value)

    for name, data in saves().items():
        put("save_file", name, data)
    put("asset_names", "names.txt", "Setting_menu.png\nsub/common tap.mp3\nGROBOLD.ttf\nempty.plist\nfolder.png\n"
        "missing.png\n../one/Setting_menu.png\n/etc/hostname\n\n./GROBOLD.ttf\n")
    put("gallery_names", "lola-bicep.bin", struct.pack("<qiiH", 1773144271, 2, 4, 3) + b"a.b.png")
    put("gallery_names", "out-of-range.bin", struct.pack("<qiiH", -(2 ** 62), 0, 99, 999) + b"x")
    put("user_dirs", "debian.txt", "/home/player\n# written by xdg-user-dirs-update\n"
        'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_PICTURES_DIR="$HOME/Pictures"\n')
    put("user_dirs", "absolute.txt", '/home/ann\nXDG_PICTURES_DIR="/srv/pictures/./x/../y/"\nXDG_PICTURES_DIR=$HOME\n')
    put("user_dirs", "refused.txt", '/home/p\nXDG_PICTURES_DIR="$(rm -rf ~)"\nXDG_PICTURES_DIR="$HOME/`id`"\n')
    put("desktop_options", "autoplay.bin", b"\0".join([b"--headless", b"--draw-shots-only", b"--autoplay", b"20",
                                                      b"--seed", b"7", b"--data-dir", b"save", b"--now",
                                                      b"2026-03-10 09:00:00"]))
    put("desktop_options", "window.bin", b"\0".join([b"--window", b"600x800", b"--trace", b"--frames", b"90",
                                                    b"--script", b"look.txt", b"--screenshot-dir", b"shots"]))
    put("desktop_options", "bad.bin", b"\0".join([b"--autoplay", b"0", b"--window", b"x", b"-h", b"--version"]))


def saves():
    """Save files: a real one as the game writes it, another program's database, and no database at all."""
    import sqlite3
    import tempfile
    out = {}
    with tempfile.TemporaryDirectory() as folder:
        for name, app_id, rows in [("game-save.sqlite", 0x494E4B50, [("GameCoin", 0, 142), ("FirstInstall", 1, 1),
                                                                    ("AdScaleRatio", 2, 1.0), ("TempItem", 3, "Item2"),
                                                                    ("Scale_Ratio", 2, None), ("Odd", 7, b"\x00\x01")]),
                                   ("other-program.sqlite", 0, None)]:
            path = os.path.join(folder, name)
            db = sqlite3.connect(path)
            db.execute("PRAGMA application_id=%d" % app_id)
            if rows is None:
                db.execute("CREATE TABLE notes(body TEXT)")
                db.execute("INSERT INTO notes VALUES('hello')")
            else:
                db.execute("CREATE TABLE store(key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) WITHOUT ROWID")
                db.executemany("INSERT INTO store VALUES(?, ?, ?)", rows)
            db.commit()
            db.close()
            out[name] = open(path, "rb").read()
    out["empty.sqlite"] = b""
    out["text.sqlite"] = b"GameCoin=100\n"
    out["truncated.sqlite"] = out["game-save.sqlite"][:1500]
    return out


if __name__ == "__main__":
    main()
