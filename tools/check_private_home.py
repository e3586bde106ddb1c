#!/usr/bin/env python3
"""Runs every test program of a build directly, not through ctest, with HOME
on a folder that holds a user's settings, and fails when a program changed
anything in that folder or left anything in the temporary folder.

    tools/check_private_home.py [build folder, default build/test]

The programs are started as ctest would start them (window tests under their
display), but with none of ctest's environment: only the program's own main
keeps the tests away from the user's files.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

SETTINGS = (
    "; settings of the user, which no test may change\r\n"
    "[Color]\r\nBack=16777215\r\n[Parts]\r\nCheckConvex=1\r\n"
)


def snapshot(folder: Path) -> dict:
    """Every entry below folder with its kind and content hash."""
    state = {}
    for path in sorted(folder.rglob("*")):
        relative = str(path.relative_to(folder))
        if path.is_symlink() or not path.is_file():
            state[relative] = "folder" if path.is_dir() else "other"
        else:
            state[relative] = hashlib.sha256(path.read_bytes()).hexdigest()
    return state


def test_programs(build: Path) -> list:
    """(name, command) of each ctest entry that runs a test program."""
    listing = subprocess.run(
        ["ctest", "--test-dir", str(build), "--show-only=json-v1"],
        check=True, capture_output=True, text=True).stdout
    programs = []
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        if any(Path(part).name.startswith("test_") for part in command):
            programs.append((test["name"], command))
    return programs


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build/test").resolve()
    failures = 0
    with tempfile.TemporaryDirectory(prefix="quenta-user-") as scratch:
        home = Path(scratch) / "home"
        temp = Path(scratch) / "tmp"
        for folder in (home / ".config" / "Quenta", temp):
            folder.mkdir(parents=True)
        for name in ("Quenta.ini", "registry.ini"):
            (home / ".config" / "Quenta" / name).write_text(SETTINGS, newline="")
        env = {key: value for key, value in os.environ.items()
               if not key.startswith("XDG_") and key not in ("TMP", "TEMP", "LC_ALL")}
        env.update(HOME=str(home), TMPDIR=str(temp))
        for name, command in test_programs(build):
            # The program's own settings file too, which its tests use most.
            program = next(Path(part) for part in command if Path(part).name.startswith("test_"))
            (home / ".config" / "Quenta" / (program.name + ".ini")).write_text(
                SETTINGS, newline="")
            before = snapshot(home)
            run = subprocess.run(command, env=env, cwd=scratch, capture_output=True, text=True)
            after = snapshot(home)
            changed = sorted(key for key in before.keys() | after.keys()
                             if before.get(key) != after.get(key))
            left = sorted(str(p.relative_to(temp)) for p in temp.iterdir())
            verdict = "ok" if run.returncode == 0 and not changed and not left else "FAILED"
            print(f"{verdict:6} {name}: exit {run.returncode}, home changed {changed or 'none'}, "
                  f"left in TMPDIR {left or 'nothing'}")
            if verdict != "ok":
                failures += 1
                print(run.stdout[-3000:], run.stderr[-3000:], sep="\n")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
