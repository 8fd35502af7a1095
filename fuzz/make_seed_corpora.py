#!/usr/bin/env python3
"""Writes the seed corpora of the block reader and error reply harnesses, whose inputs are
scripts of reply pieces (scripted_replies.h) and so not easily typed by hand. Run it from any
directory; it writes its own seeds into fuzz/corpus/block_reader and fuzz/corpus/error_reply,
overwriting them, and leaves every other input there alone: those are inputs the fuzzers
found and that were kept."""

import pathlib
import struct

HERE = pathlib.Path(__file__).resolve().parent
BYTES, BYTES_WITH_END, TIMEOUT, FAILURE = 0, 1, 2, 3


def piece(data, end=True):
    return bytes([BYTES_WITH_END if end else BYTES]) + struct.pack("<H", len(data)) + data


def script(*steps, read_limit=0):
    return bytes([read_limit]) + b"".join(steps)


def block(values, extra=b""):
    data = b"".join(struct.pack("<d", v) for v in values) + extra
    length = str(len(data)).encode()
    return b"#" + str(len(length)).encode() + length + data


def burst_rms(n):
    return [0.1 + 0.001 * i for i in range(n)]


def write(folder, seeds):
    target = HERE / "corpus" / folder
    target.mkdir(parents=True, exist_ok=True)
    for name, content in seeds.items():
        (target / name).write_bytes(content)


write("block_reader", {
    "three_values": script(piece(block(burst_rms(3)) + b"\n")),
    "three_values_byte_reads": script(piece(block(burst_rms(3)) + b"\n"), read_limit=1),
    "empty_block": script(piece(b"#10\n")),
    "value_bytes_hold_line_feed": script(piece(block([struct.unpack("<d", b"\n\r\n\r\n\r\x0a\x3f")[0]]) + b"\n"), read_limit=7),
    "length_not_multiple_of_8": script(piece(block(burst_rms(2), extra=b"\x01\x02\x03") + b"\n")),
    "oversized_501_values": script(piece(block(burst_rms(501)) + b"\n"), read_limit=200),
    "cut_mid_data_timeout": script(piece(block(burst_rms(4))[:20], end=False)),
    "cut_mid_data_failure": script(piece(block(burst_rms(4))[:27], end=False), bytes([FAILURE])),
    "ends_early_with_end": script(piece(block(burst_rms(4))[:30])),
    "stale_reply_first": script(piece(b"+0,\"No error\"\n"), piece(block(burst_rms(2)) + b"\n")),
    "indefinite_length": script(piece(b"#0" + struct.pack("<d", 0.5) + b"\n")),
    "letters_in_length": script(piece(b"#3a24" + bytes(24) + b"\n")),
    "header_timeout": script(piece(b"#", end=False), bytes([TIMEOUT])),
    "nothing_arrives": script(),
    "longest_length_field": script(piece(b"#9000000016" + bytes(16) + b"\n")),
})

write("error_reply", {
    "empty_queue": script(piece(b"+0,\"No error\"\n")),
    "two_errors": script(piece(b"-113,\"Undefined header\"\n"), piece(b"-222,\"Data out of range\"\n"),
                         piece(b"+0,\"No error\"\n")),
    "byte_reads": script(piece(b"-113,\"Undefined header\"\n"), piece(b"+0,\"No error\"\n"), read_limit=1),
    "single_byte_reply": script(piece(b"5"), piece(b"+0,\"No error\"\n")),
    "long_entry": script(piece(b"-300,\"" + b"x" * 150 + b"\"\n"), piece(b"0,\"No error\"\n")),
    "zero_byte_inside": script(piece(b"-1\x0013,\"x\"\n"), piece(b"+0,\"No error\"\n")),
    "never_empty": script(*[piece(b"-350,\"Queue overflow\"\n")] * 101),
    "timeout": script(piece(b"-113,\"Undefined header\"\n"), bytes([TIMEOUT])),
    "failed_read": script(bytes([FAILURE])),
    "never_answers": script(),
    "entry_without_end": script(piece(b"-113,\"Undefined header\"\n", end=False), bytes([TIMEOUT]),
                                piece(b"+0,\"No error\"\n")),
})
