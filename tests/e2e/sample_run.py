#!/usr/bin/python3
"""What a run on the sample installation must leave behind, worked out from
the installation as it was before the run (an untouched copy) and checked
with an independent table reader (dbfread).

  sample_run.py answer  BEFORE LOG            the key to press at a question
  sample_run.py log     BEFORE LOG            compare the progress log
  sample_run.py stdout  BEFORE OUT [CODEPAGE] compare a run's standard output: UTF-8
                                             with LF line ends, or in CODEPAGE (a
                                             Python codec name) with CR LF, as on Windows
  sample_run.py tables  BEFORE AFTER          compare the tables
  sample_run.py report  BEFORE REPORT         compare the address review report
  sample_run.py order   DRIVES               directory order, as JSON

With SAMPLE_SORTED set, entries are listed sorted by name (as under Wine);
with SAMPLE_ORDER naming a file written by "order" before the run, in the
order the program met them.

BEFORE and AFTER are folders of drive folders ("c:", "d:"). The answers to
the marking question follow ANSWERS: per data folder, in the order the
folder comes up (with SAMPLE_MARK set, that answer everywhere); the
empty-invoice-table question is answered "I".
"""
import csv
import io
import json
import os
import re
import sys

import dbfread

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from kozterulet_words import ENTRIES  # noqa: E402

CONTROL = "TQEXE"
START = "C:\\RIREZODO"
LOG_NAME = "VevOdedivozeRuvaviriro.LOG"
# Marking answers per folder: the first time and every later time.
ANSWERS = {"C:\\ORTEX\\CEG1": ["I", "I"], "D:\\ADAT\\CEG2": ["I", "N"], "C:\\ORTEX\\CEG3": ["I"]}
if os.environ.get("SAMPLE_MARK"):  # one answer given beforehand for every folder
    ANSWERS = {folder: [os.environ["SAMPLE_MARK"]] for folder in ANSWERS}
DATE = re.compile(r"\d{4}\.\d\d\.\d\d")
TIME = re.compile(r"\d\d:\d\d:\d\d")
# A backup folder's time stamp, as the summary names the folders made.
STAMP = re.compile(r"(RIREZODO\.BAK\\)\d{8}-\d{6}(-\d+)?$")


def mask(line):
    """A line with its date, time and backup stamp masked."""
    return STAMP.sub(r"\1STAMP", TIME.sub("TIME", DATE.sub("DATE", line)))


# ---- drives as folders ------------------------------------------------------

def host(drives, path):
    """The host path of a program path, names matched without letter case."""
    cur = os.path.join(drives, path[0].lower() + ":")
    for part in [p for p in path[3:].split("\\") if p]:
        names = {n.upper(): n for n in os.listdir(cur)}
        cur = os.path.join(cur, names.get(part.upper(), part))
    return cur


# Directory order as the installation had it before the run (a copy of a
# folder need not list its entries in the same order): folder -> names.
ORDER = {}


def record_order(drives):
    """Drive roots and the sample's folders (a drive may hold much else)."""
    order = {}
    for drive in os.listdir(drives):
        root = os.path.join(drives, drive)
        if len(drive) != 2 or drive[1] != ":" or not os.path.isdir(root):
            continue
        order[drive] = os.listdir(root)
        for name in ("TQEXE", "ORTEX", "RIREZODO", "ADAT"):
            for top, _, _ in os.walk(os.path.join(root, name)):
                order[os.path.relpath(top, drives)] = os.listdir(top)
    return order


def listing(drives, folder, prefix, suffix=""):
    """Entries of a folder whose names begin and end so, in directory order."""
    try:
        names = os.listdir(host(drives, folder))
    except OSError:
        return []
    known = ORDER.get(os.path.relpath(host(drives, folder), drives))
    if os.environ.get("SAMPLE_SORTED"):  # Wine lists a folder sorted by name
        names = sorted(names)
    elif known is not None and sorted(known) == sorted(names):
        names = known
    return [n for n in names if not n.startswith(".")
            and n.upper().startswith(prefix) and n.upper().endswith(suffix)]


def table(path, **kw):
    return dbfread.DBF(path, encoding="cp852", char_decode_errors="strict", **kw)


# ---- batch files ------------------------------------------------------------

