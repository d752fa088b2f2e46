#!/usr/bin/env python3
"""The tarnic tool's goals, measured on a built tool.

`tarnic check` of a suite of scene variants against goldens that match: the CPU time per scene,
the speed-up from 1 to 8 threads, the page faults per scene and the peak memory, beside the floor
of the same work (`tarnic-check-floor`, run in between); and `tarnic render --best` of a built-in
scene against `tarnic render --stored` plus the Best encode benchmark. The runs of every thread
count and the floor are interleaved, repeat after repeat, so that a change in the machine's load
falls on all of them; `--cpus` pins them all (taskset's list, say 3-10) to as many cores as the
most threads.

The variants are the three built-in scenes, each written out by `tarnic scene` and given a
seeded script of clicks, drags, wheel steps and keys on its widgets, so that every golden is a
picture of its own at the scenes' full sizes; with `--widgets`, each variant is instead one widget
of those scenes alone on a canvas 16 pixels larger on each side, with such a script, as a suite of
widget states would be. Usage:

    python3 bench/tool_bench.py BUILD_DIR [--scenes N] [--repeats R] [--widgets] [--cpus LIST]

BUILD_DIR is a Release build with the `tarnic` tool, `tarnic-check-floor` and `tarnic-bench`
built; GNU time (/usr/bin/time, Debian's package time) measures the peak memory and the minor page
faults.
"""

import argparse
import json
import os
import random
import statistics
import subprocess
import sys
import tempfile
import time

BUILTINS = ("mp3", "video", "combined")
THREADS = (1, 2, 4, 8)


def builtin_scenes(tool):
    return {name: json.loads(subprocess.run([tool, "scene", name], check=True,
                                            capture_output=True, text=True).stdout)
            for name in BUILTINS}


def random_events(scene, rng):
    """A few gestures on widgets picked at random, relative to each widget."""
    events = []
    for _ in range(rng.randint(1, 4)):
        index = rng.randrange(len(scene["widgets"]))
        widget = scene["widgets"][index]
        w, h = max(widget["w"], 1), max(widget["h"], 1)
        at = [rng.randrange(w), rng.randrange(h)]
        gesture = rng.randrange(4)
        if gesture == 0:
            events.append({"type": "click", "widget": index, "at": at})
        elif gesture == 1:
            events.append({"type": "drag", "widget": index, "from": at,
                           "to": [rng.randrange(w), rng.randrange(h)], "steps": 3})
        elif gesture == 2:
            events.append({"type": "click", "widget": index, "at": at,
                           "button": rng.choice([4, 5])})
        else:
            events.append({"type": "click", "widget": index, "at": at})
            events.append({"type": "key", "key": rng.choice(["left", "right", "up", "down"])})
    return events


def lone_widget(scene, index):
    """Widget `index` of the scene alone, 16 pixels from each edge of its own canvas."""
    widget = dict(scene["widgets"][index], x=16, y=16)
    return {"width": max(widget["w"], 1) + 32, "height": max(widget["h"], 1) + 32,
            "background": scene["background"], "widgets": [widget]}


def write_variants(tool, folder, count, widgets=False):
    bases = builtin_scenes(tool)
    rng = random.Random(20261224)
    everything = [(name, i) for name in BUILTINS for i in range(len(bases[name]["widgets"]))]
    paths = []
    for i in range(count):
        if widgets:
            name, index = everything[i % len(everything)]
            scene = lone_widget(bases[name], index)
        else:
            scene = json.loads(json.dumps(bases[BUILTINS[i % len(BUILTINS)]]))
        scene["events"] = random_events(scene, rng)
        path = os.path.join(folder, f"variant-{i:04d}.json")
        with open(path, "w", encoding="utf-8") as out:
            json.dump(scene, out, indent=1)
        paths.append(path)
    return paths


