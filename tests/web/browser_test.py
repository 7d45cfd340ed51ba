#!/usr/bin/python3
"""The keypad page of stackcalc --web in headless Chromium.

Starts the server, clicks and types as a user does, and checks what the page
shows; saves screenshots of the page (web_page.png, and web_page_phone.png at
a phone's size) into the directory given. Exits 77 (skipped) when Chromium,
its driver or Selenium is not installed.

    python3 tests/web/browser_test.py build/stackcalc build
"""

import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import urllib.request

STACKCALC, ARTIFACTS = sys.argv[1], sys.argv[2]

CHROMIUM = shutil.which("chromium")
DRIVER = shutil.which("chromedriver")
try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.common.exceptions import StaleElementReferenceException
    from selenium.webdriver.common.by import By
    from selenium.webdriver.common.keys import Keys
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    webdriver = None
if not (CHROMIUM and DRIVER and webdriver):
    print("skipped: the browser test needs chromium, chromium-driver and python3-selenium "
          "(apt-get install chromium chromium-driver python3-selenium)")
    sys.exit(77)

# Reference values: J_0(1) from mpmath.besselj(0, 1) at 30 digits,
# 0.765197686557966551449717526103; E_3.7(100) from mpmath.expint(mpf("3.7"),
# 100) at 40 digits, 3.588556586494817292365965473624547437004e-46; 2/3 exactly.
TWO_THIRDS_16 = "0.6666666666666667"
TWO_THIRDS_50 = "0." + "6" * 49 + "7"
J0_OF_1_16 = "0.7651976865579666"

# Chromium talks to nothing but this machine: its background services are
# off and every host name but 127.0.0.1 fails to resolve.
CHROMIUM_FLAGS = [
    "--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
    "--no-first-run", "--no-default-browser-check", "--disable-extensions",
    "--disable-background-networking", "--disable-component-update", "--disable-sync",
    "--disable-default-apps", "--disable-domain-reliability", "--disable-breakpad",
    "--metrics-recording-only", "--no-pings", "--safebrowsing-disable-auto-update",
    "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
]


def post_keys(address, keys):
    """Runs keys as another client of the same server."""
    base, token = address.split("/?token=")
    request = urllib.request.Request(base + "/api/keys", data=json.dumps({"keys": keys}).encode(), headers={
        "Content-Type": "application/json", "Origin": base, "X-StackCalc-Token": token})
    with urllib.request.urlopen(request, timeout=60) as reply:
        reply.read()


