#!/usr/bin/python3
"""Checks a detailed split (--detailed) of the default sample installation:
every part of every customer and partner record against what a person
reads in its address, and the review report against the records that need a
look (no type word at all, a post-office box).

  detailed_check.py DRIVES REPORT

The addresses are read here from the forms the sample writer gives them
(tools/mksample.cpp: a street name, a type word as people write it, a house
number with or without floor, door, building and staircase; a post-office
box; a lot number; a name and a number with no type word), not with the
program's rules.
"""
import csv
import os
import re
import struct
import sys

NAMES = ["Petőfi", "Kossuth", "Rákóczi", "Ady Endre", "Dózsa György", "Jókai", "Arany János",
         "Széchenyi", "Béke", "Szabadság", "Fő", "Kölcsey", "Vörösmarty", "Bajcsy-Zsilinszky",
         "Deák Ferenc", "Hunyadi", "Táncsics Mihály", "Bartók Béla", "Kodály Zoltán",
         "Móricz Zsigmond", "Alkotmány", "Határ", "Szent István", "Attila", "Erkel Ferenc",
         "Liszt Ferenc", "Zrínyi", "Árpád", "Tavasz", "Virág", "Rózsa", "Akácfa", "Kert", "Malom",
         "Iskola", "Templom", "Temető", "Gyár", "Vasút", "Ipar", "Öreg", "Új", "Kis", "Nagy",
         "Alsó", "Felső", "Hegyalja", "Erdő", "Szőlő", "Dankó"]
# The type words as the sample writes them, and as NAV spells the type.
TYPES = {"utca": "utca", "u.": "utca", "UTCA": "utca", "U.": "utca", "Utca": "utca",
         "út": "út", "Út": "út", "ut": "út", "útja": "útja", "tér": "tér", "körút": "körút",
         "krt.": "körút", "köz": "köz", "sor": "sor", "fasor": "fasor", "dűlő": "dűlő",
         "sétány": "sétány", "lakótelep": "lakótelep", "ltp.": "lakótelep", "park": "park",
         "rakpart": "rakpart", "lejtő": "lejtő", "liget": "liget", "sugárút": "sugárút",
         "határút": "határút", "tanya": "tanya", "telep": "telep", "major": "major", "part": "part"}
# House-number forms: the parts they hold (house, building, staircase, floor, door).
HOUSE = [(re.compile(r"^(\d+/A)$"), lambda m: (m[1], "", "", "", "")),
         (re.compile(r"^(\d+)\. II/4$"), lambda m: (m[1], "", "", "II", "4")),
         (re.compile(r"^(\d+/B) fsz\. 2$"), lambda m: (m[1], "", "", "földszint", "2")),
         (re.compile(r"^(\d+)\. 3\. em\. 12\.$"), lambda m: (m[1], "", "", "3", "12")),
         (re.compile(r"^(\d+-\d+)$"), lambda m: (m[1], "", "", "", "")),
         (re.compile(r"^(\d+)\. B ép\. 1\. lh\.$"), lambda m: (m[1], "B", "1", "", "")),
         (re.compile(r"^(\d+)\.$"), lambda m: (m[1], "", "", "", ""))]
PARTS = ["KTNEV", "KTJEL", "HAZSZ", "EPLET", "LPHAZ", "SZINT", "AJTOS"]
TABLES = [("C:\\ORTEX\\CEG1", "I_TVEVO", "S_"), ("C:\\ORTEX\\CEG1", "I_PARTN", "R_"),
          ("D:\\ADAT\\CEG2", "I_TVEVO", "S_"), ("C:\\ORTEX\\CEG3", "I_TVEVO", "S_")]


def read_dbf(path):
    """(record number, deleted, {field: text}) of every record."""
    data = open(path, "rb").read()
    count, header, length = struct.unpack("<IHH", data[4:12])
    fields, at = [], 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        fields.append((name, data[at + 16]))
        at += 32
    for n in range(count):
        rec = data[header + n * length: header + (n + 1) * length]
        pos, values = 1, {}
        for name, width in fields:
            values[name] = rec[pos:pos + width].decode("cp852").strip()
            pos += width
        yield n + 1, rec[0:1] == b"*", values


def host(drives, folder):
    return os.path.join(drives, folder[0].lower() + ":", *folder[3:].split("\\"))


def read_address(address):
    """(parts, reason) as a person reads the sample's address; reason is the
    report's reason when it needs a look, else None."""
    a = address.strip()
    if a.startswith("Pf. "):
        return None, "postafiók"
    m = re.match(r"^Hrsz\. (\d+)$", a)
    if m:
        return ("", "hrsz.", m[1], "", "", "", ""), None
    name = max((n for n in NAMES if a.startswith(n + " ")), key=len)
    rest = a[len(name):].strip()
    word, _, house = rest.partition(" ")
    if word not in TYPES:
        return (a, "", "", "", "", "", ""), "nincs közterület-jelleg"
    house = house.strip()
    if not house:
        return (name, TYPES[word], "", "", "", "", ""), None
    for pattern, parts in HOUSE:
        m = pattern.match(house)
        if m:
            return (name, TYPES[word]) + parts(m), None
    raise ValueError("a sample address of an unknown form: " + address)


def cell_text(cell):
    """A report cell's text: a cell written as =\"...\" (so that a spreadsheet
    keeps it a text) unwrapped."""
    if cell.startswith('="') and cell.endswith('"'):
        return cell[2:-1].replace('""', '"')
    return cell


def main():
    drives, report = sys.argv[1], sys.argv[2]
    with open(report, encoding="utf-8-sig", newline="") as f:
        rows = [[cell_text(c) for c in r] for r in csv.reader(f, delimiter=";")]
    header, rows = rows[0], rows[1:]
    col = {name: i for i, name in enumerate(header)}
    listed = {(r[col["Mappa"]], r[col["Tábla"]], int(r[col["Rekord"]])): r for r in rows}
    faults, records, expected_rows = [], 0, 0
    for folder, table, prefix in TABLES:
        addr_field = "S_VECI2" if prefix == "S_" else "R_UTCAN"
        for number, deleted, rec in read_dbf(os.path.join(host(drives, folder), table + ".DBF")):
            if deleted:
                continue
            records += 1
            where = f"{folder}\\{table} #{number} '{rec[addr_field]}'"
            parts, reason = read_address(rec[addr_field])
            stored = tuple(rec[prefix + p] for p in PARTS)
            row = listed.get((folder, table, number))
            if parts is not None and stored != parts:
                faults.append(f"{where}: parts {stored}, a person reads {parts}")
            if reason is None:
                if row is not None:
                    faults.append(f"{where}: in the report ({row[col['Ok']]}) but needs no look")
                continue
            expected_rows += 1
            if row is None:
                faults.append(f"{where}: not in the report, needs a look ({reason})")
            elif row[col["Ok"]] != reason:
                faults.append(f"{where}: reason '{row[col['Ok']]}', expected '{reason}'")
    if len(rows) != expected_rows:
        faults.append(f"{len(rows)} report rows, {expected_rows} records need a look")
    if expected_rows != 12 or records != 84:
        faults.append(f"the sample has {records} records, {expected_rows} to look at (84 and 12 expected)")
    for fault in faults:
        print(fault)
    print(f"{records} records, {len(rows)} report rows")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
