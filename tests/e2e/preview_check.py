"""Checks of a preview run, independent of the program's own code.

  preview_check.py tree FOLDER...       every folder and file under the folders, each file
                                        with its size, SHA-256 and last-write time (ns),
                                        each folder but the start directory with its
                                        last-write time
  preview_check.py logs PREVIEW REAL    the preview's log holds the real run's lines (dates
                                        and times masked), apart from its own first and
                                        last line, the name of its report and the real
                                        run's list of backup folders (a preview makes none)
"""
import hashlib
import os
import re
import sys

FIRST = "Előkészítés próbája: semmi sem változik"
LAST = "Próba volt: semmi sem változott."
TIME = re.compile(r"\d\d:\d\d(:\d\d)?")
DATE = re.compile(r"\d{4}\.\d\d\.\d\d")


def tree(folder):
    for top, dirs, files in os.walk(folder, followlinks=True):
        dirs.sort()
        # A folder's time changes when an entry is made or removed in it; the
        # start directory (RIREZODO) receives the preview's own log and report.
        start_dir = os.path.basename(top).upper() == "RIREZODO"
        print("D", top, "" if start_dir else os.stat(top).st_mtime_ns)
        for name in sorted(files):
            path = os.path.join(top, name)
            with open(path, "rb") as f:
                data = f.read()
            print("F", path, len(data), hashlib.sha256(data).hexdigest(), os.stat(path).st_mtime_ns)


def lines(path):
    data = open(path, "rb").read()
    return [TIME.sub("TIME", DATE.sub("DATE", raw.decode("cp1250"))) for raw in data.split(b"\r\n")]


def without_backups(log):
    """The lines without the summary's list of the backup folders made."""
    if "Mentések:" not in log:
        return log
    at = log.index("Mentések:")
    end = at + 1
    while end < len(log) and log[end].startswith("  "):
        end += 1
    return log[:at] + log[end:]


def logs(preview, real):
    p, r = lines(preview), without_backups(lines(real))
    problems = []
    # Both begin with the empty line before the first line.
    if len(p) < 3 or p[1] != FIRST or p[-1] != LAST:
        problems.append("the preview's own first or last line is missing")
    else:
        p = p[:1] + p[2:-1]
    p = [line.replace("RIREZODO_PROBA_CIMEK.CSV", "RIREZODO_CIMEK.CSV") for line in p]
    if p != r:
        import difflib
        problems.extend(difflib.unified_diff(r, p, "real run", "preview", lineterm=""))
    for line in problems[:60]:
        print(line)
    return 1 if problems else 0


def main():
    if sys.argv[1] == "tree":
        for folder in sys.argv[2:]:
            tree(folder)
        return 0
    if sys.argv[1] == "logs":
        return logs(sys.argv[2], sys.argv[3])
    raise SystemExit("unknown check " + sys.argv[1])


if __name__ == "__main__":
    sys.exit(main())
