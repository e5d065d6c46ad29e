"""Reads a dBASE file with an independent reader (Debian's python3-dbfread) and prints
its columns and records as JSON in UTF-8, for the export tests to compare."""
import datetime
import json
import sys

from dbfread import DBF


def plain(value):
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%d %H:%M:%S")
    if isinstance(value, datetime.date):
        return value.strftime("%Y-%m-%d")
    return value


# Records as lists of (name, value), so columns of equal names both show.
table = DBF(sys.argv[1], load=True, recfactory=list)
out = {
    "version": table.header.dbversion,
    "encoding": table.encoding,
    "fields": [[f.name, f.type, f.length, f.decimal_count] for f in table.fields],
    "records": [[plain(v) for _, v in record] for record in table.records],
}
json.dump(out, sys.stdout, ensure_ascii=False)
