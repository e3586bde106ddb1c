#!/usr/bin/env python3
"""Runs every test program of a build directly (the tests' programs and the
fuzz targets' replays), not through ctest, with HOME on a folder that holds
a user's settings, and fails when a program changed anything in that folder
or left anything in the temporary folder.

    tools/check_private_home.py [build folder, default build/test]

The programs are started as ctest would start them (window tests under their
display, with their leak suppressions), but with none of ctest's folders:
only the program's own main keeps the tests away from the user's files.
"""
import hashlib
import json
import os
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

FOLDER_VARIABLES = ("HOME", "TMPDIR", "TMP", "TEMP", "LC_ALL", "QUENTA_TEST_HOME")
# The names of the programs that make their own private home.
PROGRAM_PREFIXES = ("test_", "fuzz_")


def is_test_program(part: str) -> bool:
    return Path(part).name.startswith(PROGRAM_PREFIXES)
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
    """(name, command, environment) of each ctest entry that runs a test
    program; of its ctest environment only what is not about folders."""
    listing = subprocess.run(
        ["ctest", "--test-dir", str(build), "--show-only=json-v1"],
        check=True, capture_output=True, text=True).stdout
    programs = []
    for test in json.loads(listing)["tests"]:
        command = test.get("command") or []
        if not any(is_test_program(part) for part in command):
            continue
        extra = {}
        for prop in test.get("properties", []):
            if prop["name"] == "ENVIRONMENT":
                for entry in prop["value"]:
                    key, _, value = entry.partition("=")
                    if key not in FOLDER_VARIABLES and not key.startswith("XDG_"):
                        extra[key] = value
        programs.append((test["name"], command, extra))
    return programs


def check(name: str, command: list, extra: dict) -> tuple:
    """Runs one program with HOME on a user's settings; (ok, report)."""
    with tempfile.TemporaryDirectory(prefix="quenta-user-") as scratch:
        home = Path(scratch) / "home"
        temp = Path(scratch) / "tmp"
        settings = home / ".config" / "Quenta"
        for folder in (settings, temp):
            folder.mkdir(parents=True)
        # The program's own settings file too, which its tests use most.
        program = next(Path(part) for part in command if is_test_program(part))
        for file in ("Quenta.ini", "registry.ini", program.name + ".ini"):
            (settings / file).write_text(SETTINGS, newline="")
        env = {key: value for key, value in os.environ.items()
               if key not in FOLDER_VARIABLES and not key.startswith("XDG_")}
        env.update(extra, HOME=str(home), TMPDIR=str(temp))
        before = snapshot(home)
        run = subprocess.run(command, env=env, cwd=scratch, capture_output=True, text=True)
        after = snapshot(home)
        changed = sorted(key for key in before.keys() | after.keys()
                         if before.get(key) != after.get(key))
        left = sorted(str(p.relative_to(temp)) for p in temp.iterdir())
        ok = run.returncode == 0 and not changed and not left
        report = (f"{'ok' if ok else 'FAILED':6} {name}: exit {run.returncode}, "
                  f"home changed: {changed or 'nothing'}, left in TMPDIR: {left or 'nothing'}")
        if not ok:
            report += "\n" + run.stdout[-3000:] + "\n" + run.stderr[-3000:]
        return ok, report


def main() -> int:
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build/test").resolve()
    with ThreadPoolExecutor(max_workers=4) as pool:
        results = list(pool.map(lambda t: check(*t), test_programs(build)))
    for _, report in results:
        print(report)
    return 0 if all(ok for ok, _ in results) else 1


if __name__ == "__main__":
    sys.exit(main())
