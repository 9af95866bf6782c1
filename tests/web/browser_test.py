# SPDX-License-Identifier: MIT
"""The page in headless Chromium, driven from outside as a user would: keys, clicks, pastes and
resizes, with what it shows compared with what the rules give, worked out here."""

import io
import os
import unittest

from PIL import Image, ImageChops
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import page_session
import reference

PAGE = os.environ["PAGE_FOLDER"]
FAULT_PAGE = os.environ.get("FAULT_PAGE_FOLDER", "")
OUT_OF_MEMORY = ("Not enough memory to finish this action; what it did before the memory ran out "
                 "stays.")
SCREENSHOTS = os.environ.get("SCREENSHOT_FOLDER", ".")
with open(os.environ["EMBLEM_PLANES"], encoding="utf-8") as planes_file:
    PLANES = reference.emblem_planes(planes_file.read())


class PageTest(unittest.TestCase):
    """One browser and one server for the tests of a class; each test loads the page afresh."""

    folder = PAGE
    scale = 1

    @classmethod
    def setUpClass(cls):
        cls.server = page_session.PageServer(cls.folder)
        cls.driver = page_session.open_browser(scale=cls.scale)

    @classmethod
    def tearDownClass(cls):
        cls.driver.quit()
        cls.server.close()

    def setUp(self):
        page_session.open_page(self.driver, self.server.url)

    def js(self, script, *args):
        return self.driver.execute_script(script, *args)

    def element(self, name):
        return self.driver.find_element(By.ID, name)

    def value(self, name):
        """An input's value, or the text the memo shows."""
        if name == "Memo1":
            return page_session.memo_text(self.driver, self.element(name))
        return self.js("return document.getElementById(arguments[0]).value", name)

    def focused(self):
        return self.js("return document.activeElement.id")

    def selection(self, name):
        return tuple(self.js("const e = document.getElementById(arguments[0]);"
                             "return [e.selectionStart, e.selectionEnd]", name))

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def shift_tab(self, times=1):
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB * times).key_up(
            Keys.SHIFT).perform()

    def select_all(self):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("a").key_up(
            Keys.CONTROL).perform()

    def insert(self, text):
        """Text put in at once where the selection is, as a paste or an input method does."""
        self.driver.execute_cdp_cmd("Input.insertText", {"text": text})

    def allow_clipboard(self):
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"],
            "origin": self.server.url.rstrip("/")})

    def paste(self, text):
        """Text put on the clipboard, then pasted with Ctrl+V."""
        self.allow_clipboard()
        written = self.driver.execute_async_script(
            "const done = arguments[1];"
            "navigator.clipboard.writeText(arguments[0]).then(() => done(''), e => done(String(e)))",
            text)
        self.assertEqual(written, "", "the clipboard took no text")
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("v").key_up(
            Keys.CONTROL).perform()

    def expect_value(self, name, expected, what):
        """Waits until the control shows `expected`; if it never does, shows the difference."""
        try:
            page_session.wait_for(self.driver, lambda d: self.value(name) == expected, what)
        except Exception:
            pass
        shown = self.value(name)
        if shown != expected:
            self.assertEqual(shown.split("\n"), expected.split("\n"), what)

    def canvas_pixels(self):
        return self.js("const c = document.getElementById('Image1');"
                       "const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);"
                       "return [c.width, c.height, Array.from(d.data)]")

    def resize_page(self, width, height):
        self.driver.set_window_size(width, height)


