#!/usr/bin/env python3
"""Stages the app's assets into <out>/: copies the files kept under Resources/ and generates the
placeholder art listed in Resources/manifests/*.txt, so that no large binaries are committed.

Manifest lines (# starts a comment):
  image PATH W H            a PNG (.png), JPEG (.jpg/.jpeg) or PVR CCZ (.pvr.ccz) of that pixel size
  file PATH [TEXT...]       a small placeholder file (sounds, fonts, data); TEXT is its content
  atlas PLIST TEXTURE W H   a plist atlas over a generated texture of W x H; frame lines follow
  frame NAME X Y W H        a frame of the last atlas (original size = W x H)
"""
import os
import shutil
import struct
import sys
import zlib


def png_bytes(w, h, shade):
    # 1-bit greyscale: tiny files whatever the size; only the header's size matters to the engine.
    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = b"\x00" + bytes([0xFF if shade else 0x00]) * ((w + 7) // 8)
    raw = zlib.compress(row * h, 9)
    ihdr = struct.pack(">IIBBBBB", w, h, 1, 0, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", raw) + chunk(b"IEND", b"")


def jpeg_bytes(w, h):
    # SOI, a baseline SOF0 with the size, EOI: enough for a header reader.
    sof = struct.pack(">BBHBHHB", 0xFF, 0xC0, 11, 8, h, w, 1) + bytes([1, 0x11, 0])
    return b"\xFF\xD8" + sof + b"\xFF\xD9"


def pvr_ccz_bytes(w, h):
    # CCZ header ("CCZ!", compression 0 = zlib, version 2, reserved, uncompressed length) + zlib(PVR v3 header).
    pvr = struct.pack("<IIQIIIIIIII", 0x03525650, 0, 0, 0, 0, h, w, 1, 1, 1, 1) + struct.pack("<I", 0)
    body = zlib.compress(pvr)
    return b"CCZ!" + struct.pack(">HHII", 0, 2, 0, len(pvr)) + body


def image_bytes(path, w, h):
    low = path.lower()
    if low.endswith(".jpg") or low.endswith(".jpeg"):
        return jpeg_bytes(w, h)
    if low.endswith(".pvr.ccz"):
        return pvr_ccz_bytes(w, h)
    return png_bytes(w, h, (w * 31 + h) % 2)


def plist_for(texture, frames):
    out = ['<?xml version="1.0" encoding="UTF-8"?>',
           '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
           '<plist version="1.0">', '<dict>', '<key>frames</key>', '<dict>']
    for name, x, y, w, h in frames:
        out += ['<key>%s</key>' % name, '<dict>',
                '<key>frame</key><string>{{%d,%d},{%d,%d}}</string>' % (x, y, w, h),
                '<key>offset</key><string>{0,0}</string>',
                '<key>rotated</key><false/>',
                '<key>sourceColorRect</key><string>{{0,0},{%d,%d}}</string>' % (w, h),
                '<key>sourceSize</key><string>{%d,%d}</string>' % (w, h), '</dict>']
    out += ['</dict>', '<key>metadata</key>', '<dict>', '<key>format</key><integer>2</integer>',
            '<key>textureFileName</key><string>%s</string>' % texture, '</dict>', '</dict>', '</plist>', '']
    return "\n".join(out)


def write(out_dir, rel, data):
    path = os.path.join(out_dir, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(path, mode) as f:
        f.write(data)


def main():
    src, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    for root, dirs, files in os.walk(src):
        rel_root = os.path.relpath(root, src)
        if rel_root.split(os.sep)[0] == "manifests":
            continue
        for name in files:
            if rel_root == "." and name == "CMakeLists.txt":
                continue
            rel = os.path.normpath(os.path.join(rel_root, name))
            dest = os.path.join(out, rel)
            os.makedirs(os.path.dirname(dest), exist_ok=True)
            shutil.copyfile(os.path.join(root, name), dest)
    manifests_dir = os.path.join(src, "manifests")
    names = sorted(n for n in os.listdir(manifests_dir) if n.endswith(".txt")) if os.path.isdir(manifests_dir) else []
    for mname in names:
        atlas = None

        def flush():
            if atlas:
                plist, texture, frames = atlas
                folder = os.path.dirname(plist)
                write(out, plist, plist_for(os.path.relpath(texture, folder) if folder else texture, frames))

        with open(os.path.join(manifests_dir, mname)) as f:
            for lineno, line in enumerate(f, 1):
                parts = line.split("#", 1)[0].split()
                if not parts:
                    continue
                kind = parts[0]
                try:
                    if kind == "image":
                        write(out, parts[1], image_bytes(parts[1], int(parts[2]), int(parts[3])))
                    elif kind == "file":
                        write(out, parts[1], " ".join(parts[2:]) + "\n" if len(parts) > 2 else "placeholder\n")
                    elif kind == "atlas":
                        flush()
                        write(out, parts[2], image_bytes(parts[2], int(parts[3]), int(parts[4])))
                        atlas = (parts[1], parts[2], [])
                    elif kind == "frame":
                        if not atlas:
                            raise ValueError("frame outside an atlas")
                        atlas[2].append((parts[1], int(parts[2]), int(parts[3]), int(parts[4]), int(parts[5])))
                    else:
                        raise ValueError("unknown kind " + kind)
                except (IndexError, ValueError) as e:
                    sys.exit("%s:%d: %s" % (mname, lineno, e))
        flush()


if __name__ == "__main__":
    main()
