"""Reads Google Benchmark's JSON (standard input; medians of repetitions) and
prints each of our operations beside its standard-library floor, as a ratio."""
import json
import sys

PAIRS = [
    ("parseNumber/200", "fromCharsFloor/200"),
    ("parseNumber/0_5", "fromCharsFloor/0_5"),
    ("parseNumber/1000_5_grouped", "fromCharsFloor/1000_5_grouped"),
    ("computeKgm", "formulaFloor"),
    ("formatNumber/energy", "toCharsFloor/energy"),
]

times = {b["run_name"]: b["real_time"] for b in json.load(sys.stdin)["benchmarks"]
         if b.get("aggregate_name") == "median"}
for ours, floor in PAIRS:
    print(f"{ours:28} {times[ours]:9.1f} ns   {floor:30} {times[floor]:7.1f} ns   "
          f"ratio {times[ours] / times[floor]:5.2f}")
print(f"{'QLocale().decimalPoint()':28} {times['localeRead']:9.1f} ns   "
      "(every conversion reads the whole notation; the floors read no locale)")
print(f"{'calculate command':28} {times['calculateCommand'] / 1000:9.2f} us (click to result text set)")
