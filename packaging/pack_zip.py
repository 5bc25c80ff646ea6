"""Writes a zip whose bytes depend only on its entries: given order, one time
for every entry, plain file modes.

    pack_zip.py OUT.zip SOURCE_DATE_EPOCH NAME=PATH...
"""

import datetime
import sys
import zipfile


def main():
    out, epoch, entries = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    # The zip format keeps local time in even seconds from 1980: the moment is
    # written as UTC, whatever the time zone of the build.
    moment = datetime.datetime.fromtimestamp(max(epoch, 315532800), datetime.timezone.utc)
    date_time = moment.timetuple()[:5] + (moment.second // 2 * 2,)
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as archive:
        for entry in entries:
            name, path = entry.split("=", 1)
            info = zipfile.ZipInfo(name, date_time)
            info.compress_type = zipfile.ZIP_DEFLATED
            info.create_system = 3  # Unix, so that the mode below is read
            info.external_attr = 0o644 << 16
            with open(path, "rb") as file:
                archive.writestr(info, file.read(), compresslevel=9)


if __name__ == "__main__":
    main()
