# SPDX-License-Identifier: MIT
"""The page served from a folder on 127.0.0.1 and opened in headless Chromium, driven through
Debian's chromedriver."""

import functools
import http.server
import os
import shutil
import tempfile
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common import utils
from selenium.webdriver.support.ui import WebDriverWait

CHROMIUM = "/usr/lib/chromium/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
# Long enough for a loaded machine; every wait ends as soon as the page shows what it waits for.
WAIT_SECONDS = 60


class _Driver(Service):
    """chromedriver, reached at 127.0.0.1: a machine without /etc/hosts may not know localhost."""

    @property
    def service_url(self):
        return "http://127.0.0.1:%d" % self.port

    def is_connectable(self):
        return utils.is_connectable(self.port, host="127.0.0.1")


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class PageServer:
    """Serves `folder` on a free port of 127.0.0.1 until closed."""

    def __init__(self, folder):
        handler = functools.partial(_QuietHandler, directory=folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = "http://127.0.0.1:%d/" % self._server.server_port
        self._thread = threading.Thread(target=self._server.serve_forever, daemon=True)
        self._thread.start()

    def close(self):
        self._server.shutdown()
        self._server.server_close()


def open_browser(scale=1, width=800, height=600):
    """Headless Chromium at a device scale, with a profile of its own, on a closed network."""
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    profile = tempfile.mkdtemp(prefix="varnek2009-chromium-")
    for argument in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update",
                     "--disable-sync", "--user-data-dir=" + profile,
                     # chromedriver talks to the browser through a pipe, not a port on localhost.
                     "--remote-debugging-pipe",
                     "--force-device-scale-factor=%g" % scale,
                     "--window-size=%d,%d" % (width, height)):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    driver = webdriver.Chrome(service=_Driver(executable_path=CHROMEDRIVER), options=options)
    driver.set_script_timeout(WAIT_SECONDS)
    original_quit = driver.quit

    def quit_and_clean():
        try:
            original_quit()
        finally:
            shutil.rmtree(profile, ignore_errors=True)

    driver.quit = quit_and_clean
    return driver


def wait_for(driver, condition, message):
    """Waits until `condition(driver)` gives something true, and returns it."""
    return WebDriverWait(driver, WAIT_SECONDS, poll_frequency=0.02).until(condition, message)


# What the memo shows, line by line, as a copy of its whole text gives it: each block of it and
# each run of text between blocks is a piece, pieces are one line break apart, and of the line
# breaks (text or <br>) a piece ends with, the last shows no line of its own.
_MEMO_TEXT = """
const pieces = [];
let piece = null;
function close() {
  if (piece !== null) pieces.push(piece.replace(/\\n$/, ''));
  piece = null;
}
(function walk(parent) {
  for (const node of parent.childNodes) {
    if (node.nodeType === Node.ELEMENT_NODE && node.tagName !== 'BR') {
      close(); walk(node); close();
    } else if (node.nodeType === Node.ELEMENT_NODE || node.data.length > 0) {
      piece = (piece === null ? '' : piece) + (node.nodeType === Node.TEXT_NODE ? node.data : '\\n');
    }
  }
})(arguments[0]);
close();
return pieces.join('\\n');
"""


def memo_text(driver, memo):
    """The text the memo element `memo` shows, lines broken by LF."""
    return driver.execute_script(_MEMO_TEXT, memo)


def open_page(driver, url):
    """Loads the page and waits until the program has built its window."""
    driver.get(url)
    wait_for(driver, lambda d: d.execute_script(
        "return document.getElementById('Memo1') !== null && document.activeElement.id === 'Edit1'"),
        "the page built no window")


def memo_units(driver, memo):
    """The memo's text as its UTF-16 code units: a string with a lone surrogate in it does not
    pass through WebDriver."""
    return driver.execute_script("return (function () {" + _MEMO_TEXT + "}).apply(null, arguments)"
                                 ".split('').map(unit => unit.charCodeAt(0))", memo)
