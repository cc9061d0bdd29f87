#!/usr/bin/env python3
"""A local HTTPS update service for the update manager's tests and benchmark.

  update_server.py serve WORKDIR
      Makes a test certificate authority and leaf certificates with the openssl command, then
      serves the files under WORKDIR/root on 127.0.0.1 and prints one JSON line with the ports:
        main       TLS, leaf for 127.0.0.1 signed by the test authority (WORKDIR/ca.pem)
        untrusted  TLS, self-signed leaf for 127.0.0.1
        otherhost  TLS, leaf for other.example signed by the test authority
        plain      plain HTTP
        hanging    accepts TCP connections into its backlog and never answers
      Every request is appended to WORKDIR/requests.log as "LISTENER METHOD PATH ACCEPT".
      A file PATH.rule.json beside a served path changes the answer:
        {"status": 404}                 that status with a short body
        {"redirect": URL, "code": 302}  a redirect; with "trickleBody": S it announces a long body
                                        and sends one byte of it every S seconds
        {"generate": N}                 N bytes of a fixed pattern in place of the file
        {"length": N}                   announces N bytes whatever is sent
        {"send": N}                     sends only the first N bytes, then closes
        {"hold": S}                     keeps the connection open S seconds after the last byte
        {"chunked": true}               chunked transfer encoding, no length
        {"trickle": S}                  one byte every S seconds
        {"pace": S}                     waits S seconds after every 64 KiB
        {"stall": S}                    waits S seconds before answering
      The server ends by itself when its parent process is gone.

  update_server.py make-zip SPEC
      Writes zip archives from a JSON object that maps each archive's path to its list of entries:
        {"name": N, "text": T} | {"name": N, "file": PATH} | {"name": N, "symlink": TARGET}
        | {"name": N/} (a folder) ; optional "repeat": K (N holds {i}), "declaredSize": S
      (the size written into the central directory, whatever the data holds).
"""

import http.server
import io
import json
import os
import socket
import socketserver
import ssl
import struct
import subprocess
import sys
import threading
import time
import urllib.parse
import zipfile

PATTERN = bytes(range(256)) * 256  # 64 KiB


