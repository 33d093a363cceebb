#!/usr/bin/python3
"""quillmark sync against a real CalDAV server: Radicale on 127.0.0.1 (an ephemeral port), with
a password file and TLS under a certificate made here, and python3-caldav as the other client
that edits the collection in between.

    radicale_sync_test.py QUILLMARK

Each test has its own collection (or its own server); everything lives in one temporary
directory, removed at the end."""

import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import caldav
from passlib.hash import bcrypt

QUILLMARK = None
PASSWORD = "correct horse"


def gedcom(people, marriages=()):
    """A GEDCOM file of people (xref, given, surname, birth date) and marriages (xref, husband,
    wife, date)."""
    lines = ["0 HEAD", "1 CHAR UTF-8"]
    for xref, given, surname, born in people:
        lines += [f"0 @{xref}@ INDI", f"1 NAME {given} /{surname}/", "1 BIRT", f"2 DATE {born}"]
    for xref, husband, wife, date in marriages:
        lines += [f"0 @{xref}@ FAM", f"1 HUSB @{husband}@", f"1 WIFE @{wife}@", "1 MARR",
                  f"2 DATE {date}"]
    lines.append("0 TRLR")
    return "\n".join(lines) + "\n"


class Radicale:
    """A Radicale server of the test's own, on the port it is given or one the system picks."""

    def __init__(self, root, tls):
        self.root = root
        self.tls = tls
        self.port = 0
        self.process = None
        self.log = os.path.join(root, "radicale.log")

    def start(self):
        arguments = [
            "/usr/bin/radicale", "--config", "",
            "--server-hosts", f"127.0.0.1:{self.port}",
            "--storage-filesystem-folder", os.path.join(self.root, "storage"),
            "--auth-type", "htpasswd",
            "--auth-htpasswd-filename", os.path.join(self.root, "users"),
            "--auth-htpasswd-encryption", "bcrypt" if self.tls else "plain",
            "--rights-type", "owner_only",
            "--logging-level", "info",
        ]
        if self.tls:
            arguments += ["--server-ssl", "True",
                          "--server-certificate", os.path.join(self.root, "cert.pem"),
                          "--server-key", os.path.join(self.root, "key.pem")]
        with open(self.log, "a") as log:
            seen = log.tell()
            self.process = subprocess.Popen(arguments, stdout=log, stderr=subprocess.STDOUT)
        deadline = time.time() + 30
        while time.time() < deadline:
            with open(self.log) as text:
                # Only this start's lines: a restart appends to the log of the last.
                text.seek(seen)
                found = re.findall(r"Listening on '\[127\.0\.0\.1\]:(\d+)'", text.read())
            if found and self.process.poll() is None:
                self.port = int(found[-1])
                time.sleep(0.2)
                return
            if self.process.poll() is not None:
                break
            time.sleep(0.05)
        with open(self.log) as text:
            raise RuntimeError("Radicale did not start: " + text.read()[-2000:])

    def stop(self, sig=signal.SIGTERM):
        if self.process and self.process.poll() is None:
            self.process.send_signal(sig)
            self.process.wait(30)
        self.process = None

    def url(self, collection):
        scheme = "https" if self.tls else "http"
        return f"{scheme}://127.0.0.1:{self.port}/anna/{collection}/"

    def requests(self):
        """The requests in the log so far, as (method, path)."""
        with open(self.log) as text:
            return re.findall(r"\[INFO\] (\w+) request for '([^']*)'", text.read())


class SyncTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="quillmark-sync-")
        cls.servers = []

    @classmethod
    def tearDownClass(cls):
        for server in cls.servers:
            server.stop()
        shutil.rmtree(cls.root, ignore_errors=True)

    def server(self, tls):
        root = tempfile.mkdtemp(dir=self.root)
        with open(os.path.join(root, "users"), "w") as users:
            users.write("anna:" + (bcrypt.hash(PASSWORD) if tls else PASSWORD) + "\n")
        if tls:
            subprocess.run(
                ["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                 "-subj", "/CN=localhost", "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost",
                 "-keyout", os.path.join(root, "key.pem"), "-out", os.path.join(root, "cert.pem")],
                check=True, capture_output=True)
        server = Radicale(root, tls)
        server.start()
        self.servers.append(server)
        return server

    def setUp(self):
        self.home = tempfile.mkdtemp(dir=self.root)
        self.environment = {
            "PATH": "/usr/bin:/bin", "HOME": self.home, "LC_ALL": "C.UTF-8",
            "XDG_STATE_HOME": os.path.join(self.home, "state"),
            "NETRC": os.path.join(self.home, "netrc"),
        }
        with open(self.environment["NETRC"], "w") as netrc:
            netrc.write(f'machine 127.0.0.1 login anna password "{PASSWORD}"\n')
        os.chmod(self.environment["NETRC"], 0o600)
        self.tree = os.path.join(self.home, "family.ged")

    def write_tree(self, people, marriages=()):
        with open(self.tree, "w") as tree:
            tree.write(gedcom(people, marriages))

    def sync(self, url, *options, expect=0, stdin=None):
        command = [QUILLMARK, "sync", *options, url, self.tree]
        run = subprocess.run(command, env=self.environment, capture_output=True, text=True,
                             timeout=300, stdin=subprocess.DEVNULL)
        self.assertEqual(run.returncode, expect, f"{command}\n{run.stdout}\n{run.stderr}")
        self.assertNotIn(PASSWORD, run.stdout + run.stderr)
        return run

    def calendar(self, server, collection):
        client = caldav.DAVClient(
            server.url(collection), username="anna", password=PASSWORD,
            ssl_verify_cert=os.path.join(server.root, "cert.pem") if server.tls else True)
        return caldav.Calendar(client=client, url=server.url(collection))

    @staticmethod
    def events(calendar):
        """UID to (summary, marked) of every event of the collection."""
        found = {}
        for event in calendar.events():
            component = event.icalendar_instance.walk("VEVENT")[0]
            found[str(component["UID"])] = (str(component["SUMMARY"]),
                                            "X-QUILLMARK-SYNC" in component)
        return found

    @staticmethod
    def writes(requests):
        return [request for request in requests if request[0] not in ("PROPFIND", "GET", "REPORT")]

    def uid_of(self, calendar, summary):
        return next(uid for uid, (text, _) in self.events(calendar).items()
                    if text.startswith(summary))

    def summaries(self, calendar):
        return sorted(summary for summary, _ in self.events(calendar).values())

    def test_a_tree_kept_current_over_tls_leaving_other_events_alone(self):
        server = self.server(tls=True)
        url = server.url("family")
        ca = ["--ca-file", os.path.join(server.root, "cert.pem")]
        self.write_tree(
            [("I1", "Anna", "Müller", "12 MAR 1950"),
             ("I2", "Bert", "Müller", "1 JUN 1948"),
             ("I3", "Carl", "Schmidt", "29 FEB 1952")],
            [("F1", "I2", "I1", "3 JUL 1970")])
        # Unverified, the server is refused; the dry run says what it would do and does nothing.
        run = self.sync(url, expect=1)
        self.assertIn(f"quillmark: https://127.0.0.1:{server.port}: the server's certificate "
                      "cannot be verified", run.stderr)
        run = self.sync(url, *ca, "--dry-run", "-l", "birthdays", "-l", "anniversaries")
        self.assertIn("would make the calendar collection", run.stdout)
        self.assertIn("would create 4, update 0, delete 0", run.stdout)
        self.assertFalse(os.path.exists(os.path.join(self.home, "state", "quillmark")) and
                         any(name.endswith(".state") for name in
                             os.listdir(os.path.join(self.home, "state", "quillmark"))))
        self.assertEqual(self.writes(server.requests()), [])

        run = self.sync(url, *ca, "-l", "birthdays", "-l", "anniversaries")
        self.assertIn("4 created, 0 updated, 0 deleted", run.stdout)
        calendar = self.calendar(server, "family")
        # Another client's event, with a summary like ours: never touched.
        calendar.save_event("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//EN\r\n"
                            "BEGIN:VEVENT\r\nUID:dentist@example.org\r\n"
                            "DTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20270105\r\n"
                            "SUMMARY:Birthday: Anna MÜLLER\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n")
        events = self.events(calendar)
        self.assertEqual(len(events), 5)
        self.assertEqual(sum(marked for _, marked in events.values()), 4)

        state = os.path.join(self.home, "state", "quillmark")
        files = [name for name in os.listdir(state) if name.endswith(".state")]
        self.assertEqual(len(files), 1)
        self.assertEqual(os.stat(os.path.join(state, files[0])).st_mode & 0o777, 0o600)

        # Unchanged: not one write.
        before = len(server.requests())
        run = self.sync(url, *ca, "-l", "birthdays", "-l", "anniversaries")
        self.assertEqual(run.stdout, "")
        self.assertEqual(self.writes(server.requests()[before:]), [])

        # A change in the tree: Anna's name (new events for her and her wedding), Carl gone,
        # and the words in German (Bert's birthday updated in place).
        self.write_tree(
            [("I1", "Anne", "Müller", "12 MAR 1950"), ("I2", "Bert", "Müller", "1 JUN 1948")],
            [("F1", "I2", "I1", "3 JUL 1970")])
        self.environment["LC_ALL"] = "de_DE.UTF-8"
        bert = self.uid_of(calendar, "Birthday: Bert")
        run = self.sync(url, *ca, "-l", "birthdays", "-l", "anniversaries", "-v")
        self.assertIn("updated Geburtstag: Bert MÜLLER", run.stdout)
        self.assertIn("2 created, 1 updated, 3 deleted", run.stdout)
        summaries = self.summaries(calendar)
        self.assertEqual(len(summaries), 4)
        self.assertEqual(summaries[:3], ["Birthday: Anna MÜLLER", "Geburtstag: Anne MÜLLER",
                                         "Geburtstag: Bert MÜLLER"])
        self.assertIn("Anne MÜLLER", summaries[3])
        self.assertIn("Geburtstag: Bert MÜLLER", calendar.event_by_uid(bert).data)
        # Fewer lists: the anniversary goes, the other client's event stays.
        run = self.sync(url, *ca, "-l", "birthdays")
        self.assertIn("0 created, 0 updated, 1 deleted", run.stdout)
        self.assertEqual(len(self.events(calendar)), 3)
        self.assertIn("dentist@example.org", self.events(calendar))

    def test_an_event_changed_by_another_client_is_kept_unless_forced(self):
        server = self.server(tls=False)
        url = server.url("edited")
        self.write_tree([("I1", "Anna", "Müller", "12 MAR 1950"),
                         ("I2", "Bert", "Müller", "1 JUN 1948"),
                         ("I3", "Carl", "Schmidt", "2 FEB 1952")])
        self.sync(url)
        calendar = self.calendar(server, "edited")
        anna = calendar.event_by_uid(self.uid_of(calendar, "Birthday: Anna"))
        anna.icalendar_instance.walk("VEVENT")[0]["SUMMARY"] = "Mum's birthday"
        anna.save()
        calendar.event_by_uid(self.uid_of(calendar, "Birthday: Bert")).delete()
        # The tree changes all three (their words in German), and Carl goes: his removal must
        # not take the edited or the deleted one along.
        self.write_tree([("I1", "Anna", "Müller", "12 MAR 1950"),
                         ("I2", "Bert", "Müller", "1 JUN 1948")])
        self.environment["LC_ALL"] = "de_DE.UTF-8"
        run = self.sync(url, expect=1)
        self.assertRegex(run.stderr, r"kept Geburtstag: Anna MÜLLER \(birthday-I1-\w+@quillmark\): "
                                     "changed on the server since sync wrote it; --force "
                                     "overwrites it")
        self.assertRegex(run.stderr, r"kept Geburtstag: Bert MÜLLER \(birthday-I2-\w+@quillmark\): "
                                     "deleted on the server")
        self.assertIn("0 created, 0 updated, 1 deleted", run.stdout)
        self.assertEqual(self.summaries(calendar), ["Mum's birthday"])
        # Again the same: the user's change is never taken for ours.
        self.sync(url, expect=1)
        self.assertEqual(self.summaries(calendar), ["Mum's birthday"])
        run = self.sync(url, "--force")
        self.assertIn("1 created, 1 updated, 0 deleted", run.stdout)
        self.assertEqual(self.summaries(calendar),
                         ["Geburtstag: Anna MÜLLER", "Geburtstag: Bert MÜLLER"])
        self.sync(url)

    def test_credentials_from_a_command_and_wrong_ones(self):
        server = self.server(tls=False)
        url = server.url("credentials")
        self.write_tree([("I1", "Anna", "Müller", "12 MAR 1950")])
        os.remove(self.environment["NETRC"])
        run = self.sync(url, expect=1)
        self.assertIn(f"quillmark: http://127.0.0.1:{server.port} refuses the credentials "
                      "(401 Unauthorized)", run.stderr)
        # The command's first line is the password; the tree's data never reaches a shell.
        secret = os.path.join(self.home, "secret")
        with open(secret, "w") as file:
            file.write("wrong\nsecond line\n")
        run = self.sync(url, "--user", "anna", "--password-command", f"cat '{secret}'", expect=1)
        self.assertIn("refuses the credentials (401 Unauthorized): check the password "
                      "command's password", run.stderr)
        self.assertNotIn("wrong", run.stdout + run.stderr)
        run = self.sync(url, "--user", "anna", "--password-command", "exit 3", expect=1)
        self.assertIn("the password command failed (exit status 3)", run.stderr)
        with open(secret, "w") as file:
            file.write(PASSWORD + "\nsecond line\n")
        run = self.sync(url.replace("://", "://anna@"), "--password-command", f"cat '{secret}'")
        self.assertIn("1 created", run.stdout)
        # Nothing the run left behind holds the password.
        for directory, _, names in os.walk(self.home):
            for name in names:
                if name != "secret":
                    with open(os.path.join(directory, name), errors="replace") as file:
                        self.assertNotIn(PASSWORD, file.read(), name)

    def test_a_sync_broken_off_is_completed_by_the_next_run(self):
        people = [(f"I{n}", f"Person{n}", "Weber", f"{1 + n % 28} MAY {1940 + n % 60}")
                  for n in range(1, 121)]
        self.write_tree(people)
        server = self.server(tls=False)
        url = server.url("broken")
        collection = os.path.join(server.root, "storage", "collection-root", "anna", "broken")

        def written():
            if not os.path.isdir(collection):
                return 0
            return sum(1 for name in os.listdir(collection) if name.endswith(".ics"))

        def start_and_wait_for(count):
            process = subprocess.Popen([QUILLMARK, "sync", url, self.tree], env=self.environment,
                                       stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True,
                                       stdin=subprocess.DEVNULL)
            deadline = time.time() + 120
            while written() < count and time.time() < deadline and process.poll() is None:
                time.sleep(0.01)
            return process

        # The server killed in the middle.
        process = start_and_wait_for(20)
        server.stop(signal.SIGKILL)
        out, err = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 1, out + err)
        self.assertRegex(err, rf"quillmark: http://127\.0\.0\.1:{server.port}: (cannot connect|"
                              "the connection was broken off)")
        server.start()
        # Ctrl+C in the middle of the next run.
        process = start_and_wait_for(written() + 20)
        process.send_signal(signal.SIGINT)
        out, err = process.communicate(timeout=120)
        self.assertEqual(process.returncode, 1, out + err)
        self.assertIn("stopped", err)
        self.assertLess(written(), 120)
        run = self.sync(url)
        self.assertRegex(run.stdout, r"\d+ created, 0 updated, 0 deleted")
        events = self.events(self.calendar(server, "broken"))
        self.assertEqual(len(events), 120)
        self.assertTrue(all(marked for _, marked in events.values()))
        before = len(server.requests())
        self.assertEqual(self.sync(url).stdout, "")
        self.assertEqual(self.writes(server.requests()[before:]), [])


if __name__ == "__main__":
    QUILLMARK = os.path.abspath(sys.argv.pop(1))
    unittest.main(verbosity=2)