class StartUp(PageTest):
    def test_the_window_as_stored_with_the_row_count_selected_and_no_picture(self):
        self.assertEqual(self.driver.title, "VARNEK2009")
        self.assertEqual(self.focused(), "Edit1")
        self.assertEqual(self.value("Edit1"), "2")
        self.assertEqual(self.selection("Edit1"), (0, 1))
        self.assertEqual(self.value("Memo1"), reference.START_TEXT)
        self.assertEqual(self.element("Label1").text.strip(), "Треугольник Паскаля")
        width, height, pixels = self.canvas_pixels()
        self.assertEqual([width, height], self.js(
            "const c = document.getElementById('Image1'); return [c.offsetWidth, c.offsetHeight]"))
        self.assertEqual(set(pixels[3::4]), {0}, "the picture control paints before a resize")

    def test_the_text_box_neither_wraps_nor_hides_its_scroll_bars(self):
        memo = self.js("const m = document.getElementById('Memo1'); const s = getComputedStyle(m);"
                       "return [s.whiteSpace, s.overflowX, s.overflowY,"
                       " m.offsetWidth - m.clientWidth > 4, m.offsetHeight - m.clientHeight > 4]")
        self.assertEqual(memo, ["pre", "scroll", "scroll", True, True])
        # With lines longer and more than it shows, it scrolls as far both ways as a text area
        # of its look holding the same text, and looks the same to the pixel.
        self.keys("62")
        for presses in range(3):
            self.element("Button1").click()
        self.expect_value("Memo1", reference.after(reference.START_TEXT, [62] * 3,
                                                   reference.START_SPAN), "three presses")
        self.js("const m = document.getElementById('Memo1'); const t = document.createElement("
                "'textarea'); t.id = 'TextArea'; t.className = m.className;"
                " t.style.cssText = m.style.cssText; t.wrap = 'off'; t.value = arguments[0];"
                " m.after(t)", self.value("Memo1"))
        extents = self.js("return ['Memo1', 'TextArea'].map(id => document.getElementById(id))"
                          ".map(e => [e.scrollWidth, e.scrollHeight, e.clientWidth,"
                          " e.clientHeight])")
        self.assertEqual(extents[0], extents[1])
        self.assertGreater(extents[0][0], extents[0][2])
        self.assertGreater(extents[0][1], extents[0][3])
        shots = []
        for shown, hidden in (("Memo1", "TextArea"), ("TextArea", "Memo1")):
            self.js("document.getElementById(arguments[0]).style.visibility = '';"
                    "document.getElementById(arguments[1]).style.visibility = 'hidden'",
                    shown, hidden)
            shots.append(Image.open(io.BytesIO(self.element(shown).screenshot_as_png)).convert(
                "RGB"))
        self.assertEqual(shots[0].size, shots[1].size)
        self.assertIsNone(ImageChops.difference(*shots).getbbox(), "the memo looks otherwise")

    def test_the_layout_is_scaled_to_the_page_by_the_measured_line_height(self):
        # At CSS's 96 pixels per inch the window's font is 10 pixels high; Liberation Sans gives
        # it a line height of 11, so the controls are scaled by 11/16.
        places = self.js("return Object.fromEntries([...document.querySelectorAll('#Form1 > *')]"
                         ".map(e => [e.id, [e.offsetLeft, e.offsetTop, e.offsetWidth,"
                         " e.offsetHeight]]))")
        self.assertEqual(places["Memo1"], [99, 55, 314, 204])
        self.assertEqual(places["Image1"], [17, 143, 72, 61])
        self.assertEqual(places["Button1"], [33, 83, 39, 17])
        self.assertEqual(places["Edit1"], [33, 55, 39, 11 + 8])
        self.assertEqual(self.js("return getComputedStyle(document.getElementById('Label1'))"
                                 ".backgroundColor"), "rgb(0, 255, 255)")


class StartCommand(PageTest):
    def test_each_row_count_by_click_space_and_enter(self):
        for rows in (2, 3, 12, 34, 62):
            with self.subTest(rows=rows):
                page_session.open_page(self.driver, self.server.url)
                self.keys(str(rows))
                self.assertEqual(self.value("Edit1"), str(rows))
                self.assertEqual(self.value("Memo1"), reference.START_TEXT,
                                 "typing with auto mode off drew")
                self.element("Button1").click()
                once = reference.after(reference.START_TEXT, [rows], reference.START_SPAN)
                self.expect_value("Memo1", once, "after one press")
                self.assertEqual(self.focused(), "Button1")
                text = once
                for key in (Keys.SPACE, Keys.ENTER):
                    self.keys(key)
                    text = reference.after(text, [rows], reference.START_SPAN)
                    self.expect_value("Memo1", text, "after a press by the key %r" % key)


