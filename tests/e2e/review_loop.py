"""The administrator's correction loop, played by a script: the review
report corrected the way a person would in a spreadsheet, and the tables
read back with an independent reader.

  review_loop.py correct REPORT OUT EXPECTED     every row's parts corrected, saved as a
                                                 Hungarian Excel saves "CSV (pontosvesszővel
                                                 tagolt)": Windows-1250, ";", CR LF
  review_loop.py houses REPORT OUT EXPECTED      the report with house numbers a spreadsheet
                                                 would turn into dates or numbers ("5/2",
                                                 "1-3", "0012") written into its first rows, in
                                                 the report's own form (="...")
  review_loop.py tables DRIVES EXPECTED          every record of EXPECTED holds those parts
  review_loop.py rows REPORT                     the number of rows of a report
EXPECTED is a JSON list of [folder, table, record, name, type, house].
"""
import csv
import io
import json
import os
import re
import sys

import dbfread

COLUMNS = ["Közterület neve", "Jellege", "Házszám"]


def read_report(path):
    data = open(path, "rb").read()
    if data.startswith(b"\xef\xbb\xbf"):
        data = data[3:]
    rows = list(csv.reader(io.StringIO(data.decode("utf-8"), newline=""), delimiter=";"))
    unwrap = lambda c: c[2:-1].replace('""', '"') if c.startswith('="') and c.endswith('"') else c
    return rows[0], [[unwrap(c) for c in r] for r in rows[1:] if any(r)]


def corrected(row, col):
    """The parts a person would type for a listed row."""
    address = row[col["Eredeti cím"]]
    name, kind, house = (row[col[c]] for c in COLUMNS)
    reasons = row[col["Ok"]]
    if "üres cím" in reasons:
        return "Ismeretlen", "utca", "1"
    if not kind:
        # The name up to the first word with a digit, its last word the
        # type (or "utca"), the house number the word with the digit.
        words = address.replace(",", " ").split()
        at = next((i for i, w in enumerate(words) if any(ch.isdigit() for ch in w)), len(words))
        name_words = words[:at] or ["Névtelen"]
        kind = name_words.pop().lower() if len(name_words) > 1 else "utca"
        name = " ".join(name_words)
        house = words[at] if at < len(words) else ""
    if "levágva: név" in reasons or len(name) > 30:
        name = name[:25].rsplit(" ", 1)[0]
    if "levágva: házszám" in reasons or len(house) > 10:
        m = re.match(r"\d+(/[0-9A-Za-z]+)?", house)
        house = m.group(0) if m else house[:10]
    if not name:
        name = "Névtelen"
    return name[:30], kind[:20], house[:10]


def correct(report, out, expected):
    header, rows = read_report(report)
    col = {h: i for i, h in enumerate(header)}
    want = []
    lines = [";".join(header)]
    for row in rows:
        name, kind, house = corrected(row, col)
        row = list(row)
        row[col["Közterület neve"]], row[col["Jellege"]], row[col["Házszám"]] = name, kind, house
        # What Excel writes: plain texts, quoted only around ; " and line ends.
        lines.append(";".join('"%s"' % c.replace('"', '""') if re.search('[;"\r\n]', c) else c for c in row))
        want.append([row[col["Mappa"]], row[col["Tábla"]], int(row[col["Rekord"]]), name, kind, house])
    open(out, "wb").write(("\r\n".join(lines) + "\r\n").encode("cp1250"))
    json.dump(want, open(expected, "w"))


def report_cell(text):
    """A cell as the report writes it: ="..." around a text a spreadsheet
    would convert, quoted around a separator, a quote or a line end."""
    body = text
    if re.search("[0-9]", text) or text[:1] in ("=", "+", "-", "@"):
        body = '="%s"' % text.replace('"', '""')
    return '"%s"' % body.replace('"', '""') if re.search('[;,\t"\r\n]', text) else body


def houses(report, out, expected):
    """House numbers that spreadsheets turn into dates or numbers, and names
    they turn into a date or split at the comma, in the report's cell form."""
    header, rows = read_report(report)
    col = {h: i for i, h in enumerate(header)}
    values = [("Május 1.", "utca", "5/2"), ("Vörösmarty tér 7, 2", "tér", "1-3"), ("Fő", "utca", "0012"),
              ("Kossuth Lajos", "utca", "12/A"), ("Petőfi", "köz", "3")]
    if len(rows) < len(values):
        sys.exit("the report has %d rows, %d needed" % (len(rows), len(values)))
    want = []
    lines = [";".join(header)]
    for i, row in enumerate(rows):
        row = list(row)
        if i < len(values):
            row[col["Közterület neve"]], row[col["Jellege"]], row[col["Házszám"]] = values[i]
            want.append([row[col["Mappa"]], row[col["Tábla"]], int(row[col["Rekord"]])] + list(values[i]))
        check = col["Ellenőrző"]
        lines.append(";".join(c if j == check else report_cell(c) for j, c in enumerate(row)))
    open(out, "wb").write(("\ufeff" + "\r\n".join(lines) + "\r\n").encode("utf-8"))
    json.dump(want, open(expected, "w"))


def host(drives, path):
    """The host path of a Windows path under DRIVES, letter case of names
    as the host has them."""
    here = os.path.join(drives, path[0].lower() + ":")
    for part in path[3:].split("\\"):
        if not part:
            continue
        names = {n.upper(): n for n in os.listdir(here)}
        here = os.path.join(here, names.get(part.upper(), part))
    return here


def tables(drives, expected):
    problems = []
    cache = {}
    for folder, table, record, name, kind, house in json.load(open(expected)):
        key = (folder, table)
        if key not in cache:
            path = host(drives, folder + "\\" + table + ".DBF")
            cache[key] = list(dbfread.DBF(path, encoding="cp852", char_decode_errors="strict",
                                          ignore_missing_memofile=True, load=True).records)
        prefix = "S_" if table.upper() == "I_TVEVO" else "R_"
        r = cache[key][record - 1]
        got = [(r[prefix + f] or "").strip() for f in ("KTNEV", "KTJEL", "HAZSZ")]
        if got != [name, kind, house]:
            problems.append("%s %s %d: %r, expected %r" % (folder, table, record, got, [name, kind, house]))
    return problems


def main():
    what = sys.argv[1]
    if what == "correct":
        correct(*sys.argv[2:5])
    elif what == "houses":
        houses(*sys.argv[2:5])
    elif what == "tables":
        problems = tables(sys.argv[2], sys.argv[3])
        for p in problems:
            print(p)
        sys.exit(1 if problems else 0)
    elif what == "rows":
        print(len(read_report(sys.argv[2])[1]))
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
