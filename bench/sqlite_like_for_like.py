#!/usr/bin/env python3
"""SQLite doing the work the preparation does to the customer and partner
tables, for comparison: the tables' records are loaded into an SQLite
database once (not timed); the timed script then rewrites each table with
eight more columns (its records not marked deleted) and builds the same
number of indexes over the same fields as the folder's index files.

  sqlite_like_for_like.py load FOLDER DATABASE   writes DATABASE from the tables
  sqlite_like_for_like.py script                 prints the timed SQL
"""
import sqlite3
import struct
import sys

# table, key fields (the folder's index keys: STR(code), UPPER(name),
# PADR(HUNGKEY(name),40) for customers; STR(code), UPPER(name) for partners)
TABLES = [
    ("I_TVEVO", "S", ["S_VEVOS", "upper(S_VENEV)", "S_VENEV"]),
    ("I_PARTN", "R", ["R_KOD", "upper(R_NEV)"]),
]
ADDED = ["KTNEV", "KTJEL", "HAZSZ", "KERUL", "EXTRA1", "EXTRA2", "EXTRA3", "EXTRA4"]


def read_dbf(path):
    data = open(path, "rb").read()
    count, header, length = struct.unpack("<IHH", data[4:12])
    fields, at = [], 32
    while data[at] != 0x0D:
        name = data[at:at + 11].split(b"\0")[0].decode("ascii")
        fields.append((name, chr(data[at + 11]), data[at + 16]))
        at += 32
    rows = []
    for i in range(count):
        rec = data[header + i * length: header + (i + 1) * length]
        values, pos = [rec[0:1] == b"*"], 1
        for _, kind, width in fields:
            raw = rec[pos:pos + width]
            pos += width
            values.append(float(raw) if kind == "N" and raw.strip() else raw.decode("latin-1"))
        rows.append(values)
    return [f[0] for f in fields], rows


def load(folder, database):
    db = sqlite3.connect(database)
    for table, _, _ in TABLES:
        names, rows = read_dbf(f"{folder}/{table}.DBF")
        db.execute(f"CREATE TABLE {table} (DELETED INTEGER, {', '.join(names)})")
        db.executemany(f"INSERT INTO {table} VALUES ({', '.join('?' * (len(names) + 1))})", rows)
    db.commit()
    db.close()


def script():
    out = ["BEGIN;"]
    for table, prefix, keys in TABLES:
        added = ", ".join(f"'' AS {prefix}_{a}" for a in ADDED)
        out.append(f"CREATE TABLE {table}_NEW AS SELECT *, {added} FROM {table} WHERE NOT DELETED;")
        out.append(f"DROP TABLE {table};")
        out.append(f"ALTER TABLE {table}_NEW RENAME TO {table};")
        for i, key in enumerate(keys, 1):
            out.append(f"CREATE INDEX {table}{i} ON {table} ({key});")
    out.append("COMMIT;")
    return "\n".join(out)


if __name__ == "__main__":
    if sys.argv[1:2] == ["load"] and len(sys.argv) == 4:
        load(sys.argv[2], sys.argv[3])
    elif sys.argv[1:] == ["script"]:
        print(script())
    else:
        sys.exit(__doc__)
