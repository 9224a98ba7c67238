#!/usr/bin/env python3
"""Web help in a real browser: headless Chromium, driven with Selenium, opens the pages from
file:// as a user would and checks the contents, jumps, popups, the keyword index, the browse
buttons, the text as written, the page without JavaScript and the printed look, with no
console error on any page. Screenshots of each step go to the shots folder.

    browser_check.py --sample WEBHELP_SAMPLE --shots FOLDER

Exits 0 when every check passed, 1 when one failed, 77 (a skip) when the browser cannot run.
"""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time
import traceback
from pathlib import Path

SKIP = 77
CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
WAIT = 10  # seconds for anything the browser does

# The sample's topics in name order (as the keyword index and the browse sequence have them).
HOSTILE = "<script>alert('name')</script>"
UNICODE = "Unicode \u65e5\u672c\u8a9e \u2013 caf\u00e9"
TOPICS = [HOSTILE, "Alpha", "Beta", "Gamma", UNICODE]


def skip(reason):
    print(f"SKIP: {reason}")
    sys.exit(SKIP)


try:
    from selenium import webdriver
    from selenium.common.exceptions import NoAlertPresentException, WebDriverException
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support import expected_conditions as EC
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError as e:
    skip(f"Selenium is not installed (Debian package python3-selenium): {e}")


