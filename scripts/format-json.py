#!/usr/bin/env python3
"""Formats the game's authored JSON the one way: two-space indents, key order kept, numbers as a person
would write them (the shortest decimal that reads back as the same 32-bit float, so -5.3999999999999995 is
-5.4), short arrays of numbers (vectors, colours, quaternions) on one line, and a container of plain values
(or of lists of them) on one line when that line fits in 100 columns.

    scripts/format-json.py FILE|DIR...              rewrites the files in place
    scripts/format-json.py --check FILE|DIR...      lists the files that are not formatted; exit 1 if any
    --exclude DIR                                   leaves the files under DIR alone (repeatable)

Folders are searched for *.json files. A file that is not JSON is reported and counts as a failure.
"""

import argparse
import decimal
import json
import math
import os
import struct
import sys

INDENT = "  "
WIDTH = 100
VECTOR_MAX = 4


def to_float32(value):
    try:
        return struct.unpack("<f", struct.pack("<f", value))[0]
    except OverflowError:
        return math.copysign(math.inf, value)


def format_number(value):
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, int):
        return str(value)
    if math.isnan(value) or math.isinf(value):
        raise ValueError("not a finite number: %r" % value)
    if value == 0:
        return "-0.0" if math.copysign(1.0, value) < 0 else "0"
    target = to_float32(value)
    if math.isinf(target):
        # Beyond what a float holds: keep the double as it is, so the reader reports it.
        return repr(value)
    for digits in range(1, 18):
        text = "%.*g" % (digits, value)
        if to_float32(float(text)) == target:
            break
    # Plain positional notation, as authored by hand; integral values keep no fraction.
    text = format(decimal.Decimal(text), "f")
    if "." in text:
        text = text.rstrip("0").rstrip(".")
    return text


def is_number(value):
    return isinstance(value, (int, float)) and not isinstance(value, bool)


def is_vector(value):
    return isinstance(value, list) and 0 < len(value) <= VECTOR_MAX and all(is_number(v) for v in value)


def is_scalar(value):
    return not isinstance(value, (dict, list))


def is_plain(value):
    """A value that may sit inside a one-line container: a plain value or a list of them."""
    if isinstance(value, dict):
        return len(value) == 0
    if isinstance(value, list):
        return all(is_scalar(v) for v in value)
    return True


def scalar(value):
    if value is None:
        return "null"
    if isinstance(value, str):
        text = json.dumps(value, ensure_ascii=False)
        try:
            text.encode("utf-8")
        except UnicodeEncodeError:
            # A lone surrogate escape has no UTF-8 form: keep it escaped.
            text = json.dumps(value)
        return text
    return format_number(value)


def inline(value):
    if isinstance(value, dict):
        if not value:
            return "{}"
        return "{" + ", ".join(scalar(k) + ": " + inline(v) for k, v in value.items()) + "}"
    if isinstance(value, list):
        return "[" + ", ".join(inline(v) for v in value) + "]"
    return scalar(value)


def render(value, depth, prefix, suffix, out):
    """Appends the lines of `value`; `prefix` is the key part of its first line, `suffix` a trailing comma."""
    pad = INDENT * depth
    if isinstance(value, (dict, list)):
        one_line = None
        if len(value) == 0 or is_vector(value):
            one_line = inline(value)
        elif all(is_plain(v) for v in (value.values() if isinstance(value, dict) else value)):
            candidate = inline(value)
            if len(pad) + len(prefix) + len(candidate) + len(suffix) <= WIDTH:
                one_line = candidate
        if one_line is not None:
            out.append(pad + prefix + one_line + suffix)
            return
        opening, closing = ("{", "}") if isinstance(value, dict) else ("[", "]")
        out.append(pad + prefix + opening)
        items = list(value.items()) if isinstance(value, dict) else [(None, v) for v in value]
        for i, (key, item) in enumerate(items):
            comma = "," if i + 1 < len(items) else ""
            render(item, depth + 1, "" if key is None else scalar(key) + ": ", comma, out)
        out.append(pad + closing + suffix)
        return
    out.append(pad + prefix + scalar(value) + suffix)


def reject_duplicates(pairs):
    seen = {}
    for key, value in pairs:
        if key in seen:
            raise ValueError("the key %s appears twice" % json.dumps(key, ensure_ascii=False))
        seen[key] = value
    return seen


def format_text(text):
    value = json.loads(text, object_pairs_hook=reject_duplicates)
    lines = []
    render(value, 0, "", "", lines)
    return "\n".join(lines) + "\n"


def json_files(paths, excluded):
    excluded = [os.path.normpath(os.path.abspath(e)) for e in excluded]

    def skipped(path):
        full = os.path.normpath(os.path.abspath(path))
        return any(full == e or full.startswith(e + os.sep) for e in excluded)

    for path in paths:
        if os.path.isdir(path):
            for root, dirs, files in os.walk(path):
                dirs.sort()
                if skipped(root):
                    dirs[:] = []
                    continue
                for name in sorted(files):
                    if name.endswith(".json") and not skipped(os.path.join(root, name)):
                        yield os.path.join(root, name)
        elif not skipped(path):
            yield path


def main():
    parser = argparse.ArgumentParser(description="Formats the game's authored JSON files.")
    parser.add_argument("--check", action="store_true", help="list unformatted files instead of rewriting")
    parser.add_argument("--exclude", action="append", default=[], metavar="DIR", help="leave DIR alone")
    parser.add_argument("paths", nargs="+")
    args = parser.parse_args()

    failures = 0
    count = 0
    for path in json_files(args.paths, args.exclude):
        count += 1
        try:
            with open(path, encoding="utf-8") as f:
                text = f.read()
            formatted = format_text(text)
        except (OSError, UnicodeDecodeError, ValueError) as e:
            print("%s: %s" % (path, e), file=sys.stderr)
            failures += 1
            continue
        if formatted == text:
            continue
        if args.check:
            print("%s: not formatted (run scripts/format-json.py %s)" % (path, path))
            failures += 1
        else:
            with open(path, "w", encoding="utf-8") as f:
                f.write(formatted)
            print("formatted %s" % path)
    if args.check:
        print("%d files checked, %d not formatted" % (count, failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