def run_measured(command):
    """Wall seconds, CPU seconds (user + system), peak resident MiB and minor page faults of one
    run.

    The peak comes from GNU time, itself a small process: a child forked from this interpreter
    keeps the interpreter's resident size as its own peak across the exec."""
    with tempfile.NamedTemporaryFile("r") as peak:
        start = time.perf_counter()
        process = subprocess.Popen(["/usr/bin/time", "-f", "%R %M", "-o", peak.name, *command],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
        stderr = process.stderr.read().decode()
        process.stderr.close()
        code = os.waitstatus_to_exitcode(status)
        if code != 0:
            sys.exit(f"{' '.join(command[:3])} ... failed with status {code}:\n{stderr}")
        faults, kibibytes = (int(word) for word in peak.read().split()[-2:])
    return wall, usage.ru_utime + usage.ru_stime, kibibytes / 1024, faults


def median_run(command, repeats):
    runs = [run_measured(command) for _ in range(repeats)]
    return tuple(statistics.median(run[i] for run in runs) for i in range(3))


def floor_walls(build, scenes, pinned):
    """The floor's wall milliseconds by thread count, from one run of tarnic-check-floor."""
    output = subprocess.run([*pinned, os.path.join(build, "tarnic-check-floor"), str(scenes),
                             *(str(t) for t in THREADS)],
                            check=True, capture_output=True, text=True).stdout
    walls = {}
    for line in output.splitlines():
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        if len(cells) == 4 and cells[0].isdigit():
            walls[int(cells[0])] = float(cells[1].split()[0])
    return walls


def measure_check(tool, build, paths, goldens, repeats, pinned):
    """Every thread count's runs and the floor's, interleaved: per thread count the medians of
    wall, CPU, faults and the floor's wall, and every run's peak memory."""
    subprocess.run([tool, "check", *paths, "--golden", goldens, "--update", "-j", "8"],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    runs = {threads: [] for threads in THREADS}
    floors = {threads: [] for threads in THREADS}
    for _ in range(repeats):
        for threads in THREADS:
            command = [*pinned, tool, "check", *paths, "--golden", goldens, "-j", str(threads)]
            runs[threads].append(run_measured(command))
        for threads, wall in floor_walls(build, len(paths), pinned).items():
            floors[threads].append(wall)
    rows = []
    for threads in THREADS:
        measured = runs[threads]
        rows.append((threads, statistics.median(run[0] for run in measured),
                     statistics.median(run[1] for run in measured),
                     [run[2] for run in measured],
                     statistics.median(run[3] for run in measured),
                     statistics.median(floors[threads])))
    return rows


def best_encode_ms(build):
    bench = os.path.join(build, "tarnic-bench")
    output = subprocess.run([bench, "--benchmark_filter=BM_EncodeScene/combined/Best$",
                             "--benchmark_format=json", "--benchmark_repetitions=5",
                             "--benchmark_report_aggregates_only=true"],
                            check=True, capture_output=True, text=True).stdout
    for entry in json.loads(output)["benchmarks"]:
        if entry.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[entry["time_unit"]]
            return entry["real_time"] * scale
    sys.exit("tarnic-bench reported no median for BM_EncodeScene/combined/Best")


def measure_render(tool, build, folder, repeats):
    times = {}
    for flag in ("--stored", "--best"):
        out = os.path.join(folder, f"combined{flag[1:]}.png")
        times[flag] = median_run([tool, "render", "combined", "-o", out, flag], repeats)[0] * 1e3
    return times["--stored"], times["--best"], best_encode_ms(build)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("build")
    parser.add_argument("--scenes", type=int, default=1000)
    parser.add_argument("--repeats", type=int, default=5)
    parser.add_argument("--widgets", action="store_true")
    parser.add_argument("--cpus", help="taskset's list of cores for every run, say 3-10")
    args = parser.parse_args()
    tool = os.path.join(args.build, "tarnic")
    pinned = ["taskset", "-c", args.cpus] if args.cpus else []
    with tempfile.TemporaryDirectory() as folder:
        paths = write_variants(tool, folder, args.scenes, args.widgets)
        rows = measure_check(tool, args.build, paths, os.path.join(folder, "goldens"),
                             args.repeats, pinned)
        stored, best, encode = measure_render(tool, args.build, folder, 3 * args.repeats)

    what = ("one widget of the scenes alone" if args.widgets
            else "mp3, video, combined in turn")
    cores = f"pinned to cores {args.cpus}" if args.cpus else "not pinned"
    print(f"tarnic check of {args.scenes} scene variants ({what}), "
          f"matching goldens; medians of {args.repeats} interleaved runs; {os.cpu_count()} "
          f"cores, {cores}; the floor (tarnic-check-floor) run between them")
    print("| threads | wall | CPU | CPU per scene | speed-up | of linear | faults per scene "
          "| peak memory (every run) | floor's wall | floor of linear |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    one_thread_wall = rows[0][1]
    one_thread_floor = rows[0][5]
    for threads, wall, cpu, peaks, faults, floor in rows:
        speedup = one_thread_wall / wall
        floor_share = one_thread_floor / floor / threads if floor else float("nan")
        every_peak = ", ".join(f"{peak:.1f}" for peak in peaks)
        print(f"| {threads} | {wall * 1e3:.0f} ms | {cpu * 1e3:.0f} ms | "
              f"{cpu / args.scenes * 1e6:.0f} us | {speedup:.2f} x | {speedup / threads:.2f} | "
              f"{faults / args.scenes:.2f} | {every_peak} MiB | {floor:.1f} ms | "
              f"{floor_share:.2f} |")
    print()
    print("tarnic render combined (1536 x 960), medians of "
          f"{3 * args.repeats} runs; BM_EncodeScene/combined/Best median of 5")
    print("| --stored | Best encode | sum | --best | --best / sum |")
    print("|---|---|---|---|---|")
    print(f"| {stored:.2f} ms | {encode:.2f} ms | {stored + encode:.2f} ms | {best:.2f} ms | "
          f"{best / (stored + encode):.2f} |")


if __name__ == "__main__":
    main()
