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
A further table compares with a reference that passes over one lead's outlying marks (second
earliest onset, second latest offset). The interval table is repeated for the odd and the even records, to show whether a change
holds on records it was not tuned on. The last table sets the conduction statements beside
the diagnoses of ludb.csv (column "Conduction abnormalities"): calls on records with that
diagnosis, and calls on records with no conduction diagnosis and no pacing, where a
statement of a block is a false call.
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


# Interpretation statement codes and the ludb.csv conduction diagnosis each one claims.
CONDUCTION = [
    ("complete RBBB", {206, 212}, "complete right bundle branch block"),
    ("incomplete RBBB", {207}, "incomplete right bundle branch block"),
    ("complete LBBB", {208}, "complete left bundle branch block"),
    ("incomplete LBBB", {209}, "incomplete left bundle branch block"),
    ("IVCD", {213}, "non-specific intravintricular conduction delay"),
    ("first-degree AV block", {201}, "i degree av block"),
]


def ludb_rows(ludb):
    """ludb.csv rows by record path; empty when the table is missing."""
    path = os.path.join(ludb, "ludb.csv")
    if not os.path.exists(path):
        return {}
    with open(path, newline="") as f:
        return {os.path.normpath(os.path.join(ludb, "data", row["ID"])): row for row in csv.DictReader(f)}


def paced_records(rows):
    """Paths of the records whose ludb.csv row names a cardiac pacing."""
    return {path for path, row in rows.items() if row.get("Cardiac pacing", "").strip()}


def conduction_table(outcome, rows):
    print("| statement | calls | LUDB diagnosis | called there | called without any conduction diagnosis |")
    print("|---|---|---|---|---|")
    for name, codes, diagnosis in CONDUCTION:
        calls = labelled = hits = false_calls = 0
        for record, result in outcome:
            row = rows.get(os.path.normpath(record), {})
            found = {line.strip().lower() for line in row.get("Conduction abnormalities", "").splitlines() if line.strip()}
            called = bool(codes & result["codes"])
            calls += called
            labelled += diagnosis in found
            hits += called and diagnosis in found
            false_calls += called and not found and not row.get("Cardiac pacing", "").strip()
        print(f"| {name} | {calls} | {labelled} | {hits} | {false_calls} |")


def interval_table(results, ref_key="ref"):
    print("| interval | records | mean diff ms | SD ms | IEC 60601-2-51 mean / SD | within | only ours | only reference |")
    print("|---|---|---|---|---|---|---|---|")
    for key, name in INTERVAL_NAMES.items():
        n, mean, sd, only_ours, only_ref = compare(results, "ours", ref_key, key)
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
    codes = lines.get("codes", [])
    codes = codes[: codes.index("minnesota")] if "minnesota" in codes else codes
    axes_at = intervals.index("axes") if "axes" in intervals else len(intervals)
    return record, {
        "ours": pairs(intervals[:axes_at]),
        "ours_marks": pairs(lines.get("marks", [])),
        "ref": pairs(lines.get("reference", [])),
        "ref2": pairs(lines.get("reference2", [])),
        "ref_marks": pairs(lines.get("refmarks", [])),
        "codes": {int(code) for code in codes if code.isdigit()},
    }


def record_number(record):
    """The number of a record path such as .../data/17; 0 when it has none."""
    name = os.path.basename(record)
    return int(name) if name.isdigit() else 0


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
    rows = ludb_rows(args.ludb)
    paced = paced_records(rows)
    unpaced = [result for r, result in outcome if result is not None and os.path.normpath(r) not in paced]
    done = [(r, result) for r, result in outcome if result is not None]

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
    print()
    print("Without the paced records, against the second earliest onset and second latest offset over the leads")
    print("(one lead's stray annotation does not set the reference):")
    print()
    interval_table(unpaced, "ref2")
    for half, remainder in (("odd", 1), ("even", 0)):
        print()
        print(f"The {half} records:")
        print()
        interval_table([result for r, result in done if record_number(r) % 2 == remainder])
    if rows:
        print()
        conduction_table(done, rows)
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main())
