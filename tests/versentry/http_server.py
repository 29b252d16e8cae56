#!/usr/bin/env python3
"""Loopback web server for the version checker's tests.

The path of a request says what to answer:
  /file/<size>/<epoch>/<content type>   200 with that Content-Length, Last-Modified and Content-Type
  /status/<code>                        that status with an HTML page
  /auth/<user>/<password>/<size>/<epoch>
                                        401 with a Basic challenge unless those credentials come
  /nolength/<epoch>                     200 without a Content-Length
  /length/<text>/<epoch>                200 with "Content-Length: <text>" (percent-decoded), as is
  /silent                               accepts the request and never answers
A request in absolute form ("GET http://host/path") is a proxy request; with --proxy-auth
USER:PASSWORD it is refused with 407 unless those proxy credentials come.

Prints the port it listens on (on 127.0.0.1), then serves until killed. With --log FILE each
request is appended to FILE as one JSON line.
"""
import argparse
import base64
import email.utils
import http.server
import json
import sys
import threading
import time
import urllib.parse


def basic(user_password):
    return "Basic " + base64.b64encode(user_password.encode()).decode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    log_lock = threading.Lock()

    def log_message(self, *args):
        pass

    def record(self, proxied):
        if not self.server.log_path:
            return
        entry = {
            "method": self.command,
            "target": self.path,
            "proxied": proxied,
            "accept": self.headers.get("Accept"),
            "cache_control": self.headers.get("Cache-Control"),
            "pragma": self.headers.get("Pragma"),
            "authorization": self.headers.get("Authorization") is not None,
            "proxy_authorization": self.headers.get("Proxy-Authorization") is not None,
        }
        with self.log_lock, open(self.server.log_path, "a") as f:
            f.write(json.dumps(entry) + "\n")

    def reply(self, code, headers, body=b"", length=True):
        self.send_response(code)
        for name, value in headers:
            self.send_header(name, value)
        if length:
            self.send_header("Content-Length", str(len(body)))
        else:
            self.send_header("Connection", "close")
            self.close_connection = True
        self.end_headers()
        self.write_body(body)

    def write_body(self, body):
        try:
            self.wfile.write(body)
            self.wfile.flush()
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def page(self, code, extra=()):
        self.reply(code, [("Content-Type", "text/html")] + list(extra), b"<html><body>%d</body></html>" % code)

    def setup_file(self, size, epoch, content_type):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(size))
        self.send_header("Last-Modified", email.utils.formatdate(epoch, usegmt=True))
        self.end_headers()
        # The client stops after the headers; it must never have to read all of this.
        self.write_body(b"\0" * size)

    def do_GET(self):
        target = self.path
        proxied = target.startswith("http://")
        self.record(proxied)
        if proxied:
            if self.server.proxy_auth and self.headers.get("Proxy-Authorization") != basic(self.server.proxy_auth):
                return self.page(407, [("Proxy-Authenticate", 'Basic realm="proxy"')])
            target = urllib.parse.urlsplit(target).path
        parts = target.strip("/").split("/")
        kind, args = parts[0], parts[1:]
        if kind == "file" and len(args) >= 3:
            return self.setup_file(int(args[0]), int(args[1]), "/".join(args[2:]))
        if kind == "status" and len(args) == 1:
            return self.page(int(args[0]))
        if kind == "auth" and len(args) == 4:
            if self.headers.get("Authorization") != basic(args[0] + ":" + args[1]):
                return self.page(401, [("WWW-Authenticate", 'Basic realm="setup"')])
            return self.setup_file(int(args[2]), int(args[3]), "application/octet-stream")
        if kind == "nolength" and len(args) == 1:
            return self.reply(200, [("Content-Type", "application/octet-stream"),
                                    ("Last-Modified", email.utils.formatdate(int(args[0]), usegmt=True))],
                              b"\0" * 100, length=False)
        if kind == "length" and len(args) == 2:
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", urllib.parse.unquote(args[0]))
            self.send_header("Last-Modified", email.utils.formatdate(int(args[1]), usegmt=True))
            self.send_header("Connection", "close")
            self.close_connection = True
            self.end_headers()
            return self.write_body(b"\0" * 100)
        if kind == "silent":
            time.sleep(3600)
            return None
        return self.page(404)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log")
    parser.add_argument("--proxy-auth")
    options = parser.parse_args()
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    server.log_path = options.log
    server.proxy_auth = options.proxy_auth
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