# Each row: the text after one change, the text the box shows afterwards, and the row counts of
# the renderings the change makes in auto mode. The rows follow one another in one page.
AUTO_ROWS = [
    ("1", "1", [2]),
    ("12", "12", [12]),
    ("", "", [2]),
    ("2", "2", [2]),
    ("0", "2", [2, 2]),
    ("-3", "2", [2, 2]),
    ("-", "2", [2, 2]),
    (" ", "2", [2, 2]),
    ("abc", "2", [2, 2]),
    ("01", "2", [2, 2]),
    ("+2", "2", [2, 2]),
    (" 7", " 7", [7]),
    ("07", "07", [7]),
    ("12abc", "12abc", [12]),
    ("5.5", "5.5", [5]),
    ("-5x", "-5x", [5]),
    ("$10", "$10", [16]),
    ("0x10", "0x10", [16]),
    ("$3D", "$3D", [61]),
    ("$3E", "62", [62, 62]),
    ("61", "61", [61]),
    ("62", "62", [62]),
    ("100", "62", [62, 62]),
    ("$3", "$3", [3]),
    ("2147483647", "62", [62, 62]),
    ("Щ", "2", [2, 2]),
]


class AutoMode(PageTest):
    def run_rows(self, auto):
        if auto:
            self.element("Button2").click()
            self.shift_tab(2)
        self.assertEqual(self.focused(), "Edit1")
        memo = reference.START_TEXT
        # Each row goes on from the one before, so the first that fails ends the table.
        for typed, shown, renderings in AUTO_ROWS:
            self.select_all()
            if typed:
                self.insert(typed)
            else:
                self.keys(Keys.BACKSPACE)
            if auto:
                memo = reference.after(memo, renderings, reference.AUTO_SPAN)
            self.expect_value("Memo1", memo, "the text box after %r" % typed)
            self.assertEqual(self.value("Edit1"), shown, "the edit box after %r" % typed)

    def test_every_change_redraws_as_often_as_the_rules_say(self):
        self.run_rows(auto=True)

    def test_with_auto_mode_off_the_text_is_corrected_and_nothing_drawn(self):
        self.run_rows(auto=False)

    def test_the_switch_turns_auto_mode_on_and_off_again(self):
        button = self.element("Button2")
        button.click()
        self.keys(Keys.SPACE)
        self.shift_tab(2)
        self.insert("5")
        self.assertEqual(self.value("Memo1"), reference.START_TEXT, "auto mode stayed on")
        self.keys(Keys.TAB, Keys.TAB, Keys.ENTER)
        self.shift_tab(2)
        self.assertEqual(self.selection("Edit1"), (0, 1))
        self.insert("4")
        self.expect_value("Memo1", reference.after(reference.START_TEXT, [4], reference.AUTO_SPAN),
                          "auto mode did not come on again")


class Focus(PageTest):
    def test_tab_order_and_the_whole_text_selected_on_keyboard_focus(self):
        self.insert("12abc")
        order = []
        for _ in range(3):
            self.keys(Keys.TAB)
            order.append(self.focused())
        self.assertEqual(order, ["Button1", "Button2", "Memo1"])
        for _ in range(3):
            self.shift_tab()
            order.append(self.focused())
        self.assertEqual(order[3:], ["Button2", "Button1", "Edit1"])
        self.assertEqual(self.selection("Edit1"), (0, 5))

    def test_a_click_only_places_the_caret(self):
        self.element("Memo1").click()
        ActionChains(self.driver).move_to_element_with_offset(self.element("Edit1"), 0, 0).click(
        ).perform()
        self.assertEqual(self.focused(), "Edit1")
        start, end = self.selection("Edit1")
        self.assertEqual(start, end)

    def test_coming_back_to_the_page_selects_the_whole_text(self):
        ActionChains(self.driver).move_to_element(self.element("Edit1")).click().perform()
        start, end = self.selection("Edit1")
        self.assertEqual(start, end)
        page = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        self.driver.close()
        self.driver.switch_to.window(page)
        page_session.wait_for(self.driver, lambda d: self.selection("Edit1") == (0, 1),
                              "the text was not selected on coming back")


