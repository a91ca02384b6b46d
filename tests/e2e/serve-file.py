#!/usr/bin/env python3
"""Serves one file over HTTP on the loopback address for a test.

usage: serve-file.py FILE
Answers every GET with FILE's bytes. Prints "PORT PID" once it listens and returns, leaving
the server (process PID) running until it is killed.
"""
import http.server
import os
import sys

body = open(sys.argv[1], "rb").read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
pid = os.fork()
if pid:
    print(server.server_address[1], pid, flush=True)
    os._exit(0)
os.setsid()
sys.stdout.close()
server.serve_forever()
