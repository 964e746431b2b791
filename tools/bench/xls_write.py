#!/usr/bin/env python3
"""xls_write benchmark: our .xls writer against the established BIFF8 writers.

Each writer makes the same workbook (20 columns x ROWS rows of numbers, Cyrillic text and
dates, a bold header, thin borders on every cell) in a process of its own; the whole
process is timed and its peak memory taken, over several samples after a warm-up (median,
min and max). Writers that are not installed are skipped: python3-xlwt,
libspreadsheet-writeexcel-perl, and the npm package xlsx (SheetJS) as node finds it from the
current folder or NODE_PATH. Needs GNU time (/usr/bin/time).

Fails, saying why, when a writer that is installed fails or writes an empty file.

Usage: tools/bench/xls_write.py BENCH_BINARY [--samples N] [ROWS ...]
  BENCH_BINARY  xls_write_bench from a release build (tools/setup.sh run builds it in
                build/release/tools/bench)
  --samples N   samples per writer and row count (default 5)
  ROWS          row counts to measure (default: 10000 60000)
Targets: at least 5x faster than the fastest reference, peak memory under 2x the file.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


class Failed(Exception):
    """A writer failed or wrote nothing: the figures would not measure the work."""


def sheetjs_module():
    """The file node loads for require('xlsx') from here, or None where it finds none.

    The reference script lives elsewhere, so it is handed the module's file rather than
    resolving the name from its own folder."""
    result = subprocess.run(["node", "-e", "console.log(require.resolve('xlsx'))"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    return result.stdout.strip() if result.returncode == 0 else None


def writers(bench_binary):
    """(name, command, environment) of every writer installed; names of the others."""
    found, missing = [], []
    found.append(("dropline", [bench_binary], None))
    probes = [
        ("xlwt", ["/usr/bin/python3", "-c", "import xlwt"],
         ["/usr/bin/python3", os.path.join(HERE, "bench_xlwt.py")]),
        ("WriteExcel", ["perl", "-MSpreadsheet::WriteExcel", "-e1"],
         ["perl", os.path.join(HERE, "bench_writeexcel.pl")]),
    ]
    for name, probe, command in probes:
        if subprocess.run(probe, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0:
            found.append((name, command, None))
        else:
            missing.append(name)
    module = sheetjs_module()
    if module:
        found.append(("SheetJS", ["node", os.path.join(HERE, "bench_sheetjs.js")],
                      dict(os.environ, SHEETJS_MODULE=module)))
    else:
        missing.append("SheetJS")
    return found, missing


def run_once(command, environment):
    """Runs a command; returns (seconds, peak resident memory in bytes).

    GNU time starts the command: a child forked from this Python process would count
    Python's own memory as its peak until it runs the command."""
    start = time.perf_counter()
    result = subprocess.run(["/usr/bin/time", "-f", "%M"] + command, env=environment,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.perf_counter() - start
    if result.returncode != 0:
        raise Failed("failed: " + " ".join(command) + "\n" + result.stderr.strip())
    return seconds, int(result.stderr.strip().splitlines()[-1]) * 1024


class Sample:
    """One writer's samples at one row count."""

    def __init__(self, times, peaks, size):
        self.times, self.peaks, self.size = times, peaks, size
        self.seconds = statistics.median(times)
        self.peak = statistics.median(peaks)


def sample(command, environment, rows, output, samples):
    """A warm-up run, then `samples` timed runs writing `rows` rows to `output`."""
    times, peaks = [], []
    for run in range(samples + 1):
        if os.path.exists(output):
            os.remove(output)
        seconds, peak = run_once(command + [str(rows), output], environment)
        size = os.path.getsize(output) if os.path.exists(output) else 0
        if size == 0:
            raise Failed(f"{' '.join(command)} wrote no file for {rows} rows")
        if run > 0:
            times.append(seconds)
            peaks.append(peak)
    return Sample(times, peaks, size)


def measure(bench_binary, row_counts, samples, folder):
    found, missing = writers(bench_binary)
    if missing:
        print("not installed (skipped): " + ", ".join(missing))
    floor = sample([bench_binary], None, 0, os.path.join(folder, "empty.xls"), samples).peak
    print(f"our process with an empty workbook: {floor / 2**20:.1f} MB peak")
    for rows in row_counts:
        print(f"\n20 columns x {rows} rows, {samples} samples after a warm-up")
        print(f"{'writer':<12}{'seconds (min, max)':>28}{'peak MB':>10}{'file MB':>10}")
        results = {}
        for name, command, environment in found:
            output = os.path.join(folder, f"{name}_{rows}.xls")
            result = sample(command, environment, rows, output, samples)
            results[name] = result
            spread = (f"{result.seconds:.3f} ({min(result.times):.3f}, "
                      f"{max(result.times):.3f})")
            print(f"{name:<12}{spread:>28}{result.peak / 2**20:>10.1f}"
                  f"{result.size / 2**20:>10.1f}")
        ours = results["dropline"]
        references = {n: r for n, r in results.items() if n != "dropline"}
        for name, result in sorted(references.items()):
            print(f"  {name}: {result.seconds / ours.seconds:.1f}x our time, "
                  f"{result.peak / ours.peak:.1f}x our memory")
        if references:
            fastest = min(r.seconds for r in references.values())
            print(f"  speed-up over the fastest reference: {fastest / ours.seconds:.1f}x "
                  "(target >= 5x)")
        print(f"  our peak memory / our file size: {ours.peak / ours.size:.2f} (target < 2); "
              f"without the empty-workbook floor: {(ours.peak - floor) / ours.size:.2f}")


def main():
    arguments = sys.argv[1:]
    samples = 5
    if "--samples" in arguments:
        at = arguments.index("--samples")
        samples = int(arguments[at + 1])
        del arguments[at:at + 2]
    if not arguments or samples < 1:
        print(__doc__)
        return 2
    bench_binary = os.path.abspath(arguments[0])
    row_counts = [int(r) for r in arguments[1:]] or [10000, 60000]
    folder = tempfile.mkdtemp(prefix="xls_write_")
    try:
        measure(bench_binary, row_counts, samples, folder)
    except Failed as error:
        print(f"xls_write: FAILED: {error}", file=sys.stderr)
        return 1
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
