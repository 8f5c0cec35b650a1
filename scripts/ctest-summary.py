#!/usr/bin/env python3
"""Reads the JUnit file of one CTest run and adds its figures to the totals.

    ctest-summary.py STAGE RESULT.xml TOTALS

Prints, for the stage: every skipped test with the reason its output gives,
and one line "STAGE: N passed, M failed, K skipped". TOTALS is a file of
three numbers (passed failed skipped) that the figures are added to; it is
created on first use. A missing or unreadable result file (CTest did not
run) or one without any test counts as one failure, so a broken stage is
never read as a quiet one.
"""
import re
import sys
import xml.etree.ElementTree as ET

# Where the output says why a test was skipped: GoogleTest prints the reason
# on the lines after "file:line: Skipped"; the shell tests print "SKIPPED: ".
GTEST_SKIP = re.compile(r"^\S*:\d+: Skipped\s*$")
SHELL_SKIP = re.compile(r"^SKIPPED:\s*(.*)$")


def skip_reason(output: str) -> str:
    lines = output.splitlines()
    for i, line in enumerate(lines):
        m = SHELL_SKIP.match(line.strip())
        if m:
            return m.group(1)
        if GTEST_SKIP.match(line.strip()):
            reason = []
            for follow in lines[i + 1:]:
                if follow.startswith("["):
                    break
                reason.append(follow.strip())
            return " ".join(r for r in reason if r) or "(no reason given)"
    return "(no reason given)"


def main() -> int:
    stage, result_path, totals_path = sys.argv[1:4]
    passed = failed = skipped = 0
    try:
        cases = ET.parse(result_path).getroot().iter("testcase")
        for case in cases:
            status = case.get("status", "")
            name = case.get("name", "?")
            if status == "run":
                passed += 1
            elif status in ("notrun", "disabled"):
                skipped += 1
                out = case.findtext("system-out") or ""
                print(f"  skipped: {name}: {skip_reason(out)}")
            else:
                failed += 1
                print(f"  failed: {name}")
    except (OSError, ET.ParseError) as error:
        print(f"  no test results ({error})")
        failed += 1
    if passed + failed + skipped == 0:
        print("  no test ran")
        failed += 1
    print(f"{stage}: {passed} passed, {failed} failed, {skipped} skipped")
    try:
        with open(totals_path) as f:
            before = [int(x) for x in f.read().split()]
    except OSError:
        before = [0, 0, 0]
    with open(totals_path, "w") as f:
        f.write(f"{before[0] + passed} {before[1] + failed} {before[2] + skipped}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
