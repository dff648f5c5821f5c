#!/usr/bin/env python3
"""Compares two Google Benchmark JSON files (--benchmark_out) side by side.

    scripts/bench-compare.py BEFORE.json AFTER.json [--metric real_time|cpu_time]

Each benchmark present in both is one row: its time before, after, and the
ratio after/before (below 1: faster). Counters both runs share are compared
the same way. Runs with repetitions are compared by their mean. Exits 2
when a file cannot be read.
"""
import argparse
import json
import sys

UNIT_NS = {"ns": 1.0, "us": 1e3, "ms": 1e6, "s": 1e9}
# Fields of a benchmark entry that are not counters.
NOT_COUNTERS = {
    "name", "family_index", "per_family_instance_index", "run_name", "run_type", "repetitions",
    "repetition_index", "threads", "iterations", "real_time", "cpu_time", "time_unit",
    "aggregate_name", "aggregate_unit", "error_occurred", "error_message", "label",
}


def load(path):
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError) as e:
        print(f"bench-compare: {path}: {e}", file=sys.stderr)
        sys.exit(2)
    runs = {}
    for b in data.get("benchmarks", []):
        if b.get("error_occurred"):
            continue
        if b.get("run_type") == "aggregate":
            if b.get("aggregate_name") != "mean":
                continue
            name = b.get("run_name", b["name"])
        else:
            name = b.get("run_name", b["name"])
            if name in runs and runs[name].get("run_type") == "aggregate":
                continue  # the mean of the repetitions is already there
        runs[name] = b
    return data.get("context", {}), runs


def ns(b, metric):
    return b[metric] * UNIT_NS.get(b.get("time_unit", "ns"), 1.0)


def show_time(t_ns):
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if t_ns >= scale:
            return f"{t_ns / scale:.3f} {unit}"
    return f"{t_ns:.1f} ns"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("before")
    ap.add_argument("after")
    ap.add_argument("--metric", default="real_time", choices=["real_time", "cpu_time"])
    args = ap.parse_args()
    _, before = load(args.before)
    _, after = load(args.after)
    names = [n for n in before if n in after]
    only = sorted(set(before) ^ set(after))
    if not names:
        print("bench-compare: the two files share no benchmark", file=sys.stderr)
    width = max([len(n) for n in names] + [9])
    print(f"{'benchmark':<{width}}  {'before':>12}  {'after':>12}  {'after/before':>12}")
    for n in names:
        b, a = ns(before[n], args.metric), ns(after[n], args.metric)
        ratio = a / b if b > 0 else float("inf")
        print(f"{n:<{width}}  {show_time(b):>12}  {show_time(a):>12}  {ratio:>12.3f}")
        for key in sorted(k for k in before[n] if k not in NOT_COUNTERS and k in after[n]):
            cb, ca = before[n][key], after[n][key]
            if not isinstance(cb, (int, float)) or not isinstance(ca, (int, float)):
                continue
            r = f"{ca / cb:.3f}" if cb else "-"
            print(f"{'  ' + key:<{width}}  {cb:>12.4g}  {ca:>12.4g}  {r:>12}")
    for n in only:
        side = "before" if n in before else "after"
        print(f"{n:<{width}}  only {side}")


if __name__ == "__main__":
    main()