def batch_paths(text):
    """The data-folder values a batch text sets, in order."""
    text = text[:-1] if text.endswith("\x1a") else text
    text = "".join(c.upper() if "a" <= c <= "z" else c for c in text)
    if "SET CLP_PATH=" not in text:
        return None
    paths = []
    while True:
        at = text.find("CLP_PATH=")
        if at < 0:
            return paths
        start = at + 9
        end = text.find("\r", start)
        value = text[start:] if end < 0 else text[start:end]
        if value.endswith("\\"):
            value = value[:-1]
        if not value.startswith("%") and not any(p.startswith(value) for p in paths) \
                and (value or not paths):
            paths.append(value)
        text = text[start + len(value) + 2:]


def complete(path, drive):
    if path[1:2] == ":":
        return path
    return drive + ":" + path if path.startswith("\\") else drive + ":\\" + path


# ---- the run as the log must tell it ----------------------------------------

class Run:
    def __init__(self, before):
        self.before = before
        self.lines = []
        self.extended = set()  # (folder, table) extended already in this run
        self.seen = {}         # folder -> times its marking question came up
        # What the summary at the end counts, and the review report's rows.
        self.drive_count = 0
        self.batch_count = 0
        self.prepared = []     # each folder once, as first prepared
        self.left = []         # (folder, reason), every time
        self.indexes = 0
        self.marked = {}       # folder -> the most customers one visit found
        self.refreshed = 0
        self.rows = []
        self.answers = ["A vezérlő könyvtár neve: " + CONTROL]
        self.backups = []      # folders backed up, in order

    def say(self, line):
        self.lines.append(line)

    def answer(self, folder):
        n = self.seen.get(folder, 0)
        self.seen[folder] = n + 1
        given = ANSWERS[folder]
        return given[min(n, len(given) - 1)]

    def drives(self):
        letters = [chr(c) for c in range(ord("C"), ord("Z") + 1)
                   if os.path.isdir(os.path.join(self.before, chr(c).lower() + ":"))]
        candidates = []
        for d in letters:
            root = host(self.before, d + ":\\")
            count = sum(1 for n in os.listdir(root)
                        if not n.startswith(".") and os.path.isfile(os.path.join(root, n)))
            if count:
                self.say("'%s'-on %d elemet látok!" % (d, count))
                candidates.append(d)
        result = ""
        for d in candidates:
            self.say('Directory( "%s:\\%s\\*.BAT","D" ) parancs BATCH-eket keres' % (d, CONTROL))
            count = len(listing(self.before, d + ":\\" + CONTROL, "", ".BAT"))
            if count:
                result += d
            self.say("'%s:\\%s\\*.BAT' Ennyi parancsot találtam=%d / '%s'" % (d, CONTROL, count, result))
        return result

    def customers_marked(self, folder):
        invoices = table(host(self.before, folder + "\\I_SZAMF.DBF"))
        codes = {seek_code(r["S_VEVOS"]) for r in invoices}
        customers = table(host(self.before, folder + "\\I_TVEVO.DBF"))
        return sum(1 for r in customers if seek_code(r["S_VEVOS"]) in codes)

    def extend(self, folder, name, prefix):
        if (folder, name) in self.extended:
            return
        self.extended.add((folder, name))
        self.say("%s.DBF struktúra bővítése 8 darab mezővel ..." % name)
        self.say("Struktúra bővítés kész!")
        for ntx in listing(self.before, folder, name, ".NTX"):
            key = read_key(host(self.before, folder + "\\" + ntx))
            self.say("%s.DBF -> %s újra építése (%s)" % (name, ntx, key))
            self.indexes += 1
        self.rows += review_rows(self.before, folder, name, prefix)

    def folder(self, path):
        self.say("A '%s' könyvtárat kezelem" % path)
        self.say("NewDrive='%s'  NewPATH='%s'" % (path[0], path[2:]))
        self.say('aAktDir:=Directory( "%s\\i_szamf*.*","D" )' % path)
        entries = listing(self.before, path, "I_SZAMF")
        if not entries:
            self.say("'%s\\I_SZAMF*.*'-ban nincs! (Nem lehet számlázás)" % path)
            self.left.append((path, "nincs I_SZAMF (nem lehet számlázás)"))
            return False
        for n in entries:
            size = os.path.getsize(host(self.before, path + "\\" + n))
            self.say("%s DATE %d" % ((n + " " * 10)[:15], size))
        self.say("***** %s most itt állok!" % path)
        # An empty invoice table brings a question, answered "I": the folder goes on.
        invoices = table(host(self.before, path + "\\I_SZAMF.DBF"), load=True)
        if not invoices.records and not invoices.deleted:
            self.answers.append("%s mappában fog majd számlázni? (I/N) I" % path)
        self.say("A '%s' mappa NAV-os előkészítése ..." % path)
        if path.upper() not in [b.upper() for b in self.backups]:
            self.backups.append(path)
        self.extend(path, "I_TVEVO", "S_")
        if listing(self.before, path, "I_PARTN.DBF"):
            self.extend(path, "I_PARTN", "R_")
        given = self.answer(path)
        self.answers.append("%s: Számlázási érintettség ellenőrzése ... Mehet? (I/N) %s" % (path, given))
        count = self.customers_marked(path) if given == "I" else 0
        self.say("%d darab vevő számlával érintettségét találtam!" % count)
        self.marked[path.upper()] = max(count, self.marked.get(path.upper(), 0))
        if path.upper() not in [f.upper() for f in self.prepared]:
            self.prepared.append(path)
        return True

    def batch(self, drive, name):
        directory = drive + ":\\" + CONTROL
        self.say("%s\\%s parancsfájl kezelése" % (directory, name))
        with open(host(self.before, directory + "\\" + name), "rb") as f:
            paths = batch_paths(f.read().decode("cp852"))
        if not paths:
            return
        completion = drive
        for i, raw in enumerate(paths):
            p = complete(raw, completion)
            completion = p[0]
            if not self.folder(p):
                for later in paths[i + 1:]:
                    later = complete(later, completion)
                    completion = later[0]
                    self.left.append((later, "kimaradt: a parancsfájl egy korábbi mappájánál megállt"))
                return

    def whole(self):
        self.say("")
        self.say("Ortex számlázás NAV-os előkészítése * DATE/TIME *")
        self.say("PROGRAM DATE/HH:MM")
        self.say("")
        drives = self.drives()
        self.drive_count = len(drives)
        self.say("A vizsgálandó Drive-ok: '%s' %d darab" % (drives, len(drives)))
        self.say("")
        for d in drives:
            batches = listing(self.before, d + ":\\" + CONTROL, "", ".BAT")
            self.say("")
            self.say("%s:\\%s-ban a Batchek száma=%d" % (d, CONTROL, len(batches)))
            self.batch_count += len(batches)
            if batches:
                if listing(self.before, d + ":\\" + CONTROL, "I_VEFOM."):
                    self.refreshed += 4
                    self.backups.append(d + ":\\" + CONTROL)
                    self.say("FEXEDIRMODOSITO / %s:\\%s T=%s" % (d, CONTROL, START))
                    self.say("FEXEDIRMODOSITO befejezve!")
                for b in batches:
                    self.batch(d, b)
            self.say("%s:\\%s feldolgozva" % (d, CONTROL))
            self.say("")
        self.say("")
        self.say("Az előkészítés befejezve! <ENTER>")
        self.say("*** DATE/TIME ***")
        self.summary()
        return self.lines[1:]

    def summary(self):
        # Each real folder once: one prepared on any visit is not skipped.
        prepared = [f.upper() for f in self.prepared]
        skipped = []
        for folder, reason in self.left:
            if folder.upper() not in prepared + [f.upper() for f, _ in skipped]:
                skipped.append((folder, reason))
        undone = self.drive_count == 0 or self.batch_count == 0 or skipped
        self.say("")
        self.say("*** Összesítés ***")
        self.say("Megvizsgált drive-ok: %d, beolvasott parancsfájlok: %d" % (self.drive_count, self.batch_count))
        self.say("Előkészített adatkönyvtárak: %d, kihagyva: %d" % (len(self.prepared), len(skipped)))
        for folder, reason in skipped:
            self.say("  %s: %s" % (folder, reason))
        self.say("Bővített táblák: %d, bontott: %d, már bontott: 0, kihagyva: 0"
                 % (len(self.extended), len(self.extended)))
        self.say("Újraépített indexfájlok: %d, megjelölt vevők: %d" % (self.indexes, sum(self.marked.values())))
        self.say("Frissített definíciós táblák: %d" % self.refreshed)
        self.say("Ellenőrizendő címek: %d sor, %s\\RIREZODO_CIMEK.CSV" % (len(self.rows), START))
        self.say("Válaszok:")
        for a in self.answers:
            self.say("  " + a)
        self.say("Mentések:")
        for folder in self.backups:
            self.say("  %s\\RIREZODO.BAK\\STAMP" % folder)
        if undone:
            self.say("Eredmény: a futás végigért, de valami elmaradt (kilépési kód 2)")
        else:
            self.say("Eredmény: minden adatkönyvtár elkészült (kilépési kód 0)")