def pattern_bytes(offset, count):
    out = bytearray()
    while count > 0:
        start = offset % len(PATTERN)
        piece = PATTERN[start:start + count]
        out += piece
        offset += len(piece)
        count -= len(piece)
    return bytes(out)


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(work):
    ec = ["-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes"]
    openssl("req", "-x509", *ec, "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-subj", "/CN=Vesk Update Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=work)

    def signed_leaf(name, subject_alt_name):
        with open(os.path.join(work, name + ".ext"), "w") as ext:
            ext.write("basicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n"
                      "subjectAltName=" + subject_alt_name + "\n")
        openssl("req", *ec, "-keyout", name + ".key", "-out", name + ".csr",
                "-subj", "/CN=" + subject_alt_name.split(":", 1)[1], cwd=work)
        openssl("x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
                "-CAcreateserial", "-out", name + ".pem", "-days", "2",
                "-extfile", name + ".ext", cwd=work)

    signed_leaf("leaf", "IP:127.0.0.1")
    signed_leaf("other", "DNS:other.example")
    openssl("req", "-x509", *ec, "-keyout", "untrusted.key", "-out", "untrusted.pem",
            "-days", "2", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1", cwd=work)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.server.rig.log(self.server.listener, self.command, self.path, self.headers.get("Accept", "-"))
        root = self.server.rig.root
        path = urllib.parse.unquote(urllib.parse.urlsplit(self.path).path)
        local = os.path.normpath(os.path.join(root, path.lstrip("/")))
        if not (local + os.sep).startswith(root + os.sep):
            return self.answer_status(404)

        rule = {}
        if os.path.isfile(local + ".rule.json"):
            with open(local + ".rule.json") as f:
                rule = json.load(f)

        if "stall" in rule:
            time.sleep(float(rule["stall"]))
        if "status" in rule:
            return self.answer_status(rule["status"])
        if "redirect" in rule:
            self.send_response(rule.get("code", 302))
            self.send_header("Location", rule["redirect"])
            trickle_body = float(rule.get("trickleBody", 0))
            self.send_header("Content-Length", "1000000" if trickle_body > 0 else "0")
            self.end_headers()
            try:
                for _ in range(1000000 if trickle_body > 0 else 0):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(trickle_body)
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass
            return

        if "generate" in rule:
            size = int(rule["generate"])
            read = lambda offset, count: pattern_bytes(offset, count)
        elif os.path.isfile(local):
            size = os.path.getsize(local)
            handle = open(local, "rb")
            read = lambda offset, count: (handle.seek(offset), handle.read(count))[1]
        else:
            return self.answer_status(404)

        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        chunked = bool(rule.get("chunked"))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        else:
            self.send_header("Content-Length", str(rule.get("length", size)))
        self.end_headers()

        to_send = min(size, int(rule.get("send", size)))
        trickle = float(rule.get("trickle", 0))
        pace = float(rule.get("pace", 0))
        step = 1 if trickle > 0 else 65536 if pace > 0 else 1 << 20
        offset = 0
        try:
            while offset < to_send:
                piece = read(offset, min(step, to_send - offset))
                if chunked:
                    self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
                else:
                    self.wfile.write(piece)
                offset += len(piece)
                if trickle > 0 or pace > 0:
                    self.wfile.flush()
                    time.sleep(trickle + pace)
            if chunked and to_send == size:
                self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
            time.sleep(float(rule.get("hold", 0)))
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
            pass
        if to_send < size:
            self.close_connection = True

    def answer_status(self, status):
        body = b"status %d\n" % status
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, rig, listener, context):
        self.rig = rig
        self.listener = listener
        self.context = context
        super().__init__(("127.0.0.1", 0), Handler)

    def handle_error(self, request, client_address):
        # Clients that hang up early are part of the tests; stdout stays for the port line.
        pass

    def finish_request(self, request, client_address):
        # The handshake runs on the connection's own thread, so a stalled client holds up no other.
        if self.context is not None:
            try:
                request = self.context.wrap_socket(request, server_side=True)
            except (ssl.SSLError, OSError):
                return
        super().finish_request(request, client_address)


class Rig:
    def __init__(self, work):
        self.work = os.path.realpath(work)
        self.root = os.path.join(self.work, "root")
        os.makedirs(self.root, exist_ok=True)
        self.log_lock = threading.Lock()
        self.log_path = os.path.join(self.work, "requests.log")
        open(self.log_path, "w").close()

    def log(self, listener, method, path, accept):
        with self.log_lock, open(self.log_path, "a") as f:
            f.write("%s %s %s %s\n" % (listener, method, path, accept))

    def context(self, name):
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(os.path.join(self.work, name + ".pem"), os.path.join(self.work, name + ".key"))
        return context


def serve(work):
    rig = Rig(work)
    make_certificates(rig.work)
    servers = {
        "main": Server(rig, "main", rig.context("leaf")),
        "untrusted": Server(rig, "untrusted", rig.context("untrusted")),
        "otherhost": Server(rig, "otherhost", rig.context("other")),
        "plain": Server(rig, "plain", None),
    }
    hanging = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    hanging.bind(("127.0.0.1", 0))
    hanging.listen(64)

    for server in servers.values():
        threading.Thread(target=server.serve_forever, daemon=True).start()

    ports = {name: server.server_address[1] for name, server in servers.items()}
    ports["hanging"] = hanging.getsockname()[1]
    ports["ca"] = os.path.join(rig.work, "ca.pem")
    print(json.dumps(ports), flush=True)

    parent = os.getppid()
    while os.getppid() == parent:
        time.sleep(0.2)


def patch_declared_sizes(path, sizes):
    with open(path, "r+b") as f:
        data = bytearray(f.read())
        end = data.rfind(b"PK\x05\x06")
        count, _, offset = struct.unpack_from("<HII", data, end + 10)
        for _ in range(count):
            name_length, extra_length, comment_length = struct.unpack_from("<HHH", data, offset + 28)
            name = data[offset + 46:offset + 46 + name_length].decode("utf-8", "replace")
            if name in sizes:
                struct.pack_into("<I", data, offset + 24, sizes[name])
            offset += 46 + name_length + extra_length + comment_length
        f.seek(0)
        f.write(data)


def make_zip(out, spec):
    declared = {}
    memory = io.BytesIO()
    with zipfile.ZipFile(memory, "w", zipfile.ZIP_DEFLATED) as z:
        for entry in spec:
            for i in range(int(entry.get("repeat", 1))):
                name = entry["name"].replace("{i}", str(i))
                info = zipfile.ZipInfo(name)
                info.compress_type = zipfile.ZIP_DEFLATED
                if "symlink" in entry:
                    info.external_attr = (0o120777 << 16)
                    info.create_system = 3
                    z.writestr(info, entry["symlink"])
                elif name.endswith("/"):
                    info.external_attr = (0o40755 << 16) | 0x10
                    z.writestr(info, b"")
                else:
                    info.external_attr = (0o100644 << 16)
                    if "file" in entry:
                        with open(entry["file"], "rb") as src:
                            z.writestr(info, src.read())
                    else:
                        z.writestr(info, entry.get("text", "").encode("utf-8"))
                if "declaredSize" in entry:
                    declared[name] = int(entry["declaredSize"])
    with open(out, "wb") as f:
        f.write(memory.getvalue())
    if declared:
        patch_declared_sizes(out, declared)


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "serve":
        serve(sys.argv[2])
    elif len(sys.argv) == 3 and sys.argv[1] == "make-zip":
        with open(sys.argv[2]) as f:
            for out, entries in json.load(f).items():
                make_zip(out, entries)
    else:
        sys.stderr.write(__doc__)
        sys.exit(2)