def start_browser(profile, javascript=True):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for argument in ("--headless=new", "--disable-gpu", "--window-size=1000,700",
                     "--no-first-run", "--disable-extensions", f"--user-data-dir={profile}"):
        options.add_argument(argument)
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # Chromium refuses to run as root with it
    if not javascript:
        options.add_experimental_option(
            "prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)


class Check:
    def __init__(self, driver, folder, shots):
        self.driver = driver
        self.folder = Path(folder)
        self.shots = Path(shots)
        self.failures = []
        self.console = []

    def url(self, page):
        return (self.folder / page).as_uri()

    def open(self, page):
        self.driver.get(self.url(page))
        self.wait_loaded()

    def wait_loaded(self):
        WebDriverWait(self.driver, WAIT).until(
            lambda d: d.execute_script("return document.readyState") == "complete")
        self.collect_console()

    def collect_console(self):
        for entry in self.driver.get_log("browser"):
            if entry.get("level") in ("SEVERE", "WARNING"):
                self.console.append(f"{self.driver.current_url}: {entry.get('message')}")

    def heading(self):
        return self.driver.find_element(By.TAG_NAME, "h1").text

    def shoot(self, name):
        self.shots.mkdir(parents=True, exist_ok=True)
        self.driver.save_screenshot(str(self.shots / f"{name}.png"))

    def expect(self, condition, what):
        if not condition:
            self.failures.append(what)
            print(f"FAILED: {what}")

    def run(self, name, step):
        print(f"-- {name}")
        try:
            step()
        except Exception:  # one step's failure must not hide the others
            self.failures.append(f"{name}: {traceback.format_exc()}")
            print(traceback.format_exc())
            try:
                self.shoot(f"failed-{name}")
            except WebDriverException:
                pass

    # --- the checks -------------------------------------------------------------------------

    def contents_lists_every_topic(self):
        self.open("index.html")
        self.expect(self.heading() == "Contents", f"contents heading: {self.heading()!r}")
        links = [a.text for a in self.driver.find_elements(By.CSS_SELECTOR, "main a.jump")]
        self.expect(links == TOPICS, f"contents lists {links}")
        self.expect(self.driver.title == "Contents - Browser Check Help",
                    f"window title {self.driver.title!r}")
        self.shoot("contents")

    def a_jump_opens_its_topic(self):
        self.open("index.html")
        self.driver.find_element(By.LINK_TEXT, "Alpha").click()
        self.wait_loaded()
        self.expect(self.heading() == "Alpha", f"after the contents' jump: {self.heading()!r}")
        self.driver.find_element(By.LINK_TEXT, "Beta").click()
        self.wait_loaded()
        self.expect(self.heading() == "Beta", f"after Alpha's jump: {self.heading()!r}")

    def popup_box(self):
        boxes = self.driver.find_elements(By.CSS_SELECTOR, ".popup")
        return boxes[0] if boxes else None

    def a_reference_shows_its_popup_and_escape_closes_it(self):
        self.open("index.html")
        self.driver.find_element(By.LINK_TEXT, "Alpha").click()
        self.wait_loaded()
        page = self.driver.current_url
        link = self.driver.find_element(By.LINK_TEXT, "Gamma")
        link.click()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.popup_box() is not None)
        box = self.popup_box()
        self.expect(box.is_displayed(), "the popup is shown")
        self.expect("Gamma explains a term." in box.text, f"popup text {box.text!r}")
        self.expect(self.driver.current_url == page, "a reference stays on its page")
        # In place: just below the reference.
        self.expect(abs(box.rect["y"] - (link.rect["y"] + link.rect["height"])) < 30,
                    f"popup at {box.rect} for the link at {link.rect}")
        self.shoot("popup")
        webdriver.ActionChains(self.driver).send_keys(Keys.ESCAPE).perform()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.popup_box() is None)
        self.expect(self.driver.switch_to.active_element == link, "Escape gives the link back")
        # A click elsewhere closes it too; a jump inside it moves the page.
        link.click()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.popup_box() is not None)
        self.driver.find_element(By.TAG_NAME, "h1").click()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.popup_box() is None)
        link.click()
        WebDriverWait(self.driver, WAIT).until(lambda d: self.popup_box() is not None)
        self.popup_box().find_element(By.LINK_TEXT, "Beta").click()
        self.wait_loaded()
        self.expect(self.heading() == "Beta", f"jump in a popup: {self.heading()!r}")

    def visible_keywords(self):
        return [li.text for li in self.driver.find_elements(By.CSS_SELECTOR, "#keywords li")
                if li.is_displayed()]

    def the_index_filters_as_typed_and_opens_the_chosen_topic(self):
        self.open("index.html")
        self.driver.find_element(By.LINK_TEXT, "Index").click()
        self.wait_loaded()
        self.expect(self.visible_keywords() == sorted(TOPICS + ["Contents"], key=str.lower),
                    f"whole index {self.visible_keywords()}")
        field = self.driver.find_element(By.ID, "filter")
        self.expect(field.is_displayed(), "the filter field is shown")
        self.expect(self.driver.switch_to.active_element == field, "the filter has the keyboard")
        field.send_keys("ga")
        self.expect(self.visible_keywords() == ["Gamma"], f"'ga' leaves {self.visible_keywords()}")
        self.shoot("index-filtered")
        field.send_keys(Keys.ENTER)
        self.wait_loaded()
        self.expect(self.heading() == "Gamma", f"Enter opened {self.heading()!r}")

        self.open("keywords.html")
        field = self.driver.find_element(By.ID, "filter")
        field.send_keys("\u65e5\u672c")
        self.expect(self.visible_keywords() == [UNICODE], f"unicode filter {self.visible_keywords()}")
        field.clear()
        field.send_keys("a")
        field.send_keys(Keys.ARROW_DOWN)
        chosen = self.driver.find_element(By.CSS_SELECTOR, "#keywords li.chosen").text
        field.send_keys(Keys.ENTER)
        self.wait_loaded()
        self.expect(self.heading() == chosen, f"arrow then Enter: {chosen!r} -> {self.heading()!r}")

    def browse_buttons_walk_the_topics_in_order(self):
        self.open("index.html")
        seen = [self.heading()]
        while True:
            following = self.driver.find_elements(By.CSS_SELECTOR, "a[rel=next]")
            if not following or len(seen) > 10:
                break
            following[0].click()
            self.wait_loaded()
            seen.append(self.heading())
        self.expect(seen == ["Contents"] + TOPICS, f"browsed {seen}")
        self.driver.find_element(By.CSS_SELECTOR, "a[rel=prev]").click()
        self.wait_loaded()
        self.expect(self.heading() == TOPICS[-2], f"back one: {self.heading()!r}")
        self.open("index.html")
        self.expect(not self.driver.find_elements(By.CSS_SELECTOR, "a[rel=prev]"),
                    "the first topic has no previous one")

    def text_shows_as_written(self):
        self.open("index.html")
        self.driver.find_element(By.PARTIAL_LINK_TEXT, "<script>").click()
        self.wait_loaded()
        self.expect(self.heading() == HOSTILE, f"hostile heading {self.heading()!r}")
        body = self.driver.find_element(By.TAG_NAME, "main").text
        self.expect("<b>not bold</b> & <img src=x onerror=alert(1)> \"quoted\"" in body,
                    f"hostile text {body!r}")
        self.expect(not self.driver.find_elements(By.CSS_SELECTOR, "main b, main img"),
                    "no element made from topic text")
        try:
            self.driver.switch_to.alert
            self.failures.append("a script from topic text ran")
        except NoAlertPresentException:
            pass
        self.shoot("hostile")
        self.open("index.html")
        self.driver.find_element(By.PARTIAL_LINK_TEXT, "Unicode").click()
        self.wait_loaded()
        self.expect(self.heading() == UNICODE, f"unicode heading {self.heading()!r}")
        body = self.driver.find_element(By.TAG_NAME, "main").text
        want = "\u00dcn\u00efc\u00f6d\u00e9: \u65e5\u672c\u8a9e, leaf \U0001f33f, \u03b1\u03b2\u03b3, \u20ac."
        self.expect(want in body, f"unicode text {body!r}")
        # Each line takes its direction from its own first letter, as the editor shows it: the
        # full stop that ends the Hebrew line stands to the left of its first letter.
        first, stop = self.driver.execute_script("""
            const text = document.querySelector("main .text");
            const walker = document.createTreeWalker(text, NodeFilter.SHOW_TEXT);
            for (let node = walker.nextNode(); node; node = walker.nextNode()) {
                const at = node.data.indexOf("\u05e9");
                if (at < 0)
                    continue;
                const place = (i) => {
                    const range = document.createRange();
                    range.setStart(node, i);
                    range.setEnd(node, i + 1);
                    return range.getBoundingClientRect().left;
                };
                return [place(at), place(node.data.indexOf(".", at))];
            }
            return [null, null];""")
        self.expect(first is not None and stop < first,
                    f"the Hebrew line laid out right to left: first letter at {first}, "
                    f"its full stop at {stop}")
        self.shoot("unicode")

    def nothing_comes_from_elsewhere(self):
        for page in ["index.html", "keywords.html", "about.html"] + \
                sorted(p.name for p in self.folder.glob("CHECK*.html")):
            self.open(page)
            # Every address a page names (style sheet, script, links) lies in its folder.
            named = self.driver.execute_script(
                "return Array.from(document.querySelectorAll('[src], [href]'))"
                ".map(e => e.src || e.href)")
            outside = [u for u in named if not u.startswith(self.folder.as_uri() + "/")]
            self.expect(not outside, f"{page} names {outside}")
            styled = self.driver.execute_script(
                "return getComputedStyle(document.querySelector('header')).position")
            self.expect(styled == "sticky", f"{page}: the style sheet applies ({styled})")
        self.open("about.html")
        text = self.driver.find_element(By.TAG_NAME, "main").text
        self.expect("Browser Check Help" in text and "\u00a9 2026 The Testers" in text,
                    f"about page {text!r}")

    def the_printed_page_leaves_out_the_buttons(self):
        self.open("CHECK0002.html")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": "print"})
        nav = self.driver.find_element(By.CSS_SELECTOR, "nav.buttons")
        self.expect(not nav.is_displayed(), "print: no buttons")
        position = self.driver.execute_script(
            "return getComputedStyle(document.querySelector('header')).position")
        self.expect(position == "static", f"print: the title region scrolls ({position})")
        self.shoot("print")
        self.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"media": ""})

    def the_title_region_stays_at_the_top(self):
        self.open("index.html")
        self.driver.set_window_size(1000, 240)
        self.driver.execute_script("window.scrollTo(0, document.body.scrollHeight)")
        top = self.driver.execute_script(
            "return document.querySelector('header').getBoundingClientRect().top")
        self.expect(abs(top) < 1, f"the title region moved to {top}")
        self.driver.set_window_size(1000, 700)


