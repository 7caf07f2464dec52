#!/usr/bin/env python3
"""Runs rest-eval over the LUDB records and prints how the global measurements agree with
the expert delineation, against the tolerances of IEC 60601-2-51 for global durations and
intervals (mean difference / standard deviation of the differences, in ms).

    tools/rest-eval/rest-table.py [--rest-eval PATH] [--jobs N] [LUDB_FOLDER]

LUDB_FOLDER defaults to ../shared/data/ecg/ludb beside the source tree; rest-eval defaults to
build/bin/rest-eval. Differences are ours minus the reference, per record; a record counts
for a measurement when both sides have it, and the lines "only ours" / "only reference"
count the records where one side has it and the other not. A second interval table leaves
out the records with an artificial pacemaker (column "Cardiac pacing" of ludb.csv): the
analysis does not look for pacing spikes, which then count as part of the QRS complex.
"""
import csv
import argparse
import math
import os
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))

# IEC 60601-2-51: acceptable mean difference and standard deviation, ms.
TOLERANCES = {"p": (10, 15), "pr": (10, 10), "qrs": (6, 10), "qt": (12, 30)}
INTERVAL_NAMES = {"p": "P duration", "pr": "PR interval", "qrs": "QRS duration", "qt": "QT interval"}
MARK_NAMES = {"pon": "P onset", "poff": "P offset", "qrson": "QRS onset", "qrsoff": "QRS offset", "toff": "T offset"}


def pairs(words):
    """'p 100 pr 150' -> {'p': 100.0, 'pr': 150.0}; -1 means absent."""
    out = {}
    for key, value in zip(words[0::2], words[1::2]):
        try:
            number = float(value)
        except ValueError:
            continue
        out[key] = None if number == -1 else number
    return out


def paced_records(ludb):
    """Paths of the records whose ludb.csv row names a cardiac pacing."""
    path = os.path.join(ludb, "ludb.csv")
    if not os.path.exists(path):
        return set()
    with open(path, newline="") as f:
        return {os.path.normpath(os.path.join(ludb, "data", row["ID"])) for row in csv.DictReader(f) if row.get("Cardiac pacing", "").strip()}


def interval_table(results):
    print("| interval | records | mean diff ms | SD ms | IEC 60601-2-51 mean / SD | within | only ours | only reference |")
    print("|---|---|---|---|---|---|---|---|")
    for key, name in INTERVAL_NAMES.items():
        n, mean, sd, only_ours, only_ref = compare(results, "ours", "ref", key)
        limit_mean, limit_sd = TOLERANCES[key]
        within = "yes" if abs(mean) <= limit_mean and sd <= limit_sd else "no"
        print(f"| {name} | {n} | {mean:+.1f} | {sd:.1f} | ±{limit_mean} / {limit_sd} | {within} | {only_ours} | {only_ref} |")


def run(rest_eval, record):
    done = subprocess.run([rest_eval, "--reference", record], capture_output=True, text=True)
    if done.returncode != 0:
        return record, None
    lines = {}
    for line in done.stdout.splitlines():
        words = line.split()
        if words:
            lines[words[0]] = words[1:]
    intervals = lines.get("intervals", [])
    axes_at = intervals.index("axes") if "axes" in intervals else len(intervals)
    return record, {
        "ours": pairs(intervals[:axes_at]),
        "ours_marks": pairs(lines.get("marks", [])),
        "ref": pairs(lines.get("reference", [])),
        "ref_marks": pairs(lines.get("refmarks", [])),
    }


def stats(differences):
    n = len(differences)
    if n == 0:
        return 0, float("nan"), float("nan")
    mean = sum(differences) / n
    sd = math.sqrt(sum((d - mean) ** 2 for d in differences) / (n - 1)) if n > 1 else 0.0
    return n, mean, sd


def compare(results, ours_key, ref_key, name):
    differences, only_ours, only_ref = [], 0, 0
    for r in results:
        a, b = r[ours_key].get(name), r[ref_key].get(name)
        if a is not None and b is not None:
            differences.append(a - b)
        elif a is not None:
            only_ours += 1
        elif b is not None:
            only_ref += 1
    return stats(differences) + (only_ours, only_ref)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("ludb", nargs="?", default=os.path.join(ROOT, "..", "shared", "data", "ecg", "ludb"))
    parser.add_argument("--rest-eval", default=os.path.join(ROOT, "build", "bin", "rest-eval"))
    parser.add_argument("--jobs", type=int, default=4)
    args = parser.parse_args()
    with open(os.path.join(args.ludb, "RECORDS")) as f:
        records = [os.path.normpath(os.path.join(args.ludb, line.strip())) for line in f if line.strip()]
    with ThreadPoolExecutor(max_workers=args.jobs) as pool:
        outcome = list(pool.map(lambda r: run(args.rest_eval, r), records))
    failed = [r for r, result in outcome if result is None]
    results = [result for _, result in outcome if result is not None]
    paced = paced_records(args.ludb)
    unpaced = [result for r, result in outcome if result is not None and os.path.normpath(r) not in paced]

    print(f"LUDB records analysed: {len(results)} of {len(records)}" + (f" (failed: {', '.join(failed)})" if failed else ""))
    print()
    interval_table(results)
    print()
    print("| wave mark | records | mean diff ms | SD ms | only ours | only reference |")
    print("|---|---|---|---|---|---|")
    for key, name in MARK_NAMES.items():
        n, mean, sd, only_ours, only_ref = compare(results, "ours_marks", "ref_marks", key)
        print(f"| {name} | {n} | {mean:+.1f} | {sd:.1f} | {only_ours} | {only_ref} |")
    if paced and len(unpaced) < len(results):
        print()
        print(f"Without the {len(results) - len(unpaced)} paced records:")
        print()
        interval_table(unpaced)
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main())
