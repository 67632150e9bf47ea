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

- resources/symbols/skins/default/pageMainSatelliteImageList.png: the main
  page's satellite states 0 to 6 (field 330), seven 22 x 22 cells side by
  side: a dish, crossed out for 0 and grey for 1, then red, orange, yellow,
  light green and green for 2 to 6, with as many signal arcs.
- resources/symbols/skins/default/mainZoomIn.png, mainZoomOut.png,
  mainView.png, mainMenu.png, main3D.png, mainSatellites.png and their
  "Pressed" variants: the
  main page's buttons, 22 x 22 on magenta.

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


SAT_COLOURS = [(128, 128, 128), (150, 150, 150), (210, 40, 40), (240, 140, 20), (230, 200, 20),
               (120, 200, 60), (30, 160, 50)]


def satellite_state(n):
    img = Image.new("RGB", (22, 22), MAGENTA)
    d = ImageDraw.Draw(img)
    c = SAT_COLOURS[n]
    d.pieslice((1, 9, 13, 21), 180, 360, fill=c, outline=EDGE)
    d.line((7, 15, 11, 11), fill=EDGE, width=1)
    for k in range(max(0, n - 1)):
        r = 4 + 3 * k
        if r > 16:
            break
        d.arc((11 - r, 11 - r, 11 + r, 11 + r), 290, 350, fill=c, width=2)
    if n == 0:
        d.line((2, 2, 19, 19), fill=(200, 0, 0), width=2)
        d.line((19, 2, 2, 19), fill=(200, 0, 0), width=2)
    return img


def main_button(sign, pressed):
    img = Image.new("RGB", (22, 22), MAGENTA)
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, 21, 21), radius=4, fill=FACE_PRESSED if pressed else FACE, outline=EDGE)
    ink = ARROW_PRESSED if pressed else ARROW
    if sign in ("in", "out"):
        d.rectangle((5, 10, 16, 11), fill=ink)
        if sign == "in":
            d.rectangle((10, 5, 11, 16), fill=ink)
    elif sign == "view":
        d.rectangle((4, 4, 17, 17), outline=ink)
        d.rectangle((4, 12, 17, 17), fill=ink)
    elif sign == "menu":
        for y in (6, 10, 14):
            d.rectangle((5, y, 16, y + 1), fill=ink)
    elif sign == "sat":
        d.pieslice((3, 8, 15, 20), 180, 360, fill=ink)
        d.line((9, 14, 14, 9), fill=ink)
        d.arc((8, 2, 20, 14), 290, 360, fill=ink)
        d.arc((11, 0, 21, 10), 290, 360, fill=ink)
    elif sign == "3d":
        d.polygon([(3, 16), (8, 6), (14, 6), (19, 16)], outline=ink)
        d.line((11, 6, 11, 16), fill=ink)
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
    strip = Image.new("RGB", (22 * 7, 22), MAGENTA)
    for n in range(7):
        strip.paste(satellite_state(n), (22 * n, 0))
    parts["pageMainSatelliteImageList.png"] = strip
    for sign, name in (("in", "mainZoomIn"), ("out", "mainZoomOut"), ("view", "mainView"), ("menu", "mainMenu"),
                       ("3d", "main3D"), ("sat", "mainSatellites")):
        parts[name + ".png"] = main_button(sign, False)
        parts[name + "Pressed.png"] = main_button(sign, True)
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
