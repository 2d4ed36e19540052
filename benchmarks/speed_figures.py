#!/usr/bin/env python3
"""The programs' speed figures, each beside its target, in one run.

    benchmarks/speed_figures.py BUILD_DIR [RUNS] [EARLIER_BUILD_DIR]

BUILD_DIR holds intro, miniintro and kuva1.pcx (and web/, when the page is
built). Each figure is the processor time of whole processes, user and
system, as the kernel accounts it when each ends: the median of RUNS
(default 41) after two runs not counted. The trace's extra is the median,
over RUNS pairs run in turn, of a traced run's time over the untraced one's,
so that a machine whose speed drifts still gives a fair ratio. The page
against native is benchmarks/page_unseen.mjs's figure in processor time (the
page's main thread's against the native run's), when the page is built.
Beside them: what the process's start and end alone cost (--version), and the
shared libraries a headless run loads beyond the C and C++ runtimes, as the
dynamic loader names them.

With EARLIER_BUILD_DIR (a build of the commit before a change), its programs
run in turn with BUILD_DIR's, run for run, and each figure is given for both:
the fair before and after on a machine whose load comes and goes.
"""
import os
import pathlib
import re
import shutil
import statistics
import subprocess
import sys
import tempfile

WARM_UP_RUNS = 2


def processor_ms(build, args):
    """One run of a program of BUILD_DIR, from BUILD_DIR: its processor time."""
    process = subprocess.Popen([str(build / args[0])] + args[1:], cwd=build,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Reaped here, for its accounting; Popen is told how it ended.
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        sys.exit(f"{' '.join(args)} ended with {process.returncode}")
    return (usage.ru_utime + usage.ru_stime) * 1000


def median_ms(builds, args, runs):
    """Each build's median, its programs run in turn with the others'."""
    times = [[] for _ in builds]
    for run in range(WARM_UP_RUNS + runs):
        for build, kept in zip(builds, times):
            ms = processor_ms(build, args)
            if run >= WARM_UP_RUNS:
                kept.append(ms)
    return [statistics.median(kept) for kept in times]


# Loaded by every C++ program of this build: not counted among a run's own.
RUNTIME_LIBRARIES = {"libc", "libm", "libstdc++", "libgcc_s", "libboost_context"}


def libraries_loaded(build, args):
    """The shared libraries one run loads, by name, less the runtimes."""
    result = subprocess.run([str(build / args[0])] + args[1:], cwd=build, capture_output=True, text=True,
                            env=dict(os.environ, LD_DEBUG="files"))
    names = set(re.findall(r"file=(?:\S*/)?(lib[^/\s.]+)\S* \[0\];  (?:needed|dynamically loaded)", result.stderr))
    return sorted(names - RUNTIME_LIBRARIES)


def median_ratio(builds, args, reference, runs):
    """Each build's median ratio of `args` over `reference`, run in pairs."""
    ratios = [[] for _ in builds]
    for run in range(WARM_UP_RUNS + runs):
        for build, kept in zip(builds, ratios):
            ratio = processor_ms(build, args) / processor_ms(build, reference)
            if run >= WARM_UP_RUNS:
                kept.append(ratio)
    return [statistics.median(kept) for kept in ratios]


def page_against_native(build, repository):
    """page_unseen.mjs's figure; None and why not when it cannot be taken."""
    if not (build / "web" / "demos.js").exists():
        return None, f"the page is not built (cmake --build {build} --target web)"
    if shutil.which("node") is None:
        return None, "node is not installed"
    script = repository / "benchmarks" / "page_unseen.mjs"
    result = subprocess.run(["node", str(script), str(build)], capture_output=True, text=True,
                            env=dict(os.environ, NODE_PATH="/usr/share/nodejs"))
    found = re.search(r"page / native: ([0-9.]+), in processor time ([0-9.]+)", result.stdout)
    if result.returncode != 0 or found is None:
        return None, f"page_unseen.mjs failed: {(result.stderr or result.stdout).strip()[-300:]}"
    return (float(found.group(1)), float(found.group(2))), None


def main():
    if len(sys.argv) not in (2, 3, 4):
        sys.exit(__doc__.split("\n\n")[1])
    builds = [pathlib.Path(sys.argv[1]).resolve()]
    runs = int(sys.argv[2]) if len(sys.argv) >= 3 else 41
    if len(sys.argv) == 4:
        builds.append(pathlib.Path(sys.argv[3]).resolve())
    repository = pathlib.Path(__file__).resolve().parent.parent
    print(f"processor time, median of {runs} runs; nproc {os.cpu_count()}, "
          f"load {os.getloadavg()[0]:.1f}")
    if len(builds) == 2:
        print(f"each figure of {builds[0]}, then (earlier: ...) of {builds[1]}, run in turn")

    def show(label, values, target):
        earlier = f"   (earlier: {values[1]})" if len(values) == 2 else ""
        print(f"{label:<40} {values[0]:>12}   {target}{earlier}")

    start_and_end = median_ms(builds, ["miniintro", "--version"], runs)
    show("miniintro --version (start and end alone)", [f"{ms:.2f} ms" for ms in start_and_end],
         "part of every run below")
    for program in ("miniintro", "intro"):
        loaded = [", ".join(libraries_loaded(build, [program, "--headless"])) or "the runtimes only"
                  for build in builds]
        show(f"{program} --headless loads", loaded, "target nothing it does not use")
    mini = median_ms(builds, ["miniintro", "--headless"], runs)
    show("miniintro --headless", [f"{ms:.2f} ms" for ms in mini], "target at most 4 ms")
    intro = median_ms(builds, ["intro", "--headless"], runs)
    show("intro --headless", [f"{ms:.2f} ms" for ms in intro], "target about 20 ms")
    with tempfile.TemporaryDirectory() as folder:
        traced = ["intro", "--headless", "--trace", str(pathlib.Path(folder) / "intro.trace")]
        ratios = median_ratio(builds, traced, ["intro", "--headless"], runs)
    show("intro --trace, over --headless", [f"+{(ratio - 1) * 100:.1f} %" for ratio in ratios],
         "target at most +10 %")
    page, why_not = page_against_native(builds[0], repository)
    if page is None:
        print(f"the page against native: skipped, {why_not}")
    else:
        wall, processor = page
        show("the page against native (intro unseen)", [f"{processor:.2f}x"], "target at most 1.25x")
        print(f"  (in wall time {wall:.2f}x, which on a busy machine also counts the waits for a core)")


if __name__ == "__main__":
    main()