def without_javascript(driver, folder, check):
    """Every link still leads to its topic, and the index lists every topic."""
    check.driver = driver
    check.open("index.html")
    driver.find_element(By.LINK_TEXT, "Alpha").click()
    check.wait_loaded()
    driver.find_element(By.LINK_TEXT, "Gamma").click()
    check.wait_loaded()
    check.expect(check.heading() == "Gamma", f"no script: the reference led to {check.heading()!r}")
    check.open("keywords.html")
    check.expect(not driver.find_element(By.ID, "filter").is_displayed(),
                 "no script: no filter field")
    check.expect(len(check.visible_keywords()) == len(TOPICS) + 1, "no script: the whole index")
    check.shoot("no-script-index")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--sample", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()
    for program in (CHROMIUM, CHROMEDRIVER):
        if not os.access(program, os.X_OK):
            skip(f"{program} is missing (Debian packages chromium and chromium-driver)")

    work = tempfile.mkdtemp(prefix="webhelp-browser-")
    try:
        made = subprocess.run([args.sample, os.path.join(work, "book")], capture_output=True,
                              text=True, timeout=60)
        if made.returncode != 0:
            print(made.stderr)
            return 1
        folder = Path(made.stdout.strip()).parent
        shutil.rmtree(args.shots, ignore_errors=True)
        try:
            driver = start_browser(os.path.join(work, "profile"))
        except WebDriverException as e:
            skip(f"Chromium did not start: {e.msg}")
        check = Check(driver, folder, args.shots)
        try:
            for step in (check.contents_lists_every_topic,
                         check.a_jump_opens_its_topic,
                         check.a_reference_shows_its_popup_and_escape_closes_it,
                         check.the_index_filters_as_typed_and_opens_the_chosen_topic,
                         check.browse_buttons_walk_the_topics_in_order,
                         check.text_shows_as_written,
                         check.nothing_comes_from_elsewhere,
                         check.the_printed_page_leaves_out_the_buttons,
                         check.the_title_region_stays_at_the_top):
                check.run(step.__name__, step)
            check.collect_console()
        finally:
            driver.quit()

        plain = start_browser(os.path.join(work, "profile-no-script"), javascript=False)
        try:
            check.run("without_javascript", lambda: without_javascript(plain, folder, check))
            check.collect_console()
        finally:
            plain.quit()

        for line in check.console:
            check.failures.append(f"console: {line}")
            print(f"FAILED: console: {line}")
        print(f"{len(check.failures)} failure(s); screenshots in {args.shots}")
        return 1 if check.failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
