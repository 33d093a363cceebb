#!/usr/bin/python3
"""The sync figures of make bench (not a test): quillmark sync of a GEDCOM tree of --people
people (10,000 by default) into a calendar collection of a local CalDAV server, the first run
and a second run with nothing changed, each the median of --repeat runs. The server is a small
one of this script's own on 127.0.0.1, holding the collection in memory and answering at once,
so that the figures are sync's; with --radicale N, the same for N people against a real
Radicale (which stores each event in a file of its own and takes tens of milliseconds a write).

    sync_bench.py QUILLMARK [--people N] [--repeat N] [--radicale N]
"""

import argparse
import hashlib
import http.server
import os
import re
import shutil
import socketserver
import statistics
import subprocess
import tempfile
import threading
import time
from xml.sax.saxutils import escape

MONTHS = ["JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"]


def write_tree(path, people):
    with open(path, "w") as tree:
        tree.write("0 HEAD\n1 CHAR UTF-8\n")
        for n in range(1, people + 1):
            tree.write(f"0 @I{n}@ INDI\n1 NAME Person{n} /Family{n % 97}/\n1 BIRT\n"
                       f"2 DATE {1 + n % 28} {MONTHS[n % 12]} {1900 + n % 120}\n")
        tree.write("0 TRLR\n")


