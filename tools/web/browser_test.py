#!/usr/bin/python3
"""Plays the web build's page in Debian's headless chromium, driven by chromedriver.

Each test opens a fresh browser profile (software WebGL 2, no network but the local server)
against the page's URL. The tests: the page reaches the game's first frame with no error in
the console; the tap-to-start screen looks like the desktop's screenshot of the same frame; a
tap starts the stage and a touch drag steers the character the drag's way, a second finger's
drag does not; the bot wins its
stages with the desktop's lines; a reload keeps the reached stage and the first launch's
values. Ends with "N passed, N failed".
"""
import argparse
import functools
import http.server
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import zlib

from selenium import webdriver
from selenium.webdriver.common.by import By
from selenium.webdriver.chrome.service import Service

PHONE = {"width": 390, "height": 844, "pixelRatio": 2}
# The bot's runs draw every frame in software: a small page keeps them quick.
SMALL = {"width": 180, "height": 320, "pixelRatio": 1}


def browser(phone=PHONE, language=None):
    options = webdriver.ChromeOptions()
    options.binary_location = os.environ.get("WALLFALL_CHROMIUM", "/usr/bin/chromium")
    for arg in ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--disable-quic", "--disable-gpu-driver-bug-workarounds",
                "--user-data-dir=" + tempfile.mkdtemp(prefix="wallfall-browser-")]:
        options.add_argument(arg)
    if language:
        options.add_argument("--lang=" + language)
        options.add_experimental_option("prefs", {"intl.accept_languages": language})
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")  # chromium refuses to run as root with its sandbox
    options.add_experimental_option("mobileEmulation", {"deviceMetrics": {**phone, "touch": True}})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(os.environ.get("WALLFALL_CHROMEDRIVER", "/usr/bin/chromedriver")),
                              options=options)
    driver.set_script_timeout(30)
    return driver


def wait_for(driver, script, timeout, what):
    end = time.time() + timeout
    while time.time() < end:
        value = driver.execute_script(script)
        if value:
            return value
        time.sleep(0.2)
    raise AssertionError(f"{what}: not within {timeout} s")


def console_errors(logs):
    return [e["message"] for e in logs if e["level"] == "SEVERE"]


def state(driver):
    return driver.execute_script("return window.wallfallState()")


def touch(driver, kind, x, y, finger=0):
    points = [] if kind == "touchEnd" else [{"x": x, "y": y, "id": finger}]
    driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})


def drag(driver, x0, y0, x1, y1, steps=12, hold=0.05):
    touch(driver, "touchStart", x0, y0)
    for i in range(1, steps + 1):
        time.sleep(hold)
        touch(driver, "touchMove", x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps)
    time.sleep(0.3)
    touch(driver, "touchEnd", x1, y1)


