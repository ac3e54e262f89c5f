#!/usr/bin/env python3
"""`make help` names every setting the Makefile and the scripts read.

The settings are found in the sources themselves: a Makefile variable given a default with `?=`
or read as $(NAME) without being defined there, and an environment variable a script reads
(${NAME}, ${NAME:-...}, $NAME in a shell script; os.environ / os.getenv in a Python one) that it
does not set itself. Each must appear, as a word, in what `make help` prints.

Usage: make_help_check.py <source dir>
"""
import pathlib
import re
import subprocess
import sys

# Set by make or bash themselves, never by a user.
OWN = {'CURDIR', 'MAKE', 'MAKEFLAGS', 'MAKECMDGOALS', 'SHELL', 'SECONDS', 'RANDOM', 'LINENO', 'BASH_SOURCE',
       'PIPESTATUS', 'PWD', 'OLDPWD', 'HOME', 'PATH', 'IFS', 'UID', 'EUID', 'BASHPID'}


def makefile_settings(text):
    defined = set(re.findall(r'^([A-Z][A-Z0-9_]*)\s*(?::=|::=|=)', text, re.M))
    settings = set(re.findall(r'^(?:export\s+)?([A-Z][A-Z0-9_]*)\s*\?=', text, re.M))
    settings |= set(re.findall(r'\$\(([A-Z][A-Z0-9_]*)\)', text)) - defined
    return settings - OWN


def shell_settings(text):
    code = '\n'.join(line for line in text.splitlines() if not line.lstrip().startswith('#'))
    # A default (${NAME:-...}) is a setting whatever else the script does with the name; a plain
    # read is one unless the script sets the name itself.
    defaulted = set(re.findall(r'\$\{([A-Z][A-Z0-9_]*):?[-=]', code))
    assigned = set(re.findall(r'(?:^|[\s;(])(?:export\s+|local\s+)?([A-Z][A-Z0-9_]*)=', code, re.M))
    read = set(re.findall(r'\$\{([A-Z][A-Z0-9_]*)\}', code)) | set(re.findall(r'\$([A-Z][A-Z0-9_]*)', code))
    return (defaulted | (read - assigned)) - OWN


def python_settings(text):
    return set(re.findall(r'os\.(?:environ\.get|getenv)\(\s*[\'"]([A-Z][A-Z0-9_]*)', text)) | set(
        re.findall(r'os\.environ\[\s*[\'"]([A-Z][A-Z0-9_]*)', text))


def settings_read(source):
    found = {}
    for name in makefile_settings((source / 'Makefile').read_text()):
        found.setdefault(name, 'Makefile')
    for script in sorted((source / 'scripts').iterdir()):
        if script.suffix == '.sh':
            names = shell_settings(script.read_text())
        elif script.suffix == '.py':
            names = python_settings(script.read_text())
        else:
            continue
        for name in names:
            found.setdefault(name, 'scripts/' + script.name)
    return found


def main():
    source = pathlib.Path(sys.argv[1])
    found = settings_read(source)
    # The scan itself must see the settings it is known to read, in each of its spellings.
    for name, where in {'JOBS': 'Makefile', 'FILES': 'Makefile', 'DEPS_LOCK_WAIT': 'scripts/deps.sh',
                        'FUZZ_HANG_SECONDS': 'scripts/run-fuzzers.sh', 'COBBLE_GAME_BIN': 'scripts/run.sh',
                        'COBBLE_SCRIPT': 'scripts/run.sh'}.items():
        if found.get(name) != where:
            print(f'the scan of the sources missed {name} in {where} (it found {sorted(found)})')
            return 1
    helped = subprocess.run(['make', '-s', '--no-print-directory', '-C', str(source), 'help'], capture_output=True,
                            text=True, check=True).stdout
    missing = [f'{name} (read by {where})' for name, where in sorted(found.items())
               if not re.search(r'(?<![A-Z0-9_])' + name + r'(?![A-Z0-9_])', helped)]
    if missing:
        print('make help does not name:\n  ' + '\n  '.join(missing))
        return 1
    print(f'make help names all {len(found)} settings: {", ".join(sorted(found))}')
    return 0


if __name__ == '__main__':
    sys.exit(main())
