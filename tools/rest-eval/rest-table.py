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
earliest onset, second latest offset). The interval tables are repeated for the odd and the even records, to show whether a change
holds on records it was not tuned on. The conduction table sets the conduction statements beside
the diagnoses of ludb.csv (column "Conduction abnormalities"), for all, the odd and the even
records: calls on records with that diagnosis, calls on records with no conduction diagnosis
and no pacing, where a statement of a block is a false call, and calls on records with
another conduction diagnosis; the goal of each statement stands beside its figures.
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


# Interpretation statement codes, the ludb.csv conduction diagnosis each one claims, and what
# it has to reach on LUDB: calls on the records with that diagnosis at least, calls on the
# records without any conduction diagnosis at most (None: no goal).
CONDUCTION = [
    ("complete RBBB", {206, 212}, "complete right bundle branch block", (4, 2)),
    ("incomplete RBBB", {207}, "incomplete right bundle branch block", (20, 5)),
    ("complete LBBB", {208}, "complete left bundle branch block", (4, 2)),
    ("incomplete LBBB", {209}, "incomplete left bundle branch block", (None, 0)),
    ("IVCD", {213}, "non-specific intravintricular conduction delay", (None, 4)),
    ("first-degree AV block", {201}, "i degree av block", (None, None)),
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


def diagnoses(row):
    """The lower-case conduction diagnoses of a ludb.csv row."""
    return {line.strip().lower() for line in row.get("Conduction abnormalities", "").splitlines() if line.strip()}


def conduction_counts(outcome, rows, codes, diagnosis):
    """Calls and records: with the diagnosis, without any conduction diagnosis and not paced
    (a call there is false), and with another conduction diagnosis."""
    counts = {"there": [0, 0], "without": [0, 0], "other": [0, 0]}
    for record, result in outcome:
        row = rows.get(os.path.normpath(record), {})
        found = diagnoses(row)
        if diagnosis in found:
            group = "there"
        elif not found and not row.get("Cardiac pacing", "").strip():
            group = "without"
        elif found:
            group = "other"
        else:
            continue
        counts[group][0] += bool(codes & result["codes"])
        counts[group][1] += 1
    return counts


def conduction_table(outcome, rows):
    """The conduction statements against ludb.csv's diagnoses, for all, the odd and the even
    records, each figure with its goal beside it (for all records)."""
    print("| statement | records | called with the diagnosis | goal | called without any conduction diagnosis | goal "
          "| called with another conduction diagnosis |")
    print("|---|---|---|---|---|---|---|")
    for name, codes, diagnosis, (least, most) in CONDUCTION:
        for half, keep in (("all", lambda n: True), ("odd", lambda n: n % 2 == 1), ("even", lambda n: n % 2 == 0)):
            counts = conduction_counts([(r, res) for r, res in outcome if keep(record_number(r))], rows, codes, diagnosis)
            there, without, other = (f"{called} of {total}" for called, total in counts.values())
            whole = half == "all"
            goal_there = f"at least {least}" if whole and least is not None else ""
            goal_without = f"at most {most}" if whole and most is not None else ""
            if whole and least is not None:
                goal_there += " (met)" if counts["there"][0] >= least else " (not met)"
            if whole and most is not None:
                goal_without += " (met)" if counts["without"][0] <= most else " (not met)"
            print(f"| {name if whole else ''} | {half} | {there} | {goal_there} | {without} | {goal_without} | {other} |")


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


# Atrial fibrillation statements (rapid or not) and what they have to reach on LUDB.
FIBRILLATION_CODES = {108, 109}
FIBRILLATION_GOAL = (14, 2)  # calls on the 15 fibrillation records at least, on sinus records at most


def rhythm_of(row):
    """'fibrillation', 'flutter' or 'sinus' from ludb.csv's column "Rhythms"; None for any other."""
    rhythms = row.get("Rhythms", "").lower()
    if "fibrillation" in rhythms:
        return "fibrillation"
    if "flutter" in rhythms:
        return "flutter"
    return "sinus" if "sinus" in rhythms else None


def fibrillation_table(outcome, rows):
    """Atrial fibrillation statements against ludb.csv's rhythms, for all, the odd and the even
    records: calls on the records with atrial fibrillation (the goal at least), on those in sinus
    rhythm (false calls, the goal at most) and on those with atrial flutter (a confusion)."""
    print("| records | fibrillation records called | sinus records called | flutter records called | goal |")
    print("|---|---|---|---|---|")
    for name, keep in (("all", lambda n: True), ("odd", lambda n: n % 2 == 1), ("even", lambda n: n % 2 == 0)):
        counts = {"fibrillation": [0, 0], "sinus": [0, 0], "flutter": [0, 0]}
        for record, result in outcome:
            rhythm = rhythm_of(rows.get(os.path.normpath(record), {}))
            if rhythm is None or not keep(record_number(record)):
                continue
            counts[rhythm][0] += bool(FIBRILLATION_CODES & result["codes"])
            counts[rhythm][1] += 1
        cells = " | ".join(f"{called} of {total}" for called, total in counts.values())
        goal = f"at least {FIBRILLATION_GOAL[0]} / at most {FIBRILLATION_GOAL[1]}" if name == "all" else ""
        print(f"| {name} | {cells} | {goal} |")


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
        print()
        print(f"The {half} records without the paced ones, against the second earliest onset and second latest offset:")
        print()
        interval_table([result for r, result in done if record_number(r) % 2 == remainder and os.path.normpath(r) not in paced],
                       "ref2")
    if rows:
        print()
        conduction_table(done, rows)
        print()
        fibrillation_table(done, rows)
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main())
