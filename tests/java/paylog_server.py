#!/usr/bin/env python3
"""Loopback stand-in of the game server's purchase-log route, for the purchase-log cache tests.

Listens on 127.0.0.1 at an ephemeral port and prints one line on stdout: PORT=<port>
It stops when its stdin closes (the test's fixture closes it) or on SIGTERM.

Routes:
    POST .../order/setPaylog   records the body, then answers as the game server does, 200 with
                               {"result_packet":{"status":0,...}}; except when the body contains
                               "fail": 500; "refuse": 200 with status 1; "plain": 200 "ok" (no JSON).
                               A body holding "hold=K" is answered only once /release?key=K was
                               asked (at most 60 s)
    GET  /posts                200, every recorded body in order, each followed by "\\n"
    GET  /release?key=K        200 "ok"
"""
import os
import re
import sys
import threading
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures"))
from loopback import serve_until_stdin_closes  # noqa: E402

_posts = []
_lock = threading.Lock()
_holds = {}

OK = b'{"result_packet":{"status":0,"message":"ok"}}'
REFUSED = b'{"result_packet":{"status":1,"message":"refused"}}'


def hold_event(key):
    with _lock:
        return _holds.setdefault(key, threading.Event())


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length > 0 else b""
        if not self.path.endswith("/order/setPaylog"):
            self.answer(404, b"missing")
            return
        with _lock:
            _posts.append(body)
        held = re.search(rb"hold=([A-Za-z0-9]+)", body)
        if held:
            hold_event(held.group(1).decode()).wait(60)
        if b"fail" in body:
            self.answer(500, b"internal error")
        elif b"refuse" in body:
            self.answer(200, REFUSED)
        elif b"plain" in body:
            self.answer(200, b"ok")
        else:
            self.answer(200, OK)

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/release":
            key = urllib.parse.parse_qs(url.query).get("key", [""])[0]
            hold_event(key).set()
            self.answer(200, b"ok")
            return
        if self.path != "/posts":
            self.answer(404, b"missing")
            return
        with _lock:
            text = b"".join(p + b"\n" for p in _posts)
        self.answer(200, text)


def main():
    server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    serve_until_stdin_closes(server, "PORT=%d" % server.server_address[1])


if __name__ == "__main__":
    main()
