#!/usr/bin/env python3
"""mw streams a line of any length: the echo goes out as the line comes in,
and only what a cell can see is kept.

A line of LINE_BYTES bytes with no line end is generated on the fly and fed
through a pipe (never written to disk); the output is read as it comes and
only its count and its end are kept. With MAX_RSS_MB, mw's peak resident size
(read from /proc while it runs) must stay under it. Then a few lines whose
answers depend on where the cell's text ends, and a CR that arrives in one
read and its LF in the next.

Usage: long_line_test.py LINE_BYTES MAX_RSS_MB MW [RUNNER...]   (MAX_RSS_MB 0: not measured)
"""
import os
import subprocess
import sys
import threading
import time

BLOCK = 1 << 20
passes = failures = 0


def expect(name, want, got):
    global passes, failures
    if want == got:
        passes += 1
    else:
        failures += 1
        print(f"FAIL {name}\nexpected: {want!r}\nactual:   {got!r}")


def feed(pipe, total):
    block = b"H" * BLOCK
    left = total
    while left > 0:
        pipe.write(block[:min(left, BLOCK)])
        left -= BLOCK
    pipe.close()


def peak_resident_kb(pid):
    """The process's peak resident size so far (since its exec), while it runs."""
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmHWM:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def long_line(command, total, max_rss_mb):
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    writer = threading.Thread(target=feed, args=(child.stdin, total))
    writer.start()
    count, tail, others, peak_kb = 0, b"", 0, 0
    while chunk := child.stdout.read(BLOCK):
        count += len(chunk)
        tail = (tail + chunk)[-64:]
        others += len(chunk) - chunk.count(b"H")
        peak_kb = max(peak_kb, peak_resident_kb(child.pid))
    writer.join()
    expect("long line: exit status", 0, child.wait())
    answer = b"\t#VALUE!\n"
    expect("long line: the echo and the answer", (total + len(answer), b"H" * 8 + answer, len(answer)),
           (count, tail[-8 - len(answer):], others))
    if max_rss_mb:
        peak_mb = peak_kb / 1024
        print(f"peak resident size with a line of {total} bytes: {peak_mb:.1f} MB")
        expect(f"long line: peak resident size under {max_rss_mb} MB", True, peak_mb < max_rss_mb)


def where_the_text_ends(command):
    lines = [b"H" * 255, b"H" * 256, b"H" * 255 + b"\0" + b"Xy" * 100_000, b"H2O\0" + b"X" * 300_000]
    out = subprocess.run(command, input=b"".join(line + b"\n" for line in lines),
                         stdout=subprocess.PIPE, check=True).stdout
    want = [b"H" * 255 + b"\t257.0247", b"H" * 256 + b"\t#VALUE!",
            b"H" * 255 + b"\\x00" + b"Xy" * 100_000 + b"\t257.0247",
            b"H2O\\x00" + b"X" * 300_000 + b"\t18.01528"]
    got = out.split(b"\n")
    expect("where the text ends: lines", len(want) + 1, len(got))
    for i, line in enumerate(want):
        expect(f"where the text ends: line {i + 1}", line[:40] + line[-20:],
               got[i][:40] + got[i][-20:] if i < len(got) else b"")
        expect(f"where the text ends: line {i + 1} length", len(line), len(got[i]) if i < len(got) else 0)


def split_line_end(command):
    child = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE)
    for part in (b"H2O\r", b"\nH2\r", b"O\nNaCl\r"):
        child.stdin.write(part)
        child.stdin.flush()
        time.sleep(0.3)
    child.stdin.close()
    out = child.stdout.read()
    child.wait()
    expect("a CR and its LF in two reads", b"H2O\t18.01528\nH2\\x0DO\t#VALUE!\nNaCl\t58.442468\n", out)


def main():
    total, max_rss_mb = int(sys.argv[1]), int(sys.argv[2])
    command = sys.argv[4:] + [sys.argv[3]]
    os.environ.setdefault("WINEDEBUG", "-all")
    long_line(command, total, max_rss_mb)
    where_the_text_ends(command)
    split_line_end(command)
    print(f"{passes} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
