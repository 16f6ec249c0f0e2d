#!/usr/bin/env python3
"""Writes the seed corpus of the parser fuzz target: one file per statement of the
demo's seed scripts and the test fixtures, and per SQL or PL/SQL text literal of the
instance's tests."""
import hashlib
import pathlib
import re
import sys

root = pathlib.Path(__file__).resolve().parents[2]
out = pathlib.Path(sys.argv[1])
out.mkdir(parents=True, exist_ok=True)

STATEMENT = re.compile(r"^\s*(SELECT|WITH|INSERT|UPDATE|DELETE|MERGE|CREATE|ALTER|DROP|GRANT|REVOKE|BEGIN|"
                       r"DECLARE|LOCK|COMMIT|ROLLBACK|SAVEPOINT|SET|TRUNCATE|COMMENT|ANALYZE|EXPLAIN|CALL)\b",
                       re.IGNORECASE)
LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def write(text):
    data = text.strip().encode("utf-8", "replace")
    if data:
        (out / hashlib.sha1(data).hexdigest()).write_bytes(data)


def script_statements(text):
    # Statements end at a line holding only "/" (or ";" for plain SQL lines).
    for chunk in re.split(r"\n\s*/\s*(?:\n|$)", text):
        yield chunk


count = 0
for path in list(root.glob("demo/**/*.sql")) + list(root.glob("tests/**/fixtures/**/*.sql")):
    for statement in script_statements(path.read_text(encoding="utf-8", errors="replace")):
        write(statement)
        count += 1
for path in root.glob("tests/platform/instance/**/*.cpp"):
    source = path.read_text(encoding="utf-8", errors="replace")
    # Adjacent literals form one text, as the compiler joins them.
    source = re.sub(r'"\s*\n\s*"', "", source)
    for match in LITERAL.finditer(source):
        text = bytes(match.group(1), "utf-8").decode("unicode_escape", "replace")
        if STATEMENT.match(text):
            write(text)
            count += 1
print(f"{count} seeds in {out}")
