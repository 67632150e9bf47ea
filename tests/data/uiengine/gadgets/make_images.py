#!/usr/bin/python3
"""Writes the sky gadget's test images: skins/default/pageSatellitesSky.png
(a 120 x 120 plot background: horizon and 45-degree rings, cross lines, on
magenta) and skins/default/pageSatellitesSkySatellite.png (a 14 x 10 green
satellite icon on magenta). Needs python3-pil; run from this folder."""
from PIL import Image, ImageDraw

MAGENTA = (255, 0, 255)

sky = Image.new("RGB", (120, 120), MAGENTA)
d = ImageDraw.Draw(sky)
d.ellipse((2, 2, 117, 117), fill=(225, 235, 250), outline=(120, 140, 180))
d.ellipse((31, 31, 88, 88), outline=(160, 175, 205))
d.line((60, 2, 60, 117), fill=(160, 175, 205))
d.line((2, 60, 117, 60), fill=(160, 175, 205))
sky.save("skins/default/pageSatellitesSky.png")

sat = Image.new("RGB", (14, 10), MAGENTA)
d = ImageDraw.Draw(sat)
d.rectangle((4, 2, 9, 7), fill=(40, 160, 60))
d.rectangle((0, 4, 3, 5), fill=(90, 120, 200))
d.rectangle((10, 4, 13, 5), fill=(90, 120, 200))
sat.save("skins/default/pageSatellitesSkySatellite.png")
