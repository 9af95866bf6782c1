# SPDX-License-Identifier: MIT
"""The web zip as a user puts it on a web host: unpacked into a served folder, the page opened at
the address of the folder the zip makes there."""

import http.server
import functools
import os
import stat
import subprocess
import tempfile
import threading
import unittest
import zipfile

ZIP = os.environ["WEB_ZIP"]
FOLDER = os.environ["WEB_ZIP_FOLDER"]  # the one folder the zip holds
PAGE = os.environ["PAGE_FOLDER"]  # the page as the build makes it
CHROMIUM = os.environ.get("CHROMIUM", "/usr/lib/chromium/chromium")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


class WebZip(unittest.TestCase):
    def test_holds_the_page_in_one_folder_with_no_file_executable(self):
        with zipfile.ZipFile(ZIP) as archive:
            files = [entry for entry in archive.infolist() if not entry.is_dir()]
            self.assertEqual(sorted(FOLDER + "/" + name for name in os.listdir(PAGE)),
                             sorted(entry.filename for entry in files))
            for entry in files:
                mode = entry.external_attr >> 16
                self.assertFalse(mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH),
                                 "%s is executable (mode %o)" % (entry.filename, mode))

    def test_page_opens_at_its_folders_address(self):
        with tempfile.TemporaryDirectory() as served:
            with zipfile.ZipFile(ZIP) as archive:
                archive.extractall(served)
            handler = functools.partial(_QuietHandler, directory=served)
            server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            try:
                address = "http://127.0.0.1:%d/%s/" % (server.server_port, FOLDER)
                dom = self._page_after_load(address)
            finally:
                server.shutdown()
                server.server_close()
        # The window is built only once the program has started: its memo holds the start-up lines.
        self.assertIn('id="Memo1"', dom, "no window in the page at " + address)
        self.assertIn("  1  2  1", dom)

    def _page_after_load(self, address):
        with tempfile.TemporaryDirectory() as profile:
            command = [CHROMIUM, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync", "--user-data-dir=" + profile,
                       # Virtual time runs on only once the page's fetches are done.
                       "--virtual-time-budget=30000", "--dump-dom", address]
            if os.geteuid() == 0:
                command.insert(1, "--no-sandbox")
            return subprocess.run(command, capture_output=True, text=True, timeout=240,
                                  check=True).stdout


if __name__ == "__main__":
    unittest.main()