class Emblem(PageTest):
    def test_a_resize_paints_the_emblem_clipped_to_the_control(self):
        self.resize_page(900, 700)
        page_session.wait_for(self.driver, lambda d: self.js(
            "const c = document.getElementById('Image1');"
            "return c.getContext('2d').getImageData(0, 0, 1, 1).data[3] === 255"),
            "no picture after the resize")
        width, height, pixels = self.canvas_pixels()
        self.assertLess(width, 105)
        mismatched = [(x, y) for y in range(height) for x in range(width)
                      if tuple(pixels[4 * (y * width + x):4 * (y * width + x) + 3])
                      != reference.emblem_color(PLANES, x, y)]
        self.assertEqual(mismatched[:10], [])
        self.assertEqual(set(pixels[3::4]), {255})


class LongText(PageTest):
    def test_a_megabyte_pasted_into_the_text_box_then_the_start_command(self):
        # Letters beyond ASCII and beyond the basic plane, where UTF-8 and UTF-16 count apart.
        line = "строка %05d: 𝛑 ≈ 3.14159 and some more plain text to fill the line up"
        pasted = "\n".join(line % i for i in range(16000))
        self.assertGreater(len(pasted.encode("utf-8")), 1_000_000)
        self.element("Memo1").click()
        self.select_all()
        self.paste(pasted)
        self.expect_value("Memo1", pasted, "the paste")
        self.shift_tab(3)
        self.assertEqual(self.focused(), "Edit1")
        self.keys("62")
        self.element("Button1").click()
        text = reference.after(pasted, [62], reference.START_SPAN)
        self.expect_value("Memo1", text, "the start command after the paste")
        self.keys(Keys.SPACE)
        self.expect_value("Memo1", reference.after(text, [62], reference.START_SPAN),
                          "the start command once more")


def ax_nodes(driver):
    """Chromium's accessibility tree, as (role, name, pressed) of each node that has a name."""
    nodes = driver.execute_cdp_cmd("Accessibility.getFullAXTree", {})["nodes"]
    found = []
    for node in nodes:
        name = node.get("name", {}).get("value", "")
        if not name or node.get("ignored"):
            continue
        pressed = next((p["value"]["value"] for p in node.get("properties", [])
                        if p["name"] == "pressed"), None)
        found.append((node.get("role", {}).get("value"), name, pressed))
    return found


class MemoEdits(PageTest):
    """What the user does in the memo, the start command reads; a copy gives what it shows."""

    def copied(self):
        self.allow_clipboard()
        self.driver.execute_script("navigator.clipboard.writeText('')")
        self.select_all()
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys("c").key_up(
            Keys.CONTROL).perform()
        return page_session.wait_for(self.driver, lambda d: d.execute_async_script(
            "navigator.clipboard.readText().then(arguments[0])"), "nothing copied")

    def start(self, rows, text):
        """The start command for `rows`, from the memo holding `text`."""
        self.shift_tab(3)
        self.assertEqual(self.focused(), "Edit1")
        self.keys(str(rows))
        self.element("Button1").click()
        after = reference.after(text, [rows], reference.START_SPAN)
        self.expect_value("Memo1", after, "the start command after the edit")
        return after

    def test_typed_lines_then_the_start_command(self):
        self.element("Memo1").click()
        self.select_all()
        # Ending with a line break, which the box shows as an empty line of its own.
        self.keys("12", Keys.ENTER, Keys.ENTER, "ab", Keys.BACK_SPACE, Keys.ENTER)
        self.expect_value("Memo1", "12\n\na\n", "the typing")
        self.assertEqual(self.copied(), "12\n\na\n")
        self.start(3, "12\n\na\n")

    def test_lines_joined_where_the_blocks_meet_then_the_start_command(self):
        self.keys("62")
        for presses in range(3):
            self.element("Button1").click()
        text = reference.after(reference.START_TEXT, [62] * 3, reference.START_SPAN)
        self.expect_value("Memo1", text, "three presses")
        self.element("Memo1").click()
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(Keys.HOME).key_up(
            Keys.CONTROL).perform()
        for line in range(64):
            self.keys(Keys.DOWN)
        self.keys(Keys.BACK_SPACE, "x", Keys.ENTER)
        lines = text.split("\n")
        lines[63:65] = [lines[63] + "x", lines[64]]
        edited = "\n".join(lines)
        self.expect_value("Memo1", edited, "the edit")
        self.assertEqual(self.copied(), edited)
        after = self.start(62, edited)
        self.element("Memo1").click()
        self.assertEqual(self.copied(), after)


