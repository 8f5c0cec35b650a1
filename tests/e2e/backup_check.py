"""Checks of backups and undo on a sample installation, independent of the
program's own code (checksums by hashlib, the manifest read by hand).

  backup_check.py stamp  DRIVES                   whole-second time stamps on every file
  backup_check.py same   BEFORE AFTER             every file of the sample folders as before:
                                                  bytes and last-write time (backups, logs aside)
  backup_check.py backups BEFORE AFTER            each backup folder holds the files as they
                                                  were before, its manifest lists them and what
                                                  the run left in their place
  backup_check.py count  DRIVES                   the number of backup folders not undone
"""
import hashlib
import os
import sys

FOLDERS = ("TQEXE", "ORTEX", "RIREZODO", "ADAT")


def sample_files(drives):
    """Relative path -> host path of every file of the sample folders."""
    out = {}
    for drive in sorted(os.listdir(drives)):
        root = os.path.join(drives, drive)
        if len(drive) != 2 or drive[1] != ":" or not os.path.isdir(root):
            continue
        for name in os.listdir(root):
            path = os.path.join(root, name)
            if os.path.isfile(path):
                out[os.path.join(drive, name)] = path
        for name in FOLDERS:
            for top, dirs, files in os.walk(os.path.join(root, name)):
                dirs[:] = [d for d in dirs if d.upper() != "RIREZODO.BAK"]
                for f in files:
                    path = os.path.join(top, f)
                    out[os.path.relpath(path, drives)] = path
    return out


def skipped(rel):
    """The run's own logs and reports, which an undo leaves."""
    name = os.path.basename(rel).upper()
    return name.endswith(".LOG") or name.endswith(".CSV") or name.startswith(".")


def state(path):
    with open(path, "rb") as f:
        data = f.read()
    return data, os.stat(path).st_mtime_ns


def digest(path):
    with open(path, "rb") as f:
        return hashlib.sha256(f.read()).hexdigest()


def backup_dirs(drives):
    """Backup folders in the sample folders (a drive may be a link, and may
    hold much else)."""
    for drive in sorted(os.listdir(drives)):
        for name in FOLDERS:
            for top, dirs, _ in os.walk(os.path.join(drives, drive, name)):
                if os.path.basename(top).upper() == "RIREZODO.BAK":
                    for d in sorted(dirs):
                        yield os.path.dirname(top), os.path.join(top, d), d
                    dirs[:] = []


def main():
    what = sys.argv[1]
    problems = []
    if what == "stamp":
        for path in sample_files(sys.argv[2]).values():
            t = int(os.stat(path).st_mtime)
            os.utime(path, (t, t))
        return 0
    if what == "same":
        before, after = sample_files(sys.argv[2]), sample_files(sys.argv[3])
        for rel in sorted(set(before) | set(after)):
            if skipped(rel):
                continue
            if rel not in after:
                problems.append("%s: missing" % rel)
            elif rel not in before:
                problems.append("%s: left by the run" % rel)
            else:
                (b, bt), (a, at) = state(before[rel]), state(after[rel])
                if a != b:
                    problems.append("%s: bytes differ" % rel)
                elif at != bt:
                    problems.append("%s: time stamp %d, was %d" % (rel, at, bt))
    elif what == "backups":
        before_root, after_root = sys.argv[2], sys.argv[3]
        found = 0
        for folder, backup, name in backup_dirs(after_root):
            found += 1
            rel_folder = os.path.relpath(folder, after_root)
            lines = open(os.path.join(backup, "MANIFEST.TXT"), "rb").read().decode("cp852").split("\r\n")
            if lines[0] != "RIREZODO-MENTES\t1" or lines[-1] != "" or lines[-2] != "KESZ":
                problems.append("%s: manifest head or end wrong" % backup)
            saved = [l.split("\t", 3) for l in lines if l.startswith("MENTVE\t")]
            after = {l.split("\t", 3)[3]: l.split("\t", 3) for l in lines if l.startswith("UTANA\t")}
            files = sorted(f for f in os.listdir(backup) if f != "MANIFEST.TXT")
            if sorted(s[3] for s in saved) != files:
                problems.append("%s: manifest lists %s, folder holds %s" % (backup, [s[3] for s in saved], files))
            for _, size, sha, fname in saved:
                copy = os.path.join(backup, fname)
                original = os.path.join(before_root, rel_folder, fname)
                if not os.path.exists(original):
                    problems.append("%s: %s was not there before the run" % (backup, fname))
                    continue
                if state(copy) != state(original):
                    problems.append("%s: %s differs from the original (bytes or time stamp)" % (backup, fname))
                if int(size) != os.path.getsize(original) or sha != digest(original):
                    problems.append("%s: %s listed with the wrong size or checksum" % (backup, fname))
                now = os.path.join(folder, fname)
                if fname in after:
                    _, asize, asha, _ = after[fname]
                    if int(asize) != os.path.getsize(now) or asha != digest(now):
                        problems.append("%s: %s: what the run left is listed wrong" % (backup, fname))
                elif os.path.exists(now):
                    problems.append("%s: %s is there but not listed as left by the run" % (backup, fname))
        if found == 0:
            problems.append("no backup folder")
    elif what == "count":
        print(sum(1 for _, _, name in backup_dirs(sys.argv[2]) if "." not in name))
        return 0
    else:
        raise SystemExit("unknown check " + what)
    for p in problems[:40]:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
