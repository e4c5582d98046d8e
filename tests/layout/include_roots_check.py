#!/usr/bin/env python3
"""Every quoted include must name one file: for each translation unit of compile_commands.json (each file of
a batch compiled as one unit), follow its quoted includes (and those of the project headers they reach) and
report each include name that exists under more than one of the places the compiler searches for it (the
including file's folder, then the unit's include roots inside the source tree)."""
import json
import os
import re
import shlex
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
UNITY_SOURCE = re.compile(r'unity_\d+_cxx\.cxx$')
ROOT_FLAGS = ('-iquote', '-isystem', '-I')


def include_roots(arguments, directory, source_root, build_root):
    roots = []
    for i, argument in enumerate(arguments):
        for flag in ROOT_FLAGS:
            if argument == flag and i + 1 < len(arguments):
                roots.append(arguments[i + 1])
            elif argument.startswith(flag) and len(argument) > len(flag):
                roots.append(argument[len(flag):])
            else:
                continue
            break
    roots = [os.path.realpath(os.path.join(directory, root)) for root in roots]
    return [root for root in roots if inside(root, source_root) and not inside(root, build_root)]


def inside(path, folder):
    return path == folder or path.startswith(folder + os.sep)


def main():
    build_root = os.path.realpath(sys.argv[1])
    source_root = os.path.realpath(sys.argv[2])
    database = os.path.join(build_root, 'compile_commands.json')
    if not os.path.isfile(database):
        sys.exit(f'{database} is missing: configure with -DCMAKE_EXPORT_COMPILE_COMMANDS=ON')

    includes_of = {}

    def quoted_includes(path):
        if path not in includes_of:
            with open(path, encoding='utf-8', errors='replace') as file:
                includes_of[path] = INCLUDE.findall(file.read())
        return includes_of[path]

    ambiguous = {}
    for entry in json.load(open(database)):
        unit = os.path.realpath(os.path.join(entry['directory'], entry['file']))
        if inside(unit, build_root) and UNITY_SOURCE.match(os.path.basename(unit)):
            # A batch of files compiled as one unit: each of them is checked with the batch's roots.
            sources = [path for path in quoted_includes(unit) if inside(path, source_root)]
        elif inside(unit, source_root) and not inside(unit, build_root):
            sources = [unit]
        else:
            continue
        arguments = entry.get('arguments') or shlex.split(entry['command'])
        roots = include_roots(arguments, entry['directory'], source_root, build_root)
        pending, seen = sources, set()
        while pending:
            path = pending.pop()
            if path in seen:
                continue
            seen.add(path)
            for name in quoted_includes(path):
                found = []
                for folder in [os.path.dirname(path)] + roots:
                    candidate = os.path.realpath(os.path.join(folder, name))
                    if os.path.isfile(candidate) and candidate not in found:
                        found.append(candidate)
                if len(found) > 1:
                    where = os.path.relpath(path, source_root)
                    files = ', '.join(os.path.relpath(file, source_root) for file in found)
                    ambiguous.setdefault((name, files), set()).add(where)
                if found and inside(found[0], source_root):
                    pending.append(found[0])

    for (name, files), where in sorted(ambiguous.items()):
        print(f'"{name}" names {files}; included from {", ".join(sorted(where))}')
    return 1 if ambiguous else 0


if __name__ == '__main__':
    sys.exit(main())