class Accessibility(PageTest):
    def test_names_and_the_pressed_state_of_the_switch(self):
        nodes = ax_nodes(self.driver)
        for expected in [("RootWebArea", "VARNEK2009", None), ("textbox", "число строк", None),
                         ("textbox", "треугольник Паскаля", None), ("image", "эмблема", None),
                         ("button", "запуск", None), ("button", "авт.", "false")]:
            self.assertIn(expected, nodes)
        # The memo is a text box of many lines that takes plain text, as a text area is.
        memo = next(node for node in self.driver.execute_cdp_cmd(
            "Accessibility.getFullAXTree", {})["nodes"]
            if node.get("name", {}).get("value") == "треугольник Паскаля")
        properties = {p["name"]: p["value"].get("value") for p in memo.get("properties", [])}
        self.assertEqual([properties.get(name) for name in ("editable", "multiline", "focusable")],
                         ["plaintext", True, True])
        self.element("Button2").click()
        page_session.wait_for(self.driver, lambda d: ("button", "авт.", "true") in ax_nodes(d),
                              "auto mode on is not pressed")
        self.keys(Keys.SPACE)
        page_session.wait_for(self.driver, lambda d: ("button", "авт.", "false") in ax_nodes(d),
                              "auto mode off is still pressed")


class ScaledScreenshots(PageTest):
    """The page at device scales 1 and 2, with a triangle and the emblem, saved and checked."""

    def shot(self, scale):
        self.keys("12")
        self.element("Button1").click()
        self.resize_page(820, 520)
        page_session.wait_for(self.driver, lambda d: self.js(
            "return document.getElementById('Image1').getContext('2d')"
            ".getImageData(0, 0, 1, 1).data[3] === 255"), "no picture after the resize")
        png = self.driver.get_screenshot_as_png()
        with open(os.path.join(SCREENSHOTS, "page-at-scale-%d.png" % scale), "wb") as saved:
            saved.write(png)
        image = Image.open(io.BytesIO(png)).convert("RGB")
        box = self.js("const r = document.getElementById('Image1').getBoundingClientRect();"
                      "return [r.left, r.top, r.width, r.height]")
        # Each picture pixel covers scale × scale pixels of the screen; its middle shows it.
        wrong = []
        for y in range(int(box[3])):
            for x in range(int(box[2])):
                at = (int((box[0] + x + 0.5) * scale), int((box[1] + y + 0.5) * scale))
                if image.getpixel(at) != reference.emblem_color(PLANES, x, y):
                    wrong.append((x, y))
        self.assertEqual(wrong[:10], [], "the emblem on the screen at scale %d" % scale)
        cyan = [(x, y) for y in range(0, image.height, 2) for x in range(0, image.width, 2)
                if image.getpixel((x, y)) == (0, 255, 255)]
        label = self.js("const r = document.getElementById('Label1').getBoundingClientRect();"
                        "return [r.left, r.top, r.right, r.bottom]")
        span = [min(x for x, _ in cyan), min(y for _, y in cyan),
                max(x for x, _ in cyan), max(y for _, y in cyan)]
        for edge, shown in zip(label, span):
            self.assertAlmostEqual(shown, edge * scale, delta=2 + scale)


class AtScale1(ScaledScreenshots):
    scale = 1

    def test_screenshot(self):
        self.shot(1)


class AtScale2(ScaledScreenshots):
    scale = 2

    def test_screenshot(self):
        self.shot(2)


