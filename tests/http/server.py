#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the runner's tests.

    server.py PORT_FILE SECONDS [CERT KEY]

Listens on a free port, writes the port number to PORT_FILE and serves until /quit is asked
for or SECONDS have passed. With CERT and KEY it speaks TLS.
"""
import http.server
import ssl
import struct
import sys
import threading
import time
import zlib


def png(width, height, rgba):
    """An 8-bit RGBA PNG of the pixels (rows top down)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + bytes(rgba[y * width * 4:(y + 1) * width * 4]) for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send(self, code, body, headers=(), length=True):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.wfile.write(body)

    def echo(self):
        size = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(size) if size else b""
        text = "%s|%s|%s|%s|%s" % (self.command, self.path, self.headers.get("X-Test", "-"),
                                   self.headers.get("Content-Type", "-"), body.decode("latin-1"))
        self.send(200, text.encode("latin-1"), [("Content-Type", "text/plain")])

    def do_GET(self):
        path = self.path.split("?")[0]
        if path == "/text":
            self.send(200, b"hello", [("Content-Type", "text/html"), ("Set-Cookie", "a=b")])
        elif path == "/big":
            # 200,000 bytes without a Content-Length: the end of the connection ends the body.
            self.send(200, bytes(i % 251 for i in range(200000)), length=False)
        elif path == "/bytes":
            self.send(200, b"a\x00b\xff")
        elif path == "/image.png":
            # 3 x 2 pixels: a red top row and a blue bottom row.
            self.send(200, png(3, 2, [255, 0, 0, 255] * 3 + [0, 0, 255, 255] * 3), [("Content-Type", "image/png")])
        elif path == "/empty":
            self.send(200, b"")
        elif path == "/slow":
            time.sleep(0.6)
            self.send(200, self.path.encode())
        elif path == "/quit":
            self.send(200, b"bye")
            threading.Thread(target=self.server.shutdown).start()
        elif path == "/echo":
            self.echo()
        else:
            self.send(404, b"nope")

    do_POST = echo
    do_PUT = echo
    do_DELETE = echo


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if len(sys.argv) > 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[3], sys.argv[4])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    with open(sys.argv[1] + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    import os
    os.replace(sys.argv[1] + ".part", sys.argv[1])
    threading.Timer(float(sys.argv[2]), server.shutdown).start()
    server.serve_forever()
    os._exit(0)


if __name__ == "__main__":
    main()
