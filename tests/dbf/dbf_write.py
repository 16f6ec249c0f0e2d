"""Writes a dBASE III table (and its memo file) with the independent writer. Reads JSON
from stdin: {"path", "encoding", "spec" ("NAME C(20); ..."), "records" (lists of values,
dates as "YYYY-MM-DD"), "deleted" (indices of records to delete)}."""
import datetime
import json
import sys

import dbf


def convert(value, field_type):
    if value is None:
        return None
    if field_type == "D":
        return datetime.date.fromisoformat(value)
    return value


def main():
    job = json.load(sys.stdin)
    table = dbf.Table(job["path"], job["spec"], dbf_type="db3", codepage=job["encoding"])
    table.open(dbf.READ_WRITE)
    types = [chr(table.field_info(name).field_type) for name in table.field_names]
    for values in job["records"]:
        table.append(tuple(convert(v, t) for v, t in zip(values, types)))
    for index in job.get("deleted", []):
        with table[index] as record:
            dbf.delete(record)
    table.close()


main()
