#!/usr/bin/env python3
"""Writes the seed inputs of the LZH decoder targets from the first member of
each archive given: a byte choosing the method within its family, two bytes of
output size (each target cuts it to its limit), then the compressed data;
and MacBinary files for the MacBinary target."""
import os
import struct
import sys

FAMILIES = {
    "lzh_static_huffman_fuzz": ["-lh4-", "-lh5-", "-lh6-", "-lh7-", "-lhx-"],
    "lzh_dynamic_huffman_fuzz": ["-lh1-"],
    "lzh_larc_fuzz": ["-lzs-", "-lz5-"],
    "lzh_pmarc_fuzz": ["-pm1-", "-pm2-"],
    "lzh_lhark_fuzz": ["lhark"],
}
MAX_OUTPUT = 65535
MAX_DATA = 12288  # more than the largest limit, 9 KiB of output, needs


def first_member(archive):
    """(method, data, original size) of the first member at offset 0."""
    method = archive[2:7].decode("latin-1")
    packed, original = struct.unpack_from("<II", archive, 7)
    level = archive[20]
    if level == 0:
        start = archive[0] + 2
    elif level == 1:
        start = archive[0] + 2
        name_end = 22 + archive[21]
        if method == "-lh7-" and archive[name_end + 2] == 0x20:
            method = "lhark"
        next_size = struct.unpack_from("<H", archive, start - 2)[0]
        while next_size:
            start += next_size
            packed -= next_size
            next_size = struct.unpack_from("<H", archive, start - 2)[0]
    elif level == 2:
        start = struct.unpack_from("<H", archive, 0)[0]
    else:
        start = struct.unpack_from("<I", archive, 24)[0]
    return method, archive[start:start + packed], original


def crc_xmodem(data):
    crc = 0
    for byte in data:
        crc ^= byte << 8
        for _ in range(8):
            crc = ((crc << 1) ^ 0x1021 if crc & 0x8000 else crc << 1) & 0xFFFF
    return crc


def mac_binary(name, data, resource):
    """A MacBinary II file, the content MacLHA stores for each file."""
    header = bytearray(128)
    header[1] = len(name)
    header[2:2 + len(name)] = name
    header[65:73] = b"TEXTttxt"
    struct.pack_into(">IIII", header, 83, len(data), len(resource), 0xB0000000, 0xB0000000)
    header[122] = header[123] = 129
    struct.pack_into(">H", header, 124, crc_xmodem(header[:124]))
    pad = lambda b: b + bytes(-len(b) % 128)
    return bytes(header) + pad(data) + resource


def write_mac_seeds(out_root):
    folder = os.path.join(out_root, "lzh_macbinary_fuzz")
    os.makedirs(folder, exist_ok=True)
    for file, (data, resource) in {"both": (b"data fork" * 20, b"resource"), "resource": (b"", b"resource" * 30)}.items():
        with open(os.path.join(folder, file), "wb") as f:
            f.write(mac_binary(b"Read Me", data, resource))


def main(out_root, archives):
    write_mac_seeds(out_root)
    for path in archives:
        with open(path, "rb") as f:
            method, data, original = first_member(f.read())
        for target, family in FAMILIES.items():
            if method not in family:
                continue
            size = min(original, MAX_OUTPUT)
            seed = bytes([family.index(method), size >> 8, size & 0xFF]) + data[:MAX_DATA]
            os.makedirs(os.path.join(out_root, target), exist_ok=True)
            with open(os.path.join(out_root, target, os.path.basename(path)), "wb") as f:
                f.write(seed)


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2:])