def read_png(data):
    """Pixels of an 8-bit RGB or RGBA PNG as (width, height, rows of (r, g, b))."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert depth == 8 and colour in (2, 6) and interlace == 0, "an unusual PNG"
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        line = raw[y * (stride + 1):(y + 1) * (stride + 1)]
        kind, row = line[0], bytearray(line[1:])
        for i in range(stride):
            a = row[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(row[x * channels:x * channels + 3]) for x in range(width)])
        previous = row
    return width, height, rows


def picture_box(png):
    """The part of a screenshot inside its black bars: (left, top, right, bottom)."""
    width, height, rows = png
    lit = lambda p: sum(p) > 24
    top = next(y for y in range(height) if any(lit(p) for p in rows[y][::4]))
    bottom = next(y for y in range(height - 1, -1, -1) if any(lit(p) for p in rows[y][::4])) + 1
    left = next(x for x in range(width) if any(lit(rows[y][x]) for y in range(top, bottom, 4)))
    right = next(x for x in range(width - 1, -1, -1) if any(lit(rows[y][x]) for y in range(top, bottom, 4))) + 1
    return left, top, right, bottom


def blocks(png, columns=6, lines=10):
    """The mean colour of each cell of a columns x lines grid over the picture (bars left out)."""
    _, _, rows = png
    left, top, right, bottom = picture_box(png)
    width, height = right - left, bottom - top
    cells = []
    for j in range(lines):
        for i in range(columns):
            total, count = [0, 0, 0], 0
            for y in range(top + j * height // lines, top + (j + 1) * height // lines, 3):
                for x in range(left + i * width // columns, left + (i + 1) * width // columns, 3):
                    for k in range(3):
                        total[k] += rows[y][x][k]
                    count += 1
            cells.append([t / max(1, count) for t in total])
    return cells


class Suite:
    def __init__(self, args):
        self.args = args
        self.url = args.url.rstrip("/") + "/"
        self.passed = self.failed = 0
        self.first_frame_ms = []

    def run(self, name, test):
        print(f"[ RUN      ] web.{name}", flush=True)
        started = time.time()
        try:
            test()
        except Exception:  # a failed assertion or a browser that went away
            self.failed += 1
            traceback.print_exc()
            print(f"[  FAILED  ] web.{name} ({time.time() - started:.1f} s)", flush=True)
        else:
            self.passed += 1
            print(f"[       OK ] web.{name} ({time.time() - started:.1f} s)", flush=True)

    def open_game(self, driver, query=""):
        driver.get(self.url + query)
        wait_for(driver, "return document.body.dataset.state", 120, "the game's first frame")
        ms = driver.execute_script("return window.wallfallFirstFrameMs")
        self.first_frame_ms.append(ms)
        return ms

    def test_loads_without_errors(self):
        driver = browser()
        try:
            ms = self.open_game(driver)
            time.sleep(2)
            print(f"navigation to first frame: {ms:.0f} ms")
            errors = console_errors(driver.get_log("browser"))
            assert not errors, f"errors in the console: {errors}"
            if self.args.shots:
                driver.save_screenshot(os.path.join(self.args.shots, "web-start.png"))
        finally:
            driver.quit()

    def test_safe_area_from_css_insets(self):
        driver = browser()
        try:
            insets = {"top": 47, "bottom": 34, "left": 0, "right": 0}
            try:
                driver.execute_cdp_cmd("Emulation.setSafeAreaInsetsOverride", {"insets": insets})
            except Exception as e:  # an older browser without the override
                print(f"the browser cannot emulate safe-area insets: skipped ({str(e).splitlines()[0]})")
                return
            self.open_game(driver)
            game = state(driver)
        finally:
            driver.quit()
        ratio = PHONE["pixelRatio"]
        width, height = PHONE["width"] * ratio, PHONE["height"] * ratio
        expected = [0, insets["bottom"] * ratio, width, height - (insets["top"] + insets["bottom"]) * ratio]
        print(f"screen {game['screen']}, safe area {game['safeArea']}")
        assert game["screen"] == [width, height], game
        assert [round(v) for v in game["safeArea"]] == expected, f"{game['safeArea']} is not {expected}"

    def test_language_follows_the_browser(self):
        for language, code in (("ko-KR", "ko"), ("ja", "ja"), ("en-US", "en")):
            driver = browser(SMALL, language)
            try:
                self.open_game(driver)
                game = state(driver)
                if self.args.shots and code == "ko":
                    driver.save_screenshot(os.path.join(self.args.shots, "web-korean.png"))
                errors = console_errors(driver.get_log("browser"))
            finally:
                driver.quit()
            print(f"browser language {language}: the game's language {game['language']}")
            assert game["language"] == code, game
            assert not errors, f"errors in the console: {errors}"

    def test_start_screen_matches_desktop(self):
        if not self.args.native_screenshot:
            print("no desktop screenshot given: skipped")
            return
        driver = browser()
        try:
            self.open_game(driver)
            time.sleep(2)
            page = read_png(driver.get_screenshot_as_png())
        finally:
            driver.quit()
        with open(self.args.native_screenshot, "rb") as f:
            native = read_png(f.read())
        a, b = blocks(page), blocks(native)
        difference = sum(abs(x - y) for p, q in zip(a, b) for x, y in zip(p, q)) / (3 * len(a))
        print(f"mean difference of the grid's colours: {difference:.1f} of 255")
        assert difference < 25, f"the page's start screen differs from the desktop's by {difference:.1f}"

    def touch_stage(self, driver):
        """Taps the stage into play, then drags: a second finger, one right, one left. The
        character's moves, or None when a saw ended the stage before they were all measured."""
        self.open_game(driver)
        time.sleep(1)
        assert state(driver)["gameState"] == 0, "not on the start screen"
        cx, cy = SMALL["width"] / 2, SMALL["height"] / 2
        touch(driver, "touchStart", cx, cy)
        time.sleep(0.1)
        touch(driver, "touchEnd", cx, cy)
        wait_for(driver, "return window.wallfallState().gameState == 2", 20, "the stage after a tap")
        time.sleep(0.3)
        playing = lambda: state(driver)["gameState"] == 2
        moves = {}
        # A second finger dragging while the first holds still steers nothing.
        points = lambda *p: [{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(p)]
        before = state(driver)["player"][0]
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": points((cx, cy))})
        time.sleep(0.1)
        for i in range(4):
            driver.execute_cdp_cmd("Input.dispatchTouchEvent", {
                "type": "touchStart" if i == 0 else "touchMove",
                "touchPoints": points((cx, cy), (cx + 10 * i, cy + 50))})
            time.sleep(0.05)
        time.sleep(0.3)
        moves["second"] = state(driver)["player"][0] - before
        driver.execute_cdp_cmd("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})
        time.sleep(0.2)
        for way, dx in (("left", -12), ("right", 12)):
            if not playing():
                return None
            before = state(driver)["player"][0]
            drag(driver, cx, cy, cx + dx, cy, steps=3)
            moves[way] = state(driver)["player"][0] - before
        return moves if playing() else None

    def test_touch_tap_and_drag(self):
        # A small page draws its frames quickly, so that the touches reach the fall's first seconds.
        driver = browser(SMALL)
        try:
            # The fall goes on in real time: a saw may end the stage first, and then it is played again.
            for attempt in range(3):
                moves = self.touch_stage(driver)
                if moves:
                    break
                print("a saw ended the stage during the drags: again")
            assert moves, "the stage ended before the drags three times"
            print(f"character moved {moves['right']:+.2f} on a drag right, {moves['left']:+.2f} on a drag left, "
                  f"{moves['second']:+.2f} on a second finger's drag right")
            assert moves["right"] > 0.5 and moves["left"] < -0.5, f"the character did not follow the drags: {moves}"
            assert abs(moves["second"]) < 0.25, f"a second finger moved the character by {moves['second']:+.2f}"
            errors = console_errors(driver.get_log("browser"))
            assert not errors, f"errors in the console: {errors}"
        finally:
            driver.quit()

    def test_bot_wins_with_desktop_lines(self):
        driver = browser(SMALL)
        try:
            self.open_game(driver, f"?autoplay&stages={self.args.stages}&seed={self.args.seed}")
            wait_for(driver, "return document.body.dataset.state == 'finished'", 600, "the bot's stages")
            lines = driver.execute_script("return document.getElementById('wallfall-log').textContent").splitlines()
            console = [e["message"] for e in driver.get_log("browser")]
            if self.args.shots:
                driver.save_screenshot(os.path.join(self.args.shots, "web-autoplay.png"))
        finally:
            driver.quit()
        print("\n".join(lines))
        wins = [l for l in lines if l.startswith("stage ") and " WIN " in l]
        assert len(wins) == self.args.stages, f"the bot won {len(wins)} of {self.args.stages} stages"
        assert lines[-1] == f"autoplay: {self.args.stages} won, 0 lost", lines
        for line in lines:
            assert any(line in m for m in console), f"not in the console: {line}"
        if self.args.native_lines:
            with open(self.args.native_lines) as f:
                native = [l.rstrip("\n") for l in f if l.startswith(("stage ", "autoplay: "))]
            assert lines == native, f"the desktop's lines differ:\n" + "\n".join(native)

    def test_reload_keeps_progress(self):
        driver = browser(SMALL)
        try:
            # The reached stage is written as the next stage is set up: after the first of two.
            self.open_game(driver, f"?autoplay&progress&stages=2&seed={self.args.seed}")
            wait_for(driver, "return document.body.dataset.state == 'finished'", 300, "the bot's stage")
            # What the page writes back after the stage, written now and waited for.
            error = driver.execute_async_script(
                "const done = arguments[0]; Module.FS.syncfs(false, (e) => done(e ? String(e) : ''))")
            assert not error, f"the storage was not written: {error}"
            before = state(driver)["stored"]
            assert before.get("iReachedStage", 0) >= 1 and before.get("biFirstGame") == 1, before
            self.open_game(driver)
            after = state(driver)
            print(f"stored before the reload {json.dumps(before)}, after {json.dumps(after['stored'])}")
            assert after["reachedStage"] == before["iReachedStage"], after
            assert after["stored"] == before, "the stored progress changed across the reload"
            errors = console_errors(driver.get_log("browser"))
            assert not errors, f"errors in the console: {errors}"
        finally:
            driver.quit()

    def test_editor_stages_in_the_page(self):
        driver = browser(SMALL)
        try:
            self.open_game(driver)
            shipped = driver.execute_script("return window.wallfallStagePair()")
            driver.execute_script("window.wallfallUiAction('BtnPlay')")
            wait_for(driver, "return window.wallfallState().editor", 20, "the editor")
            driver.get_log("browser")
            driver.execute_script("window.wallfallUiAction('BtnCheck')")
            check = None
            end = time.time() + 120
            while time.time() < end and not check:
                check = next((e["message"] for e in driver.get_log("browser") if "editor: " in e["message"]), None)
                time.sleep(0.5)
            assert check and "not available" not in check, f"CHECK gave no answer: {check}"
            print("CHECK: " + check.split("editor: ", 1)[1].rstrip('"'))
            driver.execute_script("window.wallfallUiAction('BtnCreateObstacle', '0')")
            wait_for(driver, f"return window.wallfallStagePair()[0] != {json.dumps(shipped[0])}", 20, "a saved edit")
            edited = driver.execute_script("return window.wallfallStagePair()")
            refusals = {
                "a broken obstacle file": driver.execute_script("return window.wallfallImportStages('[[{', arguments[0])",
                                                                edited[1]),
                "a pair that disagrees": driver.execute_script("return window.wallfallImportStages(arguments[0], '[]')",
                                                               edited[0]),
            }
            for what, reason in refusals.items():
                print(f"import of {what} refused: {reason}")
                assert reason, f"the import of {what} was accepted"
            # The page's own control: a broken pair chosen from disk is refused with the reason.
            chosen = tempfile.mkdtemp(prefix="wallfall-import-")
            paths = []
            for name, text in (("ItemData.json", "[[{"), ("levelinfo.json", edited[1])):
                paths.append(os.path.join(chosen, name))
                with open(paths[-1], "w") as f:
                    f.write(text)
            driver.find_element(By.ID, "wallfall-import-files").send_keys("\n".join(paths))
            shown = wait_for(driver, "return document.getElementById('wallfall-stages-status').textContent", 10,
                             "the import's answer on the page")
            shutil.rmtree(chosen)
            print(f"the page says: {shown}")
            assert shown.startswith("import refused: ItemData.json"), shown
            driver.get_log("browser")  # the refused files' error lines
            error = driver.execute_async_script(
                "const done = arguments[0]; window.wallfallSync(); setTimeout(() => "
                "Module.FS.syncfs(false, (e) => done(e ? String(e) : '')), 300)")
            assert not error, error
            self.open_game(driver)
            kept = driver.execute_script("return window.wallfallStagePair()")
            assert kept == edited, "the edited stages were not kept across the reload"
            # An accepted pair from disk (the shipped one) replaces them, and the page starts again.
            chosen = tempfile.mkdtemp(prefix="wallfall-import-")
            paths = []
            for name, text in zip(("ItemData.json", "levelinfo.json"), shipped):
                paths.append(os.path.join(chosen, name))
                with open(paths[-1], "w") as f:
                    f.write(text)
            driver.execute_script("document.body.dataset.state = ''")
            driver.find_element(By.ID, "wallfall-import-files").send_keys("\n".join(paths))
            wait_for(driver, "return document.body.dataset.state", 60, "the page started again on the imported pair")
            shutil.rmtree(chosen)
            imported = driver.execute_script("return window.wallfallStagePair()")
            assert imported == shipped, "the imported pair is not the page's stages"
            errors = console_errors(driver.get_log("browser"))
            assert not errors, f"errors in the console: {errors}"
        finally:
            driver.quit()
        if self.args.native and self.args.data:
            # The exported pair in a copy of the data folder, played by the desktop build.
            folder = tempfile.mkdtemp(prefix="wallfall-export-")
            shutil.copytree(self.args.data, os.path.join(folder, "data"))
            for name, text in zip(("ItemData.json", "levelinfo.json"), edited):
                with open(os.path.join(folder, "data", "Resources", name), "w") as f:
                    f.write(text)
            run = subprocess.run([self.args.native, "--headless", "--frames", "10", "--data-dir",
                                  os.path.join(folder, "data"), "--user-dir", os.path.join(folder, "user")],
                                 capture_output=True, text=True, timeout=120)
            shutil.rmtree(folder)
            assert run.returncode == 0, f"the desktop build did not load the exported pair:\n{run.stderr[-2000:]}"
            print("the desktop build loads the exported pair")

    def test_reporting_posts_after_consent(self):
        if not self.args.page_folder:
            print("no page folder given: skipped")
            return
        posts, origins = [], []

        class Collector(http.server.BaseHTTPRequestHandler):
            def cors(self):
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Access-Control-Allow-Headers", "Content-Type")
                self.send_header("Access-Control-Allow-Methods", "POST")

            def do_OPTIONS(self):
                self.send_response(204)
                self.cors()
                self.end_headers()

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                posts.append((self.headers.get("Content-Type"), json.loads(body)))
                origins.append(self.headers.get("Origin"))
                self.send_response(200)
                self.cors()
                self.end_headers()

            def log_message(self, *args):
                pass

        # A copy of the page whose configuration names the collector, served beside it.
        folder = tempfile.mkdtemp(prefix="wallfall-page-")
        page = os.path.join(folder, "page")
        shutil.copytree(self.args.page_folder, page)
        collector = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Collector)
        url = f"http://127.0.0.1:{collector.server_address[1]}/events"
        with open(os.path.join(page, "index.html")) as f:
            html = f.read()
        assert "collectorUrl: ''" in html, "the page has no collectorUrl to configure"
        with open(os.path.join(page, "index.html"), "w") as f:
            f.write(html.replace("collectorUrl: ''", f"collectorUrl: '{url}'"))
        sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
        import serve
        server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(serve.Handler, directory=page))
        server.quiet = True
        for s in (collector, server):
            threading.Thread(target=s.serve_forever, daemon=True).start()
        driver = browser(SMALL)
        try:
            driver.get(f"http://127.0.0.1:{server.server_address[1]}/")
            wait_for(driver, "return document.body.dataset.state", 120, "the game's first frame")
            time.sleep(3)
            assert not posts, f"events were posted before the player's consent: {posts}"
            driver.execute_script("window.wallfallUiAction('BtnAgeOver')")
            end = time.time() + 30
            while time.time() < end and not posts:
                time.sleep(0.3)
            assert posts, "no events reached the collector after the consent"
            kind, batch = posts[0]
            events = [f"{e.get('service')} {e.get('kind')}" for e in batch["events"]]
            print(f"the collector took {len(batch['events'])} events ({', '.join(events)}) as {kind}")
            assert kind == "application/json" and batch["events"] and "sent" in batch and "dropped" in batch
            errors = console_errors(driver.get_log("browser"))
            assert not errors, f"errors in the console: {errors}"
        finally:
            driver.quit()
            for s in (collector, server):
                s.shutdown()
            shutil.rmtree(folder)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("url", help="the page, e.g. http://127.0.0.1:8080/")
    parser.add_argument("--native-lines", help="the desktop bot's output for the same stages and seed")
    parser.add_argument("--native-screenshot", help="the desktop's PNG of the start screen at 780x1688")
    parser.add_argument("--native", help="the desktop build's program, which loads the editor's exported pair")
    parser.add_argument("--data", help="the data folder that the exported pair is put into for it")
    parser.add_argument("--page-folder", help="the page's folder (build-web/app), copied for the reporting test")
    parser.add_argument("--stages", type=int, default=2)
    parser.add_argument("--seed", type=int, default=7)
    parser.add_argument("--shots", help="a folder for the page's screenshots")
    parser.add_argument("--only", help="run only the tests whose names hold this text")
    args = parser.parse_args()
    suite = Suite(args)
    for name in sorted(n for n in dir(suite) if n.startswith("test_")):
        if args.only and args.only not in name:
            continue
        suite.run(name[5:], getattr(suite, name))
    if suite.first_frame_ms:
        print(f"navigation to first frame: {min(suite.first_frame_ms):.0f} to {max(suite.first_frame_ms):.0f} ms")
    print(f"{suite.passed} passed, {suite.failed} failed")
    return 0 if suite.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