def seek_code(code):
    """A customer code as the invoice index's key holds it: 4 wide or "****"."""
    text = "%4d" % int(code)
    return "****" if len(text) > 4 else text


def read_key(ntx_path):
    with open(ntx_path, "rb") as f:
        block = f.read(22 + 256)
    return block[22:].split(b"\0")[0].decode("cp852")


def masked_log(path):
    data = open(path, "rb").read()
    if not data.startswith(b"\r\n") or data.endswith(b"\r\n"):
        raise SystemExit("log: must begin with CR LF and end without one")
    lines = data[2:].split(b"\r\n")
    out = []
    for i, raw in enumerate(lines):
        text = raw.decode("cp1250")
        if i == 1:  # the program's own file, its date and time (HH:MM)
            m = re.fullmatch(r"(.+) (\d{4}\.\d\d\.\d\d)/(\d\d:\d\d)", text)
            text = "PROGRAM DATE/HH:MM" if m else "bad program line: " + text
        else:
            text = mask(text)
        out.append(text)
    return out


# ---- the tables after the run -----------------------------------------------

def upper_copy(text):
    lower, upper = "áéíóöőúüű", "ÁÉÍÓÖŐÚÜŰ"
    out = []
    for c in text:
        if c in lower:
            out.append(upper[lower.index(c)])
        elif "a" <= c <= "z":
            out.append(c.upper())
        else:
            out.append(c)
    return "".join(out)


