#!/usr/bin/env python3
"""xls_write benchmark: our .xls writer against the established BIFF8 writers.

Each writer makes the same workbook (20 columns x ROWS rows of numbers, Cyrillic text and
dates, a bold header, thin borders on every cell) in a process of its own; the whole
process is timed and its peak memory taken. Writers that are not installed are skipped:
python3-xlwt, libspreadsheet-writeexcel-perl, and the npm package xlsx (SheetJS) found
through NODE_PATH. Needs GNU time (/usr/bin/time).

Usage: tools/bench/xls_write.py BENCH_BINARY [ROWS ...]
  BENCH_BINARY  xls_write_bench from a release build, e.g.
                cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DDROPLINE_TESTS=OFF
                cmake --build build/release --target xls_write_bench
  ROWS          row counts to measure (default: 10000 60000)
Targets: at least 5x faster than the fastest reference, peak memory under 2x the file.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def writers(bench_binary):
    yield "dropline", [bench_binary]
    yield "xlwt", ["/usr/bin/python3", os.path.join(HERE, "bench_xlwt.py")]
    yield "WriteExcel", ["perl", os.path.join(HERE, "bench_writeexcel.pl")]
    yield "SheetJS", ["node", os.path.join(HERE, "bench_sheetjs.js")]


def available(name):
    probes = {
        "xlwt": ["/usr/bin/python3", "-c", "import xlwt"],
        "WriteExcel": ["perl", "-MSpreadsheet::WriteExcel", "-e1"],
        "SheetJS": ["node", "-e", "require('xlsx')"],
    }
    if name not in probes:
        return True
    return subprocess.run(probes[name], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def measure(command):
    """Runs a command; returns (seconds, peak resident memory in bytes).

    GNU time starts the command: a child forked from this Python process would count
    Python's own memory as its peak until it runs the command."""
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        raise RuntimeError("failed: " + " ".join(command) + "\n" + result.stderr)
    return seconds, int(result.stderr.strip().splitlines()[-1]) * 1024


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bench_binary = os.path.abspath(sys.argv[1])
    row_counts = [int(r) for r in sys.argv[2:]] or [10000, 60000]
    folder = tempfile.mkdtemp(prefix="xls_write_")
    try:
        _, floor = measure([bench_binary, "0", os.path.join(folder, "empty.xls")])
        print(f"our process with an empty workbook: {floor / 2**20:.1f} MB peak")
        for rows in row_counts:
            print(f"\n20 columns x {rows} rows")
            print(f"{'writer':<12}{'seconds':>10}{'peak MB':>10}{'file MB':>10}")
            results = {}
            for name, command in writers(bench_binary):
                if not available(name):
                    print(f"{name:<12}{'not installed':>30}")
                    continue
                output = os.path.join(folder, f"{name}_{rows}.xls")
                seconds, peak = measure(command + [str(rows), output])
                size = os.path.getsize(output)
                results[name] = (seconds, peak, size)
                print(f"{name:<12}{seconds:>10.3f}{peak / 2**20:>10.1f}{size / 2**20:>10.1f}")
            ours = results["dropline"]
            references = {n: r for n, r in results.items() if n != "dropline"}
            for name, (seconds, peak, _) in sorted(references.items()):
                print(f"  {name}: {seconds / ours[0]:.1f}x our time, "
                      f"{peak / ours[1]:.1f}x our memory")
            if references:
                fastest = min(r[0] for r in references.values())
                print(f"  speed-up over the fastest reference: {fastest / ours[0]:.1f}x "
                      "(target >= 5x)")
            print(f"  our peak memory / our file size: {ours[1] / ours[2]:.2f} (target < 2); "
                  f"without the empty-workbook floor: {(ours[1] - floor) / ours[2]:.2f}")
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
