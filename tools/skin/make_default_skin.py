#!/usr/bin/python3
"""Writes the default skin's images and sounds of the UI engine.

- resources/symbols/skins/default/commonScroll{Up,UpPressed,Down,DownPressed,
  Track,TrackPressed}.png: the scroll bar's parts, 16 x 16 pixels at 96 dpi
  (the engine enlarges them by the screen factor), 24-bit RGB, magenta
  (255, 0, 255) where transparent. Up and down are arrow buttons; the track
  image is the thumb, stretched to its length when drawn.
- resources/symbols/sounds/soundButton.wav and soundClick.wav: short clicks
  synthesised with sox (16-bit mono PCM at 22050 Hz, no dither, so every run
  writes the same bytes).

- resources/symbols/skins/default/splash.bmp: the picture of the splash and
  about pages, 160 x 96, 24-bit BMP (the splash shows before the PNG reader
  is loaded); resources/pathmira.png: the program's icon, 48 x 48.

Needs Debian's python3-pil and sox. Run from the top of the tree; the
outputs are committed. Later skin images are added to this script.
"""
import os
import subprocess
import sys

from PIL import Image, ImageDraw

N = 16
MAGENTA = (255, 0, 255)
FACE = (208, 216, 232)
FACE_PRESSED = (120, 144, 200)
EDGE = (64, 72, 96)
ARROW = (24, 32, 56)
ARROW_PRESSED = (255, 255, 255)


def button(up, pressed):
    img = Image.new("RGB", (N, N), MAGENTA)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, N - 1, N - 1), radius=3, fill=FACE_PRESSED if pressed else FACE, outline=EDGE)
    ink = ARROW_PRESSED if pressed else ARROW
    if up:
        d.polygon([(3, 10), (12, 10), (7.5, 4)], fill=ink)
    else:
        d.polygon([(3, 5), (12, 5), (7.5, 11)], fill=ink)
    return img


def thumb(pressed):
    img = Image.new("RGB", (N, N), MAGENTA)
    d = ImageDraw.Draw(img)
    d.rectangle((2, 0, N - 3, N - 1), fill=FACE_PRESSED if pressed else FACE, outline=EDGE)
    for y in (5, 8, 11):
        d.line((5, y, N - 6, y), fill=EDGE)
    return img


def emblem(size, background):
    """A folded map with a route and a position mark."""
    w, h = size
    img = Image.new("RGB", size, background)
    d = ImageDraw.Draw(img)
    u = min(w, h) / 48.0
    panels = [(6, 10, 18, 40), (18, 8, 30, 38), (30, 10, 42, 40)]
    shades = [(236, 226, 196), (214, 230, 200), (236, 226, 196)]
    ox = (w - 48 * u) / 2
    for (x0, y0, x1, y1), c in zip(panels, shades):
        d.rectangle((ox + x0 * u, y0 * u, ox + x1 * u, y1 * u), fill=c, outline=(60, 60, 60))
    route = [(9, 34), (16, 26), (22, 29), (29, 18), (38, 15)]
    d.line([(ox + x * u, y * u) for x, y in route], fill=(200, 40, 40), width=max(1, int(2 * u)))
    cx, cy, r = ox + 38 * u, 15 * u, 3 * u
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(30, 90, 220), outline=(255, 255, 255))
    return img


def main(root):
    skin = os.path.join(root, "resources", "symbols", "skins", "default")
    sounds = os.path.join(root, "resources", "symbols", "sounds")
    os.makedirs(skin, exist_ok=True)
    parts = {
        "commonScrollUp.png": button(True, False),
        "commonScrollUpPressed.png": button(True, True),
        "commonScrollDown.png": button(False, False),
        "commonScrollDownPressed.png": button(False, True),
        "commonScrollTrack.png": thumb(False),
        "commonScrollTrackPressed.png": thumb(True),
    }
    for name, img in parts.items():
        img.save(os.path.join(skin, name), optimize=False)
    emblem((160, 96), (30, 58, 100)).save(os.path.join(skin, "splash.bmp"))
    emblem((48, 48), (255, 255, 255)).save(os.path.join(root, "resources", "pathmira.png"), optimize=False)
    clicks = {"soundButton.wav": ("0.040", "660"), "soundClick.wav": ("0.020", "1500")}
    for name, (seconds, hz) in clicks.items():
        subprocess.run(["sox", "-D", "-n", "-r", "22050", "-c", "1", "-b", "16", "-e", "signed-integer",
                        os.path.join(sounds, name), "synth", seconds, "sine", hz, "fade", "t", "0", seconds,
                        "0.015", "norm", "-6"], check=True)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else ".")