def start_server():
    server = subprocess.Popen([STACKCALC, "--web", "--no-browser"], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    line = server.stdout.readline()
    match = re.search(r"(http://127\.0\.0\.1:\d+/\?token=[0-9a-f]{32})", line)
    if not match:
        server.kill()
        sys.exit("stackcalc --web printed no address: %r %r" % (line, server.stderr.read()))
    return server, match.group(1)


def main():
    server, address = start_server()
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    for flag in CHROMIUM_FLAGS:
        options.add_argument(flag)
    options.add_argument("--window-size=1000,1000")
    driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)
    failures = []
    try:
        # The page draws the stack anew on each reply: an element found just
        # before may be gone.
        wait = WebDriverWait(driver, 20, poll_frequency=0.1, ignored_exceptions=[StaleElementReferenceException])

        def text(element_id):
            return driver.find_element(By.ID, element_id).text

        def shows(element_id, expected):
            try:
                wait.until(lambda d: text(element_id) == expected)
            except Exception:
                failures.append("#%s shows %r, not %r" % (element_id, text(element_id), expected))

        def viewport(width, height, phone):
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                "width": width, "height": height, "deviceScaleFactor": 1, "mobile": phone})

        def click(selector):
            driver.find_element(By.CSS_SELECTOR, selector).click()

        def digit(d):
            click('button[data-type="%s"]' % d)

        def key(name):
            click('button[data-key="%s"]' % name)

        driver.get(address)
        shows("level-x", "0")

        # 2 Enter 3 / by clicks
        digit("2")
        key("Enter")
        digit("3")
        key("Divide")
        shows("level-x", TWO_THIRDS_16)

        # 1e5 Enter by the keyboard; the entry shows while it is typed
        body = driver.find_element(By.TAG_NAME, "body")
        body.send_keys("1e5")
        shows("entry", "1e5\u258c")
        body.send_keys(Keys.ENTER)
        shows("level-x", "1.e5")
        shows("level-y", "1.e5")
        shows("level-z", TWO_THIRDS_16)

        # J_0(1) from the Bessel menu, with its help beside its name
        digit("0")
        key("Enter")
        digit("1")
        click('.tab[data-family="Bessel functions"]')
        item = driver.find_element(By.CSS_SELECTOR, '.item[data-method="BesselJ"]')
        if "Bessel" not in item.text:
            failures.append("the menu item says %r" % item.text)
        item.click()
        shows("level-x", J0_OF_1_16)

        # precision 50 from the field, then 2/3 at 50 digits
        field = driver.find_element(By.ID, "precision")
        field.clear()
        field.send_keys("50")
        click("#set-precision")
        wait.until(lambda d: d.find_element(By.ID, "precision-form").get_attribute("data-digits") == "50")
        digit("2")
        key("Enter")
        digit("3")
        key("Divide")
        shows("level-x", TWO_THIRDS_50)

        # one click copies the whole number
        driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": address.split("/?")[0], "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        click(".level-x .copy")
        copied = driver.execute_async_script(
            "const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('refused: ' + e));")
        if copied != TWO_THIRDS_50:
            failures.append("the copy button copied %r" % copied)

        # Backspace takes back the last key typed; Escape clears the entry
        body.send_keys("12")
        shows("entry", "12\u258c")
        body.send_keys(Keys.BACKSPACE)
        shows("entry", "1\u258c")
        body.send_keys(Keys.ESCAPE)
        shows("entry", "")
        shows("level-x", TWO_THIRDS_50)

        # a refusal shows its message beside the display
        for press in ("0", "Enter", "0", "Divide"):
            digit(press) if press == "0" else key(press)
        shows("messages", "cannot divide by zero!")

        viewport(480, 900, False)
        driver.save_screenshot(os.path.join(ARTIFACTS, "web_page.png"))

        # a reload shows the same stack
        driver.refresh()
        shows("level-x", "0")
        shows("level-z", TWO_THIRDS_50)

        # the three levels above t on request
        click("#more-levels")
        shows("level-5", "1.e5")  # pushed up by the two Enters since it was typed
        shows("level-7", "0")
        click("#more-levels")

        # a phone-sized window: nothing wider than the screen
        viewport(390, 844, True)
        shows("level-z", TWO_THIRDS_50)
        width = driver.execute_script("return [document.documentElement.scrollWidth, window.innerWidth]")
        if width[0] > width[1]:
            failures.append("at a phone's width the page is %d px wide in a %d px window" % tuple(width))
        driver.save_screenshot(os.path.join(ARTIFACTS, "web_page_phone.png"))

        # a call of over half a second says that it runs, with the seconds:
        # E_3.7(100) at 7000 digits takes about a second
        field = driver.find_element(By.ID, "precision")
        field.clear()
        field.send_keys("7000", Keys.ENTER)
        body = driver.find_element(By.TAG_NAME, "body")
        body.send_keys("3.7", Keys.ENTER, "100")
        click('.tab[data-family="integrals and hypergeometric series"]')
        click('.item[data-method="ExpInt"]')
        try:
            wait.until(lambda d: re.fullmatch(r"computing… \d+\.\d s", text("busy-text"))
                       and d.find_element(By.ID, "busy").is_displayed())
        except Exception:
            failures.append("a long call showed %r" % text("busy-text"))
        wait.until(lambda d: text("level-x").startswith("3.588556586494817292365965"))
        if driver.find_element(By.ID, "busy").is_displayed():
            failures.append("the running sign stays after the call")

        # a key pressed while another client's long call runs waits, and says
        # so: two of those calls, about two seconds
        other = threading.Thread(target=post_keys, args=(address, [
            "Type3", "TypeDecimalPoint", "Type7", "Enter", "Type1", "Type0", "Type0", "ExpInt"] * 2))
        other.start()
        time.sleep(0.3)
        key("Interchangexy")
        try:
            wait.until(lambda d: re.fullmatch(r"waiting for another call… \d+\.\d s", text("busy-text")))
        except Exception:
            failures.append("a key behind another call showed %r" % text("busy-text"))
        other.join()
        wait.until(lambda d: not d.find_element(By.ID, "busy").is_displayed())
    finally:
        driver.quit()
        server.terminate()
        try:
            status = server.wait(timeout=10)
        except subprocess.TimeoutExpired:
            server.kill()
            status = "no exit after SIGTERM"
        if status != 0:
            failures.append("stackcalc --web ended with status %s: %s" % (status, server.stderr.read()))
    for failure in failures:
        print("FAIL:", failure)
    print("screenshots in %s (web_page.png, web_page_phone.png)" % ARTIFACTS)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