def split_address(address):
    for entry in ENTRIES:
        for variant in [v for v in (entry + upper_copy(entry)).split("|") if v]:
            p = address.find(variant)
            if p >= 0:
                rest = address[p + len(variant):].rstrip(" ").lstrip(" \t\r\n")
                return address[:p], entry.split("|")[0].strip(" "), rest
    return address.rstrip(" "), "", ""


def review_reasons(address, name_part, kind, rest):
    """Why an address needs a look, as the review report says it."""
    if not address.strip(" \t\r\n"):
        return "üres cím"
    reasons = []
    if not kind:
        reasons.append("nincs közterület-jelleg")
    if len(name_part.rstrip(" ")) > 30:
        reasons.append("levágva: név")
    if len(kind) > 20:
        reasons.append("levágva: jelleg")
    if len(rest.rstrip(" ")) > 10:
        reasons.append("levágva: házszám")
    if kind and not name_part[:30].strip(" \t\r\n"):
        reasons.append("üres közterület-név")
    return ", ".join(reasons)


def review_check(code, address, parts):
    """The report's Ellenőrző of a record: FNV-1a over its code, address and
    seven stored parts (trimmed, code page 852, each followed by 0x1F),
    mixed, then written as a consonant and seven consonants or digits."""
    h = 14695981039346656037
    mask = (1 << 64) - 1
    for text in [code, address] + list(parts):
        for b in text.strip(" \t\r\n").encode("cp852") + b"\x1f":
            h = ((h ^ b) * 1099511628211) & mask
    h ^= h >> 33
    h = (h * 0xFF51AFD7ED558CCD) & mask
    h ^= h >> 33
    letters = "BCDGHKLMNPRSTVXZ"
    chars = letters + "0123456789"
    out = letters[h % 16]
    h //= 16
    while len(out) < 8:
        out += chars[h % 26]
        h //= 26
    return out


def report_cell(text):
    """A cell as a spreadsheet shows it: the ="..." form unwrapped."""
    if len(text) >= 3 and text.startswith('="') and text.endswith('"'):
        return text[2:-1].replace('""', '"')
    return text


def review_rows(before, folder, name, prefix):
    """The report rows of a table split now, worked out from its records
    before the run: record numbers count the visible records only."""
    address = "S_VECI2" if prefix == "S_" else "R_UTCAN"
    code = "S_VEVOS" if prefix == "S_" else "R_KOD"
    rows = []
    for n, r in enumerate(table(host(before, folder + "\\" + name + ".DBF")), 1):
        name_part, kind, rest = split_address(r[address])
        reasons = review_reasons(r[address], name_part, kind, rest)
        if reasons:
            parts = [name_part[:30], kind[:20], rest[:10], "", "", "", ""]
            rows.append([folder, name, str(n), str(int(r[code])), r[address].strip(" "),
                         name_part[:30].strip(" "), kind[:20], rest[:10].strip(" "), reasons,
                         review_check(str(int(r[code])), r[address], parts)])
    return rows


