#!/usr/bin/env python3
"""Writes the placeholder art of the server's data packs and pictures under server/fixtures/.

Run once after changing the theme or hotel list; the output is committed (a few KiB). The image
and atlas writers are the ones the asset stager uses, so the engine reads these files the same way.
Usage: make_fixture_art.py  (paths are relative to this script)
"""
import json
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
FIXTURES = os.path.join(HERE, "..", "fixtures")
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
import stage_resources as art  # noqa: E402


def atlas(out, folder, plist, texture, frames, w=512, h=512):
    art.write(out, os.path.join(folder, texture), art.image_bytes(texture, w, h))
    art.write(out, os.path.join(folder, plist), art.plist_for(texture, frames))


def grid(names, size):
    per_row = max(1, 512 // size)
    return [(n, (i % per_row) * size, (i // per_row) * size, size, size) for i, n in enumerate(names)]


def bonus_frames(t, kind):
    """The frames each bonus game reads from its theme's sheet, with their sizes."""
    frames = [("bonus_%d_%02d.png" % (t, i), 64, 64) for i in range(1, 9)]
    if kind == 2:  # ladder: one picture per row and the opened box
        frames += [("bonus_item_%d_%d.png" % (t, r), 120, 110) for r in range(1, 5)]
        frames += [("bonus_box_%d.png" % t, 120, 110)]
    elif kind == 1:  # match: the tile back, the six faces and their win overlays
        frames += [("bonus_item_bg_%d.png" % t, 160, 120)]
        frames += [("bonus_item_%d_%d.png" % (t, k), 150, 110) for k in range(1, 7)]
        frames += [("bonus_win_%d_%d.png" % (t, k), 160, 120) for k in range(1, 7)]
    elif kind == 3:  # treasure: card back, seven items, FAIL, its mark; theme 4 also opens animated
        frames += [("card_bg.png", 150, 200), ("card_fail.png", 150, 200), ("num_fail.png", 100, 40)]
        frames += [("card_%d.png" % k, 150, 200) for k in range(1, 8)]
        if t == 4:
            frames += [("card_ani_%d.png" % k, 150, 200) for k in range(1, 5)]
    elif kind == 4:  # high-low: the reel's numbers and its overlay
        frames += [("bonus_big_number_%d.png" % n, 200, 260) for n in range(1, 10)]
        frames += [("bonus_number_fly_bg.png", 340, 390)]
    out, x, y, row = [], 0, 0, 0
    for name, w, h in frames:
        if x + w > 1024:
            x, y, row = 0, y + row, 0
        out.append((name, x, y, w, h))
        x, row = x + w, max(row, h)
    return out


def main():
    packs = os.path.join(FIXTURES, "packs")
    with open(os.path.join(FIXTURES, "hotels.json")) as f:
        hotels = json.load(f)
    with open(os.path.join(FIXTURES, "themes.json")) as f:
        themes = json.load(f)
    for h, hotel in enumerate(hotels, 1):
        if int(hotel.get("version", 0)) < 2:
            continue
        out = os.path.join(packs, "hotel%d" % h)
        d = "hotel%d" % h
        art.write(out, os.path.join(d, "bg.jpg"), art.jpeg_bytes(960, 640))
        names = ["%02d.png" % i for i in range(1, 17)] + ["%02d_off.png" % i for i in range(1, 17)]
        atlas(out, d, "collection_%d.plist" % h, "collection_%d.pvr.ccz" % h,
              grid(names, 64) + [("bg.png", 0, 320, 400, 180)])
    for t, theme in enumerate(themes, 1):
        if int(theme.get("version", 0)) < 2:
            continue
        out = os.path.join(packs, "theme%d" % t)
        d = "theme%d" % t
        if theme["category"] == "bingo":
            art.write(out, os.path.join(d, "bg.jpg"), art.jpeg_bytes(960, 640))
            art.write(out, os.path.join(d, "round_box.png"), art.png_bytes(300, 80, 1))
            continue
        names = []
        for image in range(1, 14):
            for k in (range(10) if 10 <= image <= 12 else [0]):
                names.append("slot_%d_%d_%d.png" % (t, image, k))
        atlas(out, d, "item_%d.plist" % t, "item_%d.pvr.ccz" % t, grid(names, 32), 1024, 1024)
        art.write(out, os.path.join(d, "bg_%d_1.jpg" % t), art.jpeg_bytes(960, 640))
        atlas(out, d, "bonus_%d.plist" % t, "bonus_%d.pvr.ccz" % t,
              bonus_frames(t, int(theme.get("bonus_game_type", 0))), 1024, 1024)
        art.write(out, os.path.join(d, "bonus_bg_%d.jpg" % t), art.jpeg_bytes(960, 640))
    pictures = os.path.join(FIXTURES, "pictures")
    for name, w, h in [("default_avatar.png", 100, 100), ("event_1.png", 800, 500),
                       ("promotion_1.png", 800, 500), ("news_1.png", 800, 500), ("news_2.png", 800, 500),
                       ("icon_fbshare_quendiro.png", 200, 200)]:
        art.write(pictures, name, art.png_bytes(w, h, 1))


if __name__ == "__main__":
    main()
