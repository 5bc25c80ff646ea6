"""Writes a zip whose bytes depend only on its entries: given order, one time
for every entry, plain file modes.

    pack_zip.py OUT.zip SOURCE_DATE_EPOCH NAME=PATH...
"""

import datetime
import sys
import zipfile


def zip_moment(epoch):
    """The moment as the zip format keeps it: local time in even seconds from
    1980, written as UTC whatever the time zone of the build."""
    moment = datetime.datetime.fromtimestamp(max(epoch, 315532800), datetime.timezone.utc)
    return moment.replace(tzinfo=None, second=moment.second // 2 * 2)


def write_zip(out, epoch, entries):
    """Writes `entries`, (name, bytes) pairs, in their order, to the file `out`."""
    date_time = zip_moment(epoch).timetuple()[:6]
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = 0o644 << 16
            archive.writestr(info, data, compresslevel=9)


def main():
    out, epoch, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    files = []
    for entry in entries:
        name, path = entry.split("=", 1)
        with open(path, "rb") as file:
            files.append((name, file.read()))
    write_zip(out, epoch, files)


if __name__ == "__main__":
    main()
