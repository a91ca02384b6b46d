#!/usr/bin/env python3
"""A web server on the loopback address that misbehaves on purpose, for the HTTP client's
tests. It prints the port it listens on, then serves until it is killed.

    /ok          200 with a short body
    /missing     404
    /broken      500
    /silent      accepts, reads the request and never answers
    /drip        answers, then sends one byte a second
    /cut         promises 1000 bytes, sends 10 and closes
    /huge        a chunked 100 MB body
    /loop        redirects to itself
    /to-file     redirects to file:///etc/passwd
    /to-ok       redirects to /ok
    /reset       reads the request, then resets the connection
    /late-config a sound remote ad configuration, two seconds after the request (?after=S: S)
"""

import http.server
import json
import socket
import struct
import sys
import threading
import time
import urllib.parse

STOP = threading.Event()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def redirect(self, where):
        self.send_response(302)
        self.send_header("Location", where)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def do_GET(self):
        path = self.path
        try:
            if path == "/ok":
                self.send_body(200, b"hello from the sandbox")
            elif path == "/missing":
                self.send_body(404, b"not here")
            elif path == "/broken":
                self.send_body(500, b"it broke")
            elif path == "/silent":
                STOP.wait()
            elif path == "/drip":
                self.send_response(200)
                self.send_header("Content-Length", "100000")
                self.end_headers()
                while not STOP.is_set():
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    STOP.wait(1.0)
            elif path == "/cut":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"0123456789")
                self.wfile.flush()
                self.close_connection = True
            elif path == "/huge":
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                chunk = b"y" * 65536
                for _ in range(100 * 1024 * 1024 // len(chunk)):
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.write(b"0\r\n\r\n")
            elif path == "/loop":
                self.redirect("/loop")
            elif path == "/to-file":
                self.redirect("file:///etc/passwd")
            elif path == "/to-ok":
                self.redirect("/ok")
            elif path == "/reset":
                # Linger on, for no time: the close sends a reset instead of an orderly end.
                self.connection.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                           struct.pack("ii", 1, 0))
                self.connection.close()
                self.close_connection = True
            elif path.split("?")[0] == "/late-config":
                query = urllib.parse.parse_qs(urllib.parse.urlsplit(path).query)
                if STOP.wait(float(query.get("after", ["2"])[0])):
                    return
                element = {"BannerID": "late-banner", "InterstitialOrder": "MIA",
                           "RewardedOrder": "IAM", "DisableInHouse": 0, "50PercentAds": 0,
                           "FirstAdMiss": 0}
                self.send_body(200, json.dumps({"Android": [element]}).encode())
            else:
                self.send_body(404, b"unknown")
        except (BrokenPipeError, ConnectionResetError):
            pass


def main():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    try:
        server.serve_forever()
    finally:
        STOP.set()


if __name__ == "__main__":
    sys.exit(main())
