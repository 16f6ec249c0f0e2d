"""Prints the fields, live records and deleted records of a DBF file as JSON, as the
independent reader sees them. Usage: dbfread_dump.py FILE ENCODING [raw-memo]
With raw-memo a memo field gives the text it holds instead of a block of the memo file."""
import json
import sys

from dbfread import DBF, FieldParser


class RawMemoParser(FieldParser):
    def parseM(self, field, data):
        return self.decode_text(data.strip())


def text(value):
    return None if value is None else str(value)


def main():
    path, encoding = sys.argv[1], sys.argv[2]
    raw_memo = sys.argv[3:] == ["raw-memo"]
    table = DBF(path, encoding=encoding, load=True, ignore_missing_memofile=raw_memo,
                parserclass=RawMemoParser if raw_memo else FieldParser)
    json.dump({
        "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
        "records": [[text(v) for v in r.values()] for r in table.records],
        "deleted": [[text(v) for v in r.values()] for r in table.deleted],
    }, sys.stdout, ensure_ascii=False)


main()