@unittest.skipUnless(FAULT_PAGE, "no page with a failing handler given")
class EscapedError(PageTest):
    folder = FAULT_PAGE

    def test_the_error_is_shown_with_the_title_and_the_page_goes_on(self):
        for raised, message in (("Row table overflow", "Row table overflow"),
                                ("", "Unknown error")):
            self.js("Module.RaiseInHandler(arguments[0])", raised)
            box = self.element("error")
            page_session.wait_for(self.driver, lambda d: box.get_attribute("open") is not None,
                                  "no error box")
            self.assertEqual(self.element("error-title").text, "varnek2009")
            self.assertEqual(self.element("error-message").text, message)
            self.assertTrue(self.driver.find_element(By.CSS_SELECTOR, "#error .error-icon")
                            .is_displayed())
            self.assertIn(("alertdialog", "varnek2009", None), ax_nodes(self.driver))
            self.keys(Keys.ENTER)
            page_session.wait_for(self.driver, lambda d: box.get_attribute("open") is None,
                                  "the error box stayed")
        self.element("Button2").click()
        self.shift_tab(2)
        self.insert("4")
        self.expect_value("Memo1", reference.after(reference.START_TEXT, [4], reference.AUTO_SPAN),
                          "the page did not go on")


def units_of(text):
    """A text written with its surrogates spelled out, as its UTF-16 units."""
    assert all(ord(c) <= 0xFFFF for c in text)
    return [ord(c) for c in text]


def text_of(units):
    """Units as a text of one character each, which the rules' model takes as it takes any."""
    return "".join(map(chr, units))


class TextTest(PageTest):
    """What the user puts in, read back exactly: texts with lone surrogates cross WebDriver as
    lists of UTF-16 units, and long texts are compared line by line. The page is driven through
    scripts and clicks, which every engine takes alike."""

    def type(self, name, units):
        """`units` typed over the whole text of a box, as the browser's editing puts text in."""
        self.js("const box = document.getElementById(arguments[0]); box.focus();"
                "if (box.select) box.select(); else getSelection().selectAllChildren(box);"
                "document.execCommand('insertText', false, String.fromCharCode(...arguments[1]))",
                name, units)

    def memo(self):
        return text_of(page_session.memo_units(self.driver, self.element("Memo1")))

    def edit(self):
        return text_of(self.js("return document.getElementById('Edit1').value.split('')"
                               ".map(unit => unit.charCodeAt(0))"))

    def assert_text(self, shown, expected, what):
        """Texts of any length compared; the first line that differs is shown."""
        if shown == expected:
            return
        shown_lines, expected_lines = shown.split("\n"), expected.split("\n")
        first = next((j for j, (a, b) in enumerate(zip(shown_lines, expected_lines)) if a != b),
                     min(len(shown_lines), len(expected_lines)))
        self.fail("%s: %d lines where %d were due; line %d reads %r, not %r" % (
            what, len(shown_lines), len(expected_lines), first,
            shown_lines[first][:200] if first < len(shown_lines) else None,
            expected_lines[first][:200] if first < len(expected_lines) else None))

    def expect_memo(self, expected, what):
        try:
            page_session.wait_for(self.driver, lambda d: self.memo() == expected, what)
        except Exception:
            pass
        self.assert_text(self.memo(), expected, what)


# Lines below the start command's span, with lone surrogates where UTF-8 has none.
ODD_LINES = [
    "x\ud800ab",  # a high surrogate before letters, the first of which it must not take
    "\udc00q\ud800",  # a low one first, a high one just before a line break
    "\udc61",  # a low one alone just after it
    "a\ud83d\ude00b",  # a pair between letters
    "\ud800\ud800\udc00",  # a high one before a pair
    "\ud7ff\ue000\ufffd\ud55c",  # the units around the surrogates; a syllable whose UTF-8 starts
    # as theirs does
    "\udbff",  # the last line, a high one
]

# Each row: what is typed over the edit box's text, what it shows then, and the row counts of the
# redraws the change makes in auto mode. Each follows the one before in one page.
EDIT_ROWS = [
    ("5", "5", [5]),
    ("5\ud800", "5\ud800", [5]),
    ("5\ud800\udc00", "5\ud800\udc00", [5]),  # a pair now, which the lone unit before began
    ("5\udc00a", "5\udc00a", [5]),
    ("5\ud800a", "5\ud800a", [5]),
    ("5\ud800\udc61", "5\ud800\udc61", [5]),
    ("7\udfff", "7\udfff", [7]),
    # A unit that is no digit ends the number, as a letter does: read as 0, the box says "2".
    ("\ud8005", "2", [2, 2]),
]


