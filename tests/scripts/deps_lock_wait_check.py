#!/usr/bin/env python3
"""scripts/deps.sh takes DEPS_LOCK_WAIT as whole seconds and refuses anything else at once.

dpkg-query, apt-get and sudo are stand-ins on PATH that note each call in a log, so nothing is
installed and the test sees whether the script got as far as asking for packages.

Usage: deps_lock_wait_check.py <source dir>
"""
import os
import pathlib
import stat
import subprocess
import sys
import tempfile

# DEPS_LOCK_WAIT -> refused. The refused ones stop before the first package query; 0 is tried
# below, with apt's lock held.
CASES = [
    ("abc", True),
    ("-5", True),
    ("1.5", True),
    (" 30", True),
    ("10s", True),
    ("99999999999999999999", True),  # past what the shell's test can compare
    ("600", False),
    ("", False),  # unset or empty: the default of 600
]


def shim(folder, name, body):
    path = folder / name
    path.write_text("#!/bin/sh\necho %s \"$@\" >> \"$SHIM_LOG\"\n%s\n" % (name, body))
    path.chmod(path.stat().st_mode | stat.S_IXUSR)


def run(source, folder, value, installed, apt_body="exit 0"):
    shims = folder / "bin"
    shims.mkdir(exist_ok=True)
    shim(shims, "dpkg-query", "printf '%s'" % ("installed" if installed else "not-installed"))
    shim(shims, "apt-get", apt_body)
    shim(shims, "sudo", 'exec "$@"')
    log = folder / "calls.log"
    if log.exists():
        log.unlink()
    env = dict(os.environ, PATH=str(shims) + os.pathsep + os.environ["PATH"], SHIM_LOG=str(log),
               DEPS_LOCK_WAIT=value)
    # deps.sh ends by itself (its shims answer at once; a held lock is waited for DEPS_LOCK_WAIT
    # seconds): waited for as long as it takes, under CTest's timeout, which this line names.
    print("waiting (for as long as it takes) for deps.sh with DEPS_LOCK_WAIT=%r to end by itself" % value,
          file=sys.stderr, flush=True)
    done = subprocess.run(["bash", str(source / "scripts" / "deps.sh")], env=env, capture_output=True, text=True)
    calls = log.read_text().splitlines() if log.exists() else []
    return done, calls


def main():
    source = pathlib.Path(sys.argv[1]).resolve()
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        folder = pathlib.Path(tmp)
        for value, refused in CASES:
            done, calls = run(source, folder, value, installed=True)
            if refused:
                said = "DEPS_LOCK_WAIT='%s' is not a whole number of seconds" % value
                if done.returncode != 2 or said not in done.stderr or calls:
                    faults.append("DEPS_LOCK_WAIT=%r: expected status 2, %r on stderr and no package query; got "
                                  "status %d, stderr %r, calls %r" % (value, said, done.returncode, done.stderr, calls))
            elif done.returncode != 0 or done.stderr or not any(c.startswith("dpkg-query") for c in calls) \
                    or any(c.startswith("apt-get") for c in calls):
                faults.append("DEPS_LOCK_WAIT=%r with everything installed: expected status 0, silence and only "
                              "package queries; got status %d, stderr %r, calls %r"
                              % (value, done.returncode, done.stderr, calls))
        # A whole number is used as the wait: 0 gives up at the first refusal for a held lock.
        done, calls = run(source, folder, "0", installed=False,
                          apt_body="echo 'E: Could not get lock /var/lib/dpkg/lock-frontend' >&2; exit 100")
        apt_calls = [c for c in calls if c.startswith("apt-get")]
        if done.returncode == 0 or len(apt_calls) != 1 or "Could not get lock" not in done.stderr:
            faults.append("DEPS_LOCK_WAIT=0 with apt's lock held: expected one apt-get, its message and a failure; "
                          "got status %d, stderr %r, calls %r" % (done.returncode, done.stderr, calls))
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print("%d values of DEPS_LOCK_WAIT and a held lock behaved as expected" % len(CASES))
    return 0


if __name__ == "__main__":
    sys.exit(main())
