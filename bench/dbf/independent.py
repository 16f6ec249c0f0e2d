"""The independent writer (python3-dbf) and reader (python3-dbfread) on the benchmark's
ten-field table. Prints the seconds the work took, without interpreter start-up.
Usage: independent.py write FILE RECORDS | independent.py read FILE"""
import datetime
import sys
import time

SPEC = ("NAZIV C(30); KODA C(10); ZNESEK N(12,2); KOLICINA N(8,0); DATUM D; DA L; OPIS C(50); "
        "CENA N(10,3); STEVEC N(10,0); OZNAKA C(1)")


def write(path, count):
    import dbf
    start = time.perf_counter()
    table = dbf.Table(path, SPEC, dbf_type="db3", codepage="cp1250")
    table.open(dbf.READ_WRITE)
    day = datetime.date(2024, 3, 5)
    for i in range(count):
        table.append(("Naziv %d" % i, "K%d" % (i % 1000), i * 0.25, i % 10000, day, i % 2 == 0,
                      "Opis zapisa", i / 8, i, "A"))
    table.close()
    return time.perf_counter() - start


def read(path):
    from dbfread import DBF
    start = time.perf_counter()
    values = 0
    for record in DBF(path, encoding="cp1250"):
        values += len(record)
    return time.perf_counter() - start


def main():
    if sys.argv[1] == "write":
        print(write(sys.argv[2], int(sys.argv[3])))
    else:
        print(read(sys.argv[2]))


main()
