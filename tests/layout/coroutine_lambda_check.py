#!/usr/bin/env python3
"""No lambda that captures by copy may stand inside a co_await expression: GCC 12 destroys such a closure
twice (a QPointer or a QString among its captures is then released twice, and the heap is corrupted
later, far from the cause). Name the lambda (or the std::function) before the co_await instead."""
import os
import re
import sys

FOLDERS = ("app", "backend", "engine", "runner", "tests", "bench")
LAMBDA = re.compile(r"\[([^\[\]]*)\]\s*(?:\([^()]*\))?\s*(?:mutable\s*)?(?:->[^{;]*)?\{")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)


def statement_after(text, start):
    depth = 0
    for end in range(start, len(text)):
        character = text[end]
        if character in "({[":
            depth += 1
        elif character in ")}]":
            depth -= 1
            if depth < 0:
                return text[start:end]
        elif character == ";" and depth == 0:
            return text[start:end]
    return text[start:]


def copied_captures(captures):
    parts = [part.strip() for part in captures.split(",") if part.strip()]
    return [part for part in parts if part != "this" and not part.startswith("&")]


def findings(path):
    with open(path, encoding="utf-8") as source:
        text = COMMENT.sub(lambda match: re.sub(r"[^\n]", " ", match.group(0)), source.read())
    for awaited in re.finditer(r"\bco_await\b", text):
        for closure in LAMBDA.finditer(statement_after(text, awaited.end())):
            copied = copied_captures(closure.group(1))
            if copied:
                line = text.count("\n", 0, awaited.start()) + 1
                yield f"{path}:{line}: a lambda capturing {', '.join(copied)} inside a co_await expression"


def main(source_root):
    problems = []
    for folder in FOLDERS:
        for directory, _, names in os.walk(os.path.join(source_root, folder)):
            for name in sorted(names):
                if name.endswith((".cpp", ".h")):
                    problems.extend(findings(os.path.join(directory, name)))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
