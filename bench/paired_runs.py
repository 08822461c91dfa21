#!/usr/bin/env python3
# Times several commands in alternating rounds, so that each round compares them under the same
# machine load, and prints per command its median wall time and the medians of the per-round
# ratios against the first two commands. Used by bench/compare.sh.
"""Usage: paired_runs.py ROUNDS SPEC...

Each SPEC is NAME=OUT=ARG... with the arguments separated by U+001F (unit separator).
OUT is the file the command's standard output goes to, or '-' for /dev/null. Before every run
the files named by ZORVI_PAIRED_REMOVE (separated by ':') are removed, so a command that refuses
to replace its output can run again. Rounds rotate the order of the commands; one warm-up round
is run first and not counted.

Prints one line per command: NAME MEDIAN_SECONDS RATIO_TO_FIRST RATIO_TO_SECOND
(Peak memory is not measured here: a child started by posix_spawn inherits this interpreter's
high-water mark of resident memory.)
"""

import os
import shutil
import statistics
import sys
import time


def run_once(argv, out, removed):
    for path in removed:
        try:
            os.unlink(path)
        except FileNotFoundError:
            pass
    target = out if out != "-" else os.devnull
    actions = [(os.POSIX_SPAWN_OPEN, 1, target, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
               (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]
    start = time.perf_counter_ns()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    seconds = (time.perf_counter_ns() - start) / 1e9
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("%s failed with status %d" % (" ".join(argv), os.waitstatus_to_exitcode(status)))
    return seconds


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    rounds = int(sys.argv[1])
    commands = []
    for spec in sys.argv[2:]:
        name, out, args = spec.split("=", 2)
        argv = args.split("\x1f")
        argv[0] = shutil.which(argv[0]) or argv[0]
        commands.append((name, out, argv))
    removed = [p for p in os.environ.get("ZORVI_PAIRED_REMOVE", "").split(":") if p]

    times = {name: [] for name, _, _ in commands}
    for round_index in range(rounds + 1):
        shift = round_index % len(commands)
        for name, out, argv in commands[shift:] + commands[:shift]:
            seconds = run_once(argv, out, removed)
            if round_index == 0:
                continue  # warm-up: page cache, CPU frequency
            times[name].append(seconds)

    first, second = commands[0][0], commands[min(1, len(commands) - 1)][0]
    for name, _, _ in commands:
        to_first = statistics.median(a / b for a, b in zip(times[name], times[first]))
        to_second = statistics.median(a / b for a, b in zip(times[name], times[second]))
        print("%s %.5f %.3f %.3f" % (name, statistics.median(times[name]), to_first, to_second))
    return 0


if __name__ == "__main__":
    sys.exit(main())