def check_report(before, path):
    """The review report against the rows the sample's addresses call for."""
    problems = []
    data = open(path, "rb").read()
    if not data.startswith(b"\xef\xbb\xbf"):
        problems.append("report: no byte-order mark")
    if data.replace(b"\r\n", b"").find(b"\n") >= 0 or not data.endswith(b"\r\n"):
        problems.append("report: lines must end with CR LF")
    raw = list(csv.reader(io.StringIO(data[3:].decode("utf-8"), newline=""), delimiter=";"))
    # A cell with a digit in it would become a number or a date in a
    # spreadsheet: it must stand in the ="..." form (the check excepted).
    for i, row in enumerate(raw[1:], 1):
        for cell in row[:-1]:
            if any(c.isdigit() for c in cell) and not cell.startswith('="'):
                problems.append("report row %d: cell %r not written as a formula" % (i, cell))
    got = [[report_cell(c) for c in row] for row in raw]
    header = ["Mappa", "Tábla", "Rekord", "Kód", "Eredeti cím", "Közterület neve", "Jellege",
              "Házszám", "Ok", "Ellenőrző"]
    if not got or got[0] != header:
        problems.append("report header: %r" % (got[:1],))
    run = Run(before)
    run.whole()
    want = run.rows
    if not want:
        problems.append("the sample calls for no report row: nothing is checked")
    for i, (w, g) in enumerate(zip(want, got[1:]), 1):
        if w != g:
            problems.append("report row %d: %r, expected %r" % (i, g, w))
    if len(got) - 1 != len(want):
        problems.append("report: %d rows, expected %d" % (len(got) - 1, len(want)))
    return problems


ADDED = [("KERUL", 6), ("KTNEV", 30), ("KTJEL", 20), ("HAZSZ", 10),
         ("EPLET", 10), ("LPHAZ", 10), ("SZINT", 15), ("AJTOS", 10)]


def check_partner_table(problems, before, after, folder, name, prefix, address, marked_codes):
    old = table(host(before, folder + "\\" + name + ".DBF"), load=True)
    new = table(host(after, folder + "\\" + name + ".DBF"), load=True)
    where = folder + "\\" + name
    want = [(f.name, f.type, f.length, f.decimal_count) for f in old.fields] + \
           [(prefix + n, "C", length, 0) for n, length in ADDED]
    got = [(f.name, f.type, f.length, f.decimal_count) for f in new.fields]
    if got != want:
        problems.append("%s: fields %s, expected %s" % (where, got, want))
        return
    if new.deleted:
        problems.append("%s: %d deleted records left" % (where, len(new.deleted)))
    if len(new.records) != len(old.records):
        problems.append("%s: %d records, expected the %d visible ones" % (where, len(new.records), len(old.records)))
        return
    for n, (o, r) in enumerate(zip(old.records, new.records), 1):
        for f in old.field_names:
            if o[f] != r[f]:
                problems.append("%s record %d: %s %r, was %r" % (where, n, f, r[f], o[f]))
        name_part, kind, rest = split_address(o[address])
        expect = {"KTNEV": name_part[:30].rstrip(" "), "KTJEL": kind[:20], "HAZSZ": rest[:10].rstrip(" "),
                  "EPLET": "", "LPHAZ": "", "SZINT": "", "AJTOS": "", "KERUL": ""}
        if marked_codes is not None and seek_code(o["S_VEVOS"]) in marked_codes:
            expect["KERUL"] = "*"
        for f, value in expect.items():
            if r[prefix + f] != value:
                problems.append("%s record %d (%r): %s%s %r, expected %r"
                                % (where, n, o[address], prefix, f, r[prefix + f], value))