class Collection:
    def __init__(self):
        self.lock = threading.Lock()
        self.exists = False
        self.items = {}  # name -> (etag, body)
        self.writes = 0


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    collection = None
    path_prefix = "/cal/"

    def log_message(self, *arguments):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def body(self):
        return self.rfile.read(int(self.headers.get("Content-Length", 0)))

    def name(self):
        return self.path[len(self.path_prefix):]

    def do_PROPFIND(self):
        self.body()
        c = self.collection
        with c.lock:
            if not c.exists:
                return self.answer(404)
            parts = ['<?xml version="1.0"?><d:multistatus xmlns:d="DAV:" '
                     'xmlns:c="urn:ietf:params:xml:ns:caldav"><d:response><d:href>/cal/</d:href>'
                     '<d:propstat><d:prop><d:resourcetype><d:collection/><c:calendar/>'
                     '</d:resourcetype></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>'
                     '</d:response>']
            for name, (etag, _) in c.items.items():
                parts.append(f'<d:response><d:href>/cal/{escape(name)}</d:href><d:propstat><d:prop>'
                             f'<d:getetag>{escape(etag)}</d:getetag><d:resourcetype/></d:prop>'
                             '<d:status>HTTP/1.1 200 OK</d:status></d:propstat></d:response>')
        parts.append("</d:multistatus>")
        self.answer(207, "".join(parts).encode(), [("Content-Type", "application/xml")])

    def do_MKCALENDAR(self):
        self.body()
        with self.collection.lock:
            self.collection.exists = True
        self.answer(201)

    def do_PUT(self):
        body = self.body()
        c = self.collection
        with c.lock:
            present = c.items.get(self.name())
            if self.headers.get("If-None-Match") == "*" and present:
                return self.answer(412)
            match = self.headers.get("If-Match")
            if match and (not present or present[0] != match):
                return self.answer(412)
            etag = '"' + hashlib.sha1(body).hexdigest() + '"'
            c.items[self.name()] = (etag, body)
            c.writes += 1
        self.answer(204 if present else 201, headers=[("ETag", etag)])

    def do_GET(self):
        with self.collection.lock:
            present = self.collection.items.get(self.name())
        if not present:
            return self.answer(404)
        self.answer(200, present[1], [("ETag", present[0]), ("Content-Type", "text/calendar")])

    def do_DELETE(self):
        with self.collection.lock:
            self.collection.items.pop(self.name(), None)
            self.collection.writes += 1
        self.answer(204)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def timed(command, environment):
    start = time.perf_counter()
    run = subprocess.run(command, env=environment, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if run.returncode != 0:
        raise RuntimeError(f"{command}: status {run.returncode}: {run.stderr}")
    return elapsed, run.stdout.strip().splitlines()[-1] if run.stdout.strip() else ""


def figure(times):
    return f"{statistics.median(times):6.2f} s ({min(times):.2f}-{max(times):.2f})"


def run_local(quillmark, people, repeat, work):
    tree = os.path.join(work, "tree.ged")
    write_tree(tree, people)
    first, second, writes = [], [], []
    for attempt in range(repeat):
        collection = Collection()
        handler = type("BoundHandler", (Handler,), {"collection": collection})
        server = Server(("127.0.0.1", 0), handler)
        threading.Thread(target=server.serve_forever, daemon=True).start()
        url = f"http://127.0.0.1:{server.server_address[1]}/cal/"
        environment = dict(os.environ, XDG_STATE_HOME=os.path.join(work, f"state{attempt}"),
                           NETRC=os.path.join(work, "no-netrc"))
        elapsed, said = timed([quillmark, "sync", "--list", "birthdays", url, tree], environment)
        first.append(elapsed)
        before = collection.writes
        elapsed, _ = timed([quillmark, "sync", "--list", "birthdays", url, tree], environment)
        second.append(elapsed)
        writes.append(collection.writes - before)
        server.shutdown()
        server.server_close()
    print(f"Sync of {people} events to a local in-memory CalDAV server ({repeat} runs): {said}")
    print(f"  first run (all created)        {figure(first)}   goal under 60 s")
    print(f"  second run, nothing changed    {figure(second)}   goal under 2 s; writes sent: "
          f"{max(writes)}")


def run_radicale(quillmark, people, work):
    root = os.path.join(work, "radicale")
    os.makedirs(root)
    with open(os.path.join(root, "users"), "w") as users:
        users.write("bench:bench\n")
    log = os.path.join(root, "log")
    with open(log, "w") as out:
        process = subprocess.Popen(
            ["/usr/bin/radicale", "--config", "", "--server-hosts", "127.0.0.1:0",
             "--storage-filesystem-folder", os.path.join(root, "storage"),
             "--auth-type", "htpasswd", "--auth-htpasswd-filename",
             os.path.join(root, "users"), "--auth-htpasswd-encryption", "plain",
             "--logging-level", "info"],
            stdout=out, stderr=subprocess.STDOUT)
    try:
        port = None
        for _ in range(600):
            with open(log) as text:
                found = re.findall(r"Listening on '\[127\.0\.0\.1\]:(\d+)'", text.read())
            if found:
                port = found[-1]
                break
            time.sleep(0.05)
        if port is None:
            raise RuntimeError("Radicale did not start")
        time.sleep(0.3)
        netrc = os.path.join(root, "netrc")
        with open(netrc, "w") as file:
            file.write("machine 127.0.0.1 login bench password bench\n")
        tree = os.path.join(root, "tree.ged")
        write_tree(tree, people)
        environment = dict(os.environ, XDG_STATE_HOME=os.path.join(root, "state"), NETRC=netrc)
        url = f"http://127.0.0.1:{port}/bench/family/"
        first, said = timed([quillmark, "sync", "--list", "birthdays", url, tree], environment)
        second, _ = timed([quillmark, "sync", "--list", "birthdays", url, tree], environment)
        with open(log) as text:
            print(text.read().count("GET request"), "GETs")
        print(f"Sync of {people} events to Radicale on 127.0.0.1: {said}")
        print(f"  first run (all created)        {first:6.2f} s, "
              f"{1000 * first / people:.1f} ms an event")
        print(f"  second run, nothing changed    {second:6.2f} s")
    finally:
        process.terminate()
        process.wait()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("quillmark")
    parser.add_argument("--people", type=int, default=10000)
    parser.add_argument("--repeat", type=int, default=3)
    parser.add_argument("--radicale", type=int, default=0)
    options = parser.parse_args()
    work = tempfile.mkdtemp(prefix="quillmark-sync-bench-")
    try:
        run_local(os.path.abspath(options.quillmark), options.people, options.repeat, work)
        if options.radicale > 0:
            run_radicale(os.path.abspath(options.quillmark), options.radicale, work)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
