#!/usr/bin/env python3
"""MapServer's CGI program behind Python's CGI server, on 127.0.0.1.

servidor_wms.py FOLDER CONFIG PORT_FILE LOG_FILE
FOLDER holds cgi-bin/mapserv (a link to the CGI program); CONFIG is the
MapServer 8 configuration file. The chosen port is written to PORT_FILE
(through a rename, so a reader never sees half of it); every request line
is appended to LOG_FILE. Runs until killed.
"""
import http.server
import os
import sys

folder, config, port_file, log_file = sys.argv[1:5]
os.environ["MAPSERVER_CONFIG_FILE"] = config
os.chdir(folder)
# The CGI child keeps our own user (as root, Python would switch it to
# "nobody", who cannot enter the test's private folder).
http.server.nobody_uid = os.getuid


class Handler(http.server.CGIHTTPRequestHandler):
    cgi_directories = ["/cgi-bin"]

    def log_request(self, code="-", size="-"):
        with open(log_file, "a", encoding="utf-8") as log:
            log.write(f"{code} {self.path}\n")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(port_file + ".tmp", "w", encoding="utf-8") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
