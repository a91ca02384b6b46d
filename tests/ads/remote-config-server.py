#!/usr/bin/env python3
"""The remote ad configuration as a test needs it served, faults included, on 127.0.0.1.

Paths: /good, /two (two elements), /text-first-ad-miss ("FirstAdMiss": "yes"), /missing
(404), /hang (accepts, never answers), /huge (100 MB, chunked), /invalid (not JSON).
Prints "PORT PID" once it listens and returns; the server runs until it is killed.
"""
import http.server
import json
import os
import socketserver
import sys
import time


def element(banner, first_ad_miss=0):
    return {"BannerID": banner, "LowBanner": banner + "-low", "InterstitialOrder": "IA",
            "RewardedOrder": "A", "DisableInHouse": 0, "50PercentAds": 1,
            "FirstAdMiss": first_ad_miss}


BODIES = {
    "/good": {"Android": [element("remote-banner", 1)]},
    "/two": {"Android": [element("first-banner"), element("second-banner", "1")]},
    "/text-first-ad-miss": {"Android": [element("remote-banner", "yes")]},
}


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        if self.path in BODIES:
            self.answer(200, json.dumps(BODIES[self.path]).encode())
        elif self.path == "/invalid":
            self.answer(200, b"{\"Android\": [ this is not json")
        elif self.path == "/hang":
            time.sleep(3600)
        elif self.path == "/huge":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            chunk = b"x" * 65536
            try:
                for _ in range(1600):  # 100 MB
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                self.wfile.write(b"0\r\n\r\n")
            except OSError:
                pass  # the client hung up at its cap, as it should
        else:
            self.answer(404, b"not here")

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
pid = os.fork()
if pid:
    print(server.server_address[1], pid, flush=True)
    os._exit(0)
os.setsid()
sys.stdout.close()
server.serve_forever()
