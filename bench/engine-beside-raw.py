#!/usr/bin/env python3
"""The engine's scan beside the raw getdents walker, side by side on one tree.

Usage: bench/engine-beside-raw.py SCAN_BENCH RAWWALK TREE [ROUNDS]
  SCAN_BENCH  build/bench/scan_bench
  RAWWALK     the team's raw walker (cc -O2 -o rawwalk /work/shared/bench/rawwalk.c)

Each round runs both once, each first in every other round. Prints the medians of wall,
user and system time, the ratio of the wall medians, the median of the rounds' own ratios
(which cancels the machine's drift between phases) and the ratio of the best runs.
"""
import os
import statistics
import sys
import time


def run(argv):
    devnull = os.open(os.devnull, os.O_WRONLY)
    start = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, devnull, 1)])
    _, status, usage = os.wait4(pid, 0)
    wall = (time.monotonic() - start) * 1e3
    os.close(devnull)
    if status != 0:
        sys.exit(f"{argv[0]} failed ({status})")
    return wall, usage.ru_utime * 1e3, usage.ru_stime * 1e3


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    engine, raw, tree = sys.argv[1:4]
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 21
    commands = {"engine": [engine, tree], "raw": [raw, "-c", tree]}
    for argv in commands.values():  # warm the caches
        run(argv)
    times = {name: [] for name in commands}
    for round_number in range(rounds):
        order = ["engine", "raw"] if round_number % 2 == 0 else ["raw", "engine"]
        for name in order:
            times[name].append(run(commands[name]))
    for name, runs in times.items():
        wall, user, system = (statistics.median(t[i] for t in runs) for i in range(3))
        print(f"{name}_wall_ms={wall:.1f} {name}_user_ms={user:.1f} {name}_sys_ms={system:.1f} "
              f"{name}_best_wall_ms={min(t[0] for t in runs):.1f}")
    engine_wall = [t[0] for t in times["engine"]]
    raw_wall = [t[0] for t in times["raw"]]
    print(f"rounds={rounds}")
    print(f"ratio={statistics.median(engine_wall) / statistics.median(raw_wall):.3f}")
    print(f"ratio_paired={statistics.median(e / r for e, r in zip(engine_wall, raw_wall)):.3f}")
    print(f"ratio_best={min(engine_wall) / min(raw_wall):.3f}")


if __name__ == "__main__":
    main()
