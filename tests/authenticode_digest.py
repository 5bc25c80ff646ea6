"""Prints the Authenticode SHA-256 digest of a PE file: the hash of the file
without its checksum, its certificate table entry and the certificate table
itself, which signing adds. An unsigned file and the same file signed have
the same digest.

    authenticode_digest.py FILE
"""

import hashlib
import struct
import sys


def digest(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    checksum = optional + 64
    directories = optional + (96 if magic == 0x10B else 112)
    security = directories + 4 * 8
    table, size = struct.unpack_from("<II", data, security)
    end = table if size else len(data)
    sha = hashlib.sha256()
    sha.update(data[:checksum])
    sha.update(data[checksum + 4:security])
    sha.update(data[security + 8:end])
    return sha.hexdigest().upper()


if __name__ == "__main__":
    with open(sys.argv[1], "rb") as file:
        print(digest(file.read()))
