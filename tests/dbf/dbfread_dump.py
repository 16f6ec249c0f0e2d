"""Prints the fields, live records and deleted records of a DBF file as JSON, as the
independent reader sees them. Usage: dbfread_dump.py FILE ENCODING"""
import json
import sys

from dbfread import DBF


def text(value):
    return None if value is None else str(value)


def main():
    path, encoding = sys.argv[1], sys.argv[2]
    table = DBF(path, encoding=encoding, load=True)
    json.dump({
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "records": [[text(v) for v in r.values()] for r in table.records],
        "deleted": [[text(v) for v in r.values()] for r in table.deleted],
    }, sys.stdout, ensure_ascii=False)


main()
