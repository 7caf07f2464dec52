#!/usr/bin/env bash
# Runs st-eval over the reference databases and sums the figures.
#
# Usage: st-eval-all.sh [mitdb|ludb|all] [OUTDIR]
#   ST_EVAL  the st-eval program (default build/bin/st-eval, else st-eval on the PATH)
#   CORVANA_ECG_DATA  the reference recordings (default /work/shared/data/ecg)
#   JOBS  records run at once (default 4)
#   SHIFT  micro-volts added for the LUDB run (default 100)
# mitdb: beats of all 48 MIT-BIH records (gross Se and +P over all of them, and the records with the
#   most missed and false beats). ludb: all 200 LUDB records with SHIFT uV added between each lead's
#   QRS end and T end; the share of leads whose ST moved by SHIFT +- 10 uV at J + 60 and J + 80 ms,
#   the leads off by more than 20 uV, and the records with the largest errors: once as the program
#   measures (st-eval's "shift" lines, at the rest templates' Z and J), once at the shifted record's
#   own Z and J ("shift-own"). Each record's st-eval output stays in OUTDIR (default a fresh
#   temporary folder, printed) so that two runs compare record by record.
set -euo pipefail

what=${1:-all}
out=${2:-$(mktemp -d -t st-eval-all-XXXXXX)}
data=${CORVANA_ECG_DATA:-/work/shared/data/ecg}
jobs=${JOBS:-4}
export SHIFT=${SHIFT:-100}
here=$(cd "$(dirname "$0")/../.." && pwd)
st_eval=${ST_EVAL:-$here/build/bin/st-eval}
[ -x "$st_eval" ] || st_eval=$(command -v st-eval)
mkdir -p "$out/mitdb" "$out/ludb"
export st_eval

run_mitdb() {
    ls "$data"/mitdb/*.hea | sed 's/\.hea$//' \
        | xargs -P "$jobs" -I{} sh -c '"$st_eval" "$1" > "$2/$(basename "$1").txt"' _ {} "$out/mitdb"
    cat "$out"/mitdb/*.txt | awk '
        $1 == "record" { b += $4; tp += $6; fn += $8; fp += $10; line[$2] = sprintf("%s fn %d fp %d", $2, $8, $10);
                         fns[$2] = $8; fps[$2] = $10 }
        END {
            printf "mitdb beats %d tp %d fn %d fp %d se %.3f ppv %.3f\n", b, tp, fn, fp, 100 * tp / (tp + fn), 100 * tp / (tp + fp);
            n = 0; for (r in fps) order[++n] = r;
            for (i = 1; i <= n; ++i) for (j = i + 1; j <= n; ++j)
                if (fps[order[j]] + fns[order[j]] > fps[order[i]] + fns[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
            printf "worst:"; for (i = 1; i <= 8 && i <= n; ++i) printf " %s(fn %d fp %d)", order[i], fns[order[i]], fps[order[i]]; printf "\n";
        }'
}

run_ludb() {
    seq 1 200 | xargs -P "$jobs" -I{} sh -c '"$st_eval" --annotator ii --add-st "$SHIFT" "$1/ludb/data/$2" > "$3/$2.txt" 2>&1 || true' _ "$data" {} "$out/ludb"
    sum_ludb shift
    sum_ludb shift-own
}

# The figures of one kind of st-eval's shift lines over the LUDB outputs.
sum_ludb() {
    for f in "$out"/ludb/*.txt; do awk -v r="$(basename "$f" .txt)" -v kind="$1" '$1 == kind { print r, $2, $6, $8 }' "$f"; done | awk -v shift="$SHIFT" -v kind="$1" '
        function abs(x) { return x < 0 ? -x : x }
        { n++; e60 = abs($3 - shift); e80 = abs($4 - shift); ok60 += e60 <= 10; ok80 += e80 <= 10;
          far60 += e60 > 20; far80 += e80 > 20; e = (e60 > e80 ? e60 : e80);
          bad[$1] += (e60 > 10) + (e80 > 10); worst[$1] = (e > worst[$1] ? e : worst[$1]) }
        END {
            printf "ludb %s leads %d within10 st60 %.1f %% st80 %.1f %% beyond20 st60 %d st80 %d\n", kind, n, 100 * ok60 / n, 100 * ok80 / n, far60, far80;
            m = 0; for (r in bad) if (bad[r] > 0) order[++m] = r;
            for (i = 1; i <= m; ++i) for (j = i + 1; j <= m; ++j)
                if (bad[order[j]] > bad[order[i]]) { t = order[i]; order[i] = order[j]; order[j] = t }
            printf "records with misses %d, worst:", m; for (i = 1; i <= 10 && i <= m; ++i) printf " %s(%d, max %d)", order[i], bad[order[i]], worst[order[i]]; printf "\n";
        }'
}

case $what in
    mitdb) run_mitdb ;;
    ludb) run_ludb ;;
    all) run_mitdb; run_ludb ;;
    *) echo "usage: st-eval-all.sh [mitdb|ludb|all] [OUTDIR]" >&2; exit 2 ;;
esac
echo "outputs in $out"
