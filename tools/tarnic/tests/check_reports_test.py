#!/usr/bin/env python3
"""A check of many scenes with a few failures: the summary stays short, the JUnit file parses
with a testcase per scene and the failures counted, and the JSON and HTML reports parse too, one
scene's name holding the characters that break unescaped markup.

Usage: check_reports_test.py TARNIC [SCENES [FAILURES]]   (default 1000 scenes, 3 failures)
"""
import html.parser
import json
import os
import subprocess
import sys
import tempfile
import xml.dom.minidom

MOST_SUMMARY_LINES = 10
STRANGE_NAME = 'a<b&"c\'d\x01e'


def scene(gain):
    return json.dumps({"width": 48, "height": 64, "widgets": [
        {"type": "Mp3EqSlider", "x": 4, "y": 4, "w": 40, "h": 56, "gain_db": gain}]})


def run(tarnic, args, cwd):
    return subprocess.run([tarnic, *args], cwd=cwd, capture_output=True, text=True,
                          errors="replace")


def fail(message):
    print("FAIL:", message)
    sys.exit(1)


def main():
    tarnic = os.path.abspath(sys.argv[1])
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
    failures = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    with tempfile.TemporaryDirectory() as work:
        names = [f"scene-{k:04d}" for k in range(count - 1)] + [STRANGE_NAME]
        for k, name in enumerate(names):
            with open(os.path.join(work, name + ".json"), "w") as out:
                out.write(scene(k % 13 - 6))
        files = [name + ".json" for name in names]
        written = run(tarnic, ["check", *files, "-g", "g", "--update", "-j4"], work)
        if written.returncode != 0:
            fail("the update run: " + written.stderr)
        # The last scenes change after their goldens were written, the strange one among them.
        for name in names[-failures:]:
            with open(os.path.join(work, name + ".json"), "w") as out:
                out.write(scene(9))
        checked = run(tarnic, ["check", *files, "-g", "g", "-j4", "--report-junit", "r.xml",
                               "--report-json", "r.json", "--report-html", "report"], work)
        if checked.returncode != 1:
            fail(f"status {checked.returncode}, expected 1: {checked.stdout}{checked.stderr}")
        lines = checked.stdout.splitlines()
        print(f"summary: {len(lines)} lines for {count} scenes, {failures} failures")
        if len(lines) > MOST_SUMMARY_LINES:
            fail("the summary is longer than %d lines:\n%s" % (MOST_SUMMARY_LINES, checked.stdout))
        document = xml.dom.minidom.parse(os.path.join(work, "r.xml"))
        cases = document.getElementsByTagName("testcase")
        failed = document.getElementsByTagName("failure")
        print(f"JUnit: {len(cases)} testcases, {len(failed)} failures")
        if len(cases) != count or len(failed) != failures:
            fail("expected %d testcases and %d failures" % (count, failures))
        shown = cases[-1].getAttribute("name")
        if shown != STRANGE_NAME.replace("\x01", "\\x01"):
            fail("the strange name reads back as %r" % shown)
        with open(os.path.join(work, "r.json")) as report:
            counts = json.load(report)["counts"]
        if counts != {"scenes": count, "passed": count - failures, "failed": failures,
                      "errors": 0}:
            fail("JSON counts %r" % counts)
        with open(os.path.join(work, "report", "index.html")) as page:
            text = page.read()
        html.parser.HTMLParser().feed(text)
        if text.count("<section") != failures or "<b&" in text:
            fail("the page does not show the failures escaped")
    print("PASS")


if __name__ == "__main__":
    main()