class LoneSurrogates(TextTest):
    def test_the_lines_below_the_span_keep_every_unit_through_each_rendering(self):
        top = ["line %d" % j for j in range(reference.START_SPAN)]
        top[5] = "\ud800 in a line the command writes over"
        self.type("Memo1", units_of("\n".join(top + ODD_LINES)))
        text = self.memo()
        below = slice(reference.START_SPAN, reference.START_SPAN + len(ODD_LINES))
        self.assertEqual(text.split("\n")[below], ODD_LINES, "the browser's editing changed them")
        for rows in (62, 5):
            self.type("Edit1", units_of(str(rows)))
            self.element("Button1").click()
            text = reference.after(text, [rows], reference.START_SPAN)
            self.expect_memo(text, "the start command with %d rows" % rows)
        self.element("Button2").click()
        self.type("Edit1", units_of("7"))
        text = reference.after(text, [7], reference.AUTO_SPAN)
        self.expect_memo(text, "the auto redraw")
        self.assertEqual(text.split("\n")[below], ODD_LINES)

    def test_the_edit_box_keeps_every_unit_and_each_change_redraws(self):
        self.element("Button2").click()
        memo = self.memo()
        for typed, shown, renderings in EDIT_ROWS:
            self.type("Edit1", units_of(typed))
            memo = reference.after(memo, renderings, reference.AUTO_SPAN)
            self.expect_memo(memo, "the auto redraws after %r" % typed)
            self.assertEqual(self.edit(), shown, "the edit box after %r" % typed)


# The memo's text as a paste over the whole of it leaves it.
PUT = ("const memo = document.getElementById('Memo1');"
       "memo.replaceChildren(arguments[0], document.createElement('br'));"
       "memo.dispatchEvent(new Event('input'))")


@unittest.skipUnless(FAULT_PAGE, "no page given whose memory a test can take")
class MemoryLimit(TextTest):
    folder = FAULT_PAGE

    def box_open(self):
        return self.js("return document.getElementById('error').open")

    def start(self):
        """The start command, run to its end before this returns."""
        self.js("document.getElementById('Button1').click()")

    def test_a_start_command_past_the_memory_shows_the_error_box_and_the_page_goes_on(self):
        # 18 MB of lines, read from the page in one piece, then split into lines, then handed
        # back as the page's blocks: with less free memory than the text itself the command must
        # run out, with more it may run out at a later step, or not at all (here about 60 MB do).
        pasted = "\n".join("%06d " % j + "x" * 73 for j in range(225_000))
        for free in (0, 10, 30, 58):
            with self.subTest(free_megabytes=free):
                page_session.open_page(self.driver, self.server.url)
                self.js(PUT, pasted)
                self.type("Edit1", units_of("62"))
                self.js("Module.TakeMemory(arguments[0])", free << 20)
                self.start()
                if free * 2 ** 20 < len(pasted):
                    self.assertTrue(self.box_open(), "no error box")
                if self.box_open():
                    self.assertEqual(self.js("return document.getElementById('error-message')"
                                             ".textContent"), OUT_OF_MEMORY)
                    self.assertEqual(self.js("return document.getElementById('error-title')"
                                             ".textContent"), "varnek2009")
                    self.js("document.querySelector('#error button').click()")
                    self.assertFalse(self.box_open())
                    shown = self.value("Memo1")
                else:
                    shown = reference.after(pasted, [62], reference.START_SPAN)
                    self.assert_text(self.value("Memo1"), shown,
                                     "the command that had the memory it needed")
                # What the memo shows is what the program goes on from.
                self.js("Module.GiveBackMemory()")
                self.start()
                self.assertFalse(self.box_open(), "the memory given back was not enough")
                self.assert_text(self.value("Memo1"),
                                 reference.after(shown, [62], reference.START_SPAN),
                                 "the command once the memory was there")
                # And at the limit the page takes a text that fits.
                self.js("Module.TakeMemory(arguments[0])", free << 20)
                self.type("Memo1", units_of("abc\n"))
                text = self.memo()
                self.start()
                self.assertFalse(self.box_open())
                self.expect_memo(reference.after(text, [62], reference.START_SPAN),
                                 "a short text at the limit")


if __name__ == "__main__":
    unittest.main()
