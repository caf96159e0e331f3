#!/usr/bin/env python3
"""Fails on an include whose path leaves the including file's own folder.

Each library sees only the include roots it links; a path with `..` (or an absolute one) reaches any file
past them, so the layering would hold only by convention. Quoted and angled includes, `#include_next` and
`__has_include` are all read. `--self-test` checks the rule itself on a table of include lines.

    check-includes.py ROOT/FOLDER...      (exit 1 and one line a fault when any include leaves its folder)
    check-includes.py --self-test
"""
import os
import re
import sys
import tempfile

SOURCE_ENDINGS = ('.h', '.hpp', '.hh', '.inl', '.ipp', '.c', '.cc', '.cpp', '.cxx', '.mm', '.m')

# A directive at the start of a line, or a __has_include anywhere: the path between quotes or angles.
DIRECTIVE = re.compile(r'^[ \t]*#[ \t]*(?:include|include_next|import)[ \t]*([<"])([^>"\n]*)[>"]', re.M)
HAS_INCLUDE = re.compile(r'__has_include(?:_next)?[ \t]*\([ \t]*([<"])([^>"\n]*)[>"]')
BLOCK_COMMENT = re.compile(r'/\*.*?\*/', re.S)


def leaves_folder(path):
    """Whether the path, read from its file's folder, ends outside it (or is absolute)."""
    path = path.strip().replace('\\', '/')
    if path.startswith('/') or re.match(r'^[A-Za-z]:', path):
        return True
    depth = 0
    for part in path.split('/'):
        if part == '..':
            depth -= 1
            if depth < 0:
                return True
        elif part not in ('', '.'):
            depth += 1
    return False


def faults_in(text):
    """(line number, directive text) of each include in the source text that leaves its folder."""
    # Comments are blanked line for line, so the line numbers still match the file.
    text = BLOCK_COMMENT.sub(lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text)
    found = []
    for pattern in (DIRECTIVE, HAS_INCLUDE):
        for m in pattern.finditer(text):
            if leaves_folder(m.group(2)):
                line = text.count('\n', 0, m.start()) + 1
                found.append((line, m.group(0).strip()))
    return sorted(found)


def check(folders):
    faults = 0
    files = 0
    for folder in folders:
        if not os.path.isdir(folder):
            print(f'check-includes: no folder {folder}', file=sys.stderr)
            return 2
        for root, dirs, names in os.walk(folder):
            # Installed packages (the browser test's driver) are not ours to hold to this.
            dirs[:] = sorted(d for d in dirs if d != 'node_modules')
            for name in sorted(names):
                if not name.endswith(SOURCE_ENDINGS):
                    continue
                path = os.path.join(root, name)
                files += 1
                with open(path, encoding='utf-8', errors='replace') as f:
                    for line, directive in faults_in(f.read()):
                        print(f'{path}:{line}: leaves its folder: {directive}')
                        faults += 1
    if faults:
        print(f'check-includes: {faults} include(s) leave their folder; include through the library\'s '
              'root instead', file=sys.stderr)
        return 1
    print(f'check-includes: {files} files, every include stays in its folder or goes through a root')
    return 0


def self_test():
    cases = [  # (source line, leaves its folder)
        ('#include "../ui/UIOutside.h"', True),
        ('#include "../../loop/Log.h"', True),
        ('  #  include "../level_run/GameLevel.h"', True),
        ('#include "./../Log.h"', True),
        ('#include "detail/../../Log.h"', True),
        ('#include "..\\\\ui\\\\Button.h"', True),
        ('#include "/work/src/platform/ui/Button.h"', True),
        ('#include <../platform/ui/Button.h>', True),
        ('#include_next "../x.h"', True),
        ('#if __has_include("../x.h")', True),
        ('#include "Log.h"', False),
        ('#include "./Log.h"', False),
        ('#include "detail/Inner.h"', False),
        ('#include "detail/../Log.h"', False),
        ('#include "platform/ui/Button.h"', False),
        ('#include <glm/glm.hpp>', False),
        ('// #include "../x.h"', False),
        ('/* #include "../x.h" */', False),
        ('const char* s = "#include \\"../x.h\\"";', False),
    ]
    wrong = 0
    for line, leaves in cases:
        got = bool(faults_in(line + '\n'))
        if got != leaves:
            print(f'self-test: {line!r}: expected {"a fault" if leaves else "no fault"}', file=sys.stderr)
            wrong += 1
    # The walk itself: a tree with one bad include among good ones fails and names the file and line.
    with tempfile.TemporaryDirectory() as tmp:
        os.makedirs(os.path.join(tmp, 'a', 'b'))
        with open(os.path.join(tmp, 'a', 'Good.h'), 'w') as f:
            f.write('#pragma once\n#include "b/Inner.h"\n')
        with open(os.path.join(tmp, 'a', 'b', 'Bad.cpp'), 'w') as f:
            f.write('#include "Inner.h"\n/*\n#include "../x.h"\n*/\n#include "../Good.h"\n')
        with open(os.path.join(tmp, 'a', 'b', 'notes.txt'), 'w') as f:
            f.write('#include "../x.h"\n')
        import io
        from contextlib import redirect_stdout, redirect_stderr
        out = io.StringIO()
        with redirect_stdout(out), redirect_stderr(io.StringIO()):
            code = check([os.path.join(tmp, 'a')])
        expected = os.path.join(tmp, 'a', 'b', 'Bad.cpp') + ':5: leaves its folder: #include "../Good.h"\n'
        if code != 1 or out.getvalue() != expected:
            print(f'self-test: the tree gave {code} and {out.getvalue()!r}', file=sys.stderr)
            wrong += 1
    if wrong:
        return 1
    print(f'check-includes self-test: {len(cases)} lines and one tree as expected')
    return 0


def main(argv):
    if argv == ['--self-test']:
        return self_test()
    if not argv or any(a.startswith('-') for a in argv):
        print(__doc__, file=sys.stderr)
        return 2
    return check(argv)


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