def check_definitions(problems, before, after):
    for t in ("ANDEF", "TRDEF", "TPDEF", "OPDEF"):
        old = table(host(before, "C:\\TQEXE\\I_" + t + ".DBF"), load=True)
        source = table(host(before, START + "\\" + t + ".DBF"), load=True)
        new = table(host(after, "C:\\TQEXE\\I_" + t + ".DBF"), load=True)
        group = old.field_names[0]
        redefined = {r[group].upper() for r in source.records}
        want = [dict(r) for r in old.records if r[group].upper() not in redefined] + \
               [dict(r) for r in source.records]
        got = [dict(r) for r in new.records]
        if new.deleted or got != want:
            problems.append("C:\\TQEXE\\I_%s: %s, expected %s" % (t, got, want))
    for name in listing(before, START, "I_VEFOM") + listing(before, START, "I_KONTO") + \
            listing(before, START, "I_TRFOM"):
        a = open(host(before, START + "\\" + name), "rb").read()
        try:
            b = open(host(after, "C:\\TQEXE\\" + name), "rb").read()
        except OSError:
            b = None
        if a != b:
            problems.append("C:\\TQEXE\\%s not copied from the start directory" % name)


def check_tables(before, after):
    problems = []
    marks = {"C:\\ORTEX\\CEG1": True, "D:\\ADAT\\CEG2": True, "C:\\ORTEX\\CEG3": True}
    for folder, marked in marks.items():
        invoices = table(host(before, folder + "\\I_SZAMF.DBF"))
        # A customer is found when an invoice's key begins with its own: a
        # code too wide for four digits finds any invoice of such a code.
        codes = {seek_code(r["S_VEVOS"]) for r in invoices} if marked else set()
        check_partner_table(problems, before, after, folder, "I_TVEVO", "S_", "S_VECI2", codes)
        if listing(before, folder, "I_PARTN.DBF"):
            check_partner_table(problems, before, after, folder, "I_PARTN", "R_", "R_UTCAN", None)
        # The invoices are only read.
        for n in listing(before, folder, "I_SZAMF"):
            if open(host(before, folder + "\\" + n), "rb").read() != \
                    open(host(after, folder + "\\" + n), "rb").read():
                problems.append("%s\\%s changed" % (folder, n))
    check_definitions(problems, before, after)
    return problems


def main():
    what = sys.argv[1]
    if what == "order":
        json.dump(record_order(sys.argv[2]), sys.stdout)
        return 0
    if os.environ.get("SAMPLE_ORDER"):
        ORDER.update(json.load(open(os.environ["SAMPLE_ORDER"])))
    if what == "answer":
        # The folder the run stands in is the last one its log names.
        here = [line for line in masked_log(sys.argv[3]) if line.endswith(" most itt állok!")]
        folder = here[-1][6:-len(" most itt állok!")]
        counts = sum(1 for line in masked_log(sys.argv[3])
                     if line.startswith("***** " + folder + " ")) - 1
        given = ANSWERS[folder]
        print(given[min(counts, len(given) - 1)])
        return 0
    if what == "log":
        want = Run(sys.argv[2]).whole()
        got = masked_log(sys.argv[3])
        if want == got:
            return 0
        import difflib
        sys.stdout.writelines(difflib.unified_diff([w + "\n" for w in want], [g + "\n" for g in got],
                                                   "expected log", "log"))
        return 1
    if what == "stdout":
        # The lines a run without a console wrote to standard output: the
        # log's lines first, in the same order.
        want = Run(sys.argv[2]).whole()
        data = open(sys.argv[3], "rb").read()
        if len(sys.argv) > 4:
            if data.replace(b"\r\n", b"").count(b"\n") or data.replace(b"\r\n", b"").count(b"\r"):
                print("standard output: a line not ended with CR LF")
                return 1
            lines = data.decode(sys.argv[4]).split("\r\n")
        else:
            lines = data.decode("utf-8").split("\n")
        got = []
        for i, line in enumerate(lines[:len(want)]):
            if i == 1:
                m = re.fullmatch(r"(.+) (\d{4}\.\d\d\.\d\d)/(\d\d:\d\d)", line)
                line = "PROGRAM DATE/HH:MM" if m else "bad program line: " + line
            else:
                line = mask(line)
            got.append(line)
        if want == got:
            return 0
        import difflib
        sys.stdout.writelines(difflib.unified_diff([w + "\n" for w in want], [g + "\n" for g in got],
                                                   "expected lines", "standard output"))
        return 1
    if what == "report":
        problems = check_report(sys.argv[2], sys.argv[3])
        for p in problems[:40]:
            print(p)
        return 1 if problems else 0
    if what == "tables":
        problems = check_tables(sys.argv[2], sys.argv[3])
        for p in problems[:40]:
            print(p)
        return 1 if problems else 0
    raise SystemExit("unknown check " + what)


if __name__ == "__main__":
    sys.exit(main())
