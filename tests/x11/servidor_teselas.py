#!/usr/bin/env python3
"""A loopback tiled web-map service for the program's tests.

servidor_teselas.py PORT_FILE LOG_FILE [USER:PASSWORD]
Serves the two template paths, an HTML start page for "/maps?..." and map
tiles "/mt?x=X&y=Y&zoom=Z" as 256 x 256 PNG pictures: red and green tell
the tile's x and y, blue is always 0x80, and a dark frame marks each tile's
edge. The chosen port is written to PORT_FILE (through a rename); every
requested path is appended to LOG_FILE. Runs until killed.
With USER:PASSWORD every request needs that login (HTTP Basic, realm
"Tiles"): one without it gets 401 and is logged as "401 PATH" ("refused
PATH" when it came with another login), one with it as "login PATH"; the
login itself is never logged.
"""
import base64
import http.server
import os
import re
import struct
import sys
import zlib

port_file, log_file = sys.argv[1:3]
login = sys.argv[3] if len(sys.argv) > 3 else None


def color(x, y):
    return ((x * 40 + 20) & 0xF8, (y * 40 + 20) & 0xFC, 0x80)


def png(rgb):
    filas = []
    for y in range(256):
        fila = bytearray(b"\0")
        for x in range(256):
            borde = x < 2 or y < 2
            fila += bytes((16, 16, 16)) if borde else bytes(rgb)
        filas.append(bytes(fila))
    def trozo(tipo, datos):
        return (struct.pack(">I", len(datos)) + tipo + datos +
                struct.pack(">I", zlib.crc32(tipo + datos) & 0xFFFFFFFF))
    return (b"\x89PNG\r\n\x1a\n" + trozo(b"IHDR", struct.pack(">IIBBBBB", 256, 256, 8, 2, 0, 0, 0)) +
            trozo(b"IDAT", zlib.compress(b"".join(filas))) + trozo(b"IEND", b""))


class Handler(http.server.BaseHTTPRequestHandler):
    def envia(self, tipo, cuerpo, codigo=200):
        self.send_response(codigo)
        self.send_header("Content-Type", tipo)
        self.send_header("Content-Length", str(len(cuerpo)))
        self.end_headers()
        self.wfile.write(cuerpo)

    def do_GET(self):
        marca = ""
        if login is not None:
            esperada = "Basic " + base64.b64encode(login.encode()).decode()
            if self.headers.get("Authorization") != esperada:
                with open(log_file, "a", encoding="utf-8") as log:
                    otro = self.headers.get("Authorization") is not None
                    log.write(("refused " if otro else "401 ") + self.path + "\n")
                self.send_response(401)
                self.send_header("WWW-Authenticate", 'Basic realm="Tiles"')
                self.send_header("Content-Type", "text/html")
                cuerpo = b"<html>login</html>"
                self.send_header("Content-Length", str(len(cuerpo)))
                self.end_headers()
                self.wfile.write(cuerpo)
                return
            marca = "login "
        with open(log_file, "a", encoding="utf-8") as log:
            log.write(marca + self.path + "\n")
        m = re.match(r"^/mt\?x=(-?\d+)&y=(-?\d+)&zoom=(-?\d+)$", self.path)
        if self.path == "/plugins/url_google_map.php":
            self.envia("text/plain", b"mt?\r\n")
        elif self.path == "/plugins/url_google_ortho.php":
            self.envia("text/plain", b"kh?t=\n")
        elif self.path.startswith("/maps?"):
            self.envia("text/html", b"<html>start</html>")
        elif m:
            self.envia("image/png", png(color(int(m.group(1)), int(m.group(2)))))
        else:
            self.envia("text/plain", b"not found", 404)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
