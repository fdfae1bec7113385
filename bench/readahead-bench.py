#!/usr/bin/env python3
"""The first scan of a disk with latency: the engine with and without its read-ahead, beside the
raw walker and fd with 8 threads, every run on cold caches.

Usage: bench/readahead-bench.py [BUILD_DIR]            (default: build; run as root)
  TREES    "DIR:NFILES ..." (default "/tmp/mw-tree-100k:100000"); a missing tree is made
  WAITS    microseconds a request waits (default "0 100 1000"); "disk" is the tree itself
           on this machine's disk, cold, and "warm" the same with warm caches
  ROUNDS   rounds, each runs every command once, in an order of its own (default 3)
  WINDOW   1: the window's scan (mainwindow_gui_bench under xvfb-run) too (default 1)
  BASELINES  folder with rawwalk.c and make-tree.py (default /work/shared/bench)
  PASSTHROUGH  the latency passthrough, a C file here (default slowfs):
           slowfs         waits on the first request for each name, listing and link, and
                          answers again from its own cache; every listing reaches it
           slowfs-cached  waits on each request that would reach a disk, and the kernel
                          keeps what was read, listings too, as for a disk

A mount of the passthrough (built here) puts the wait on the requests the kernel sends it.
Before every run the kernel's caches are dropped and slowfs forgets (slowfs-cached keeps
nothing of its own). Prints medians and ratios of one run: only ratios within one run mean
anything on a shared machine.
"""
import hashlib
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PASSTHROUGHS = ("slowfs", "slowfs-cached")


def say(*args):
    print(*args, flush=True)


def drop_caches(slowfs_pid):
    with open("/proc/sys/vm/drop_caches", "w") as f:
        f.write("3\n")
    if slowfs_pid:
        os.kill(slowfs_pid, signal.SIGUSR1)


def timed(argv, env=None):
    start = time.monotonic()
    out = subprocess.run(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=env,
                         check=False)
    wall = time.monotonic() - start
    return wall, out.stdout


def mount_slowfs(slowfs, tree, wait_us, mountpoint):
    env = dict(os.environ, SLOWFS_ROOT=tree, SLOWFS_US=str(wait_us))
    proc = subprocess.Popen([slowfs, mountpoint, "-f", "-o", "ro,max_threads=64"], env=env,
                            stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.ismount(mountpoint):
            return proc
        time.sleep(0.05)
    proc.kill()
    sys.exit("readahead-bench: slowfs did not mount")


def unmount(proc, mountpoint):
    subprocess.run(["umount", mountpoint], check=False)
    proc.wait(timeout=30)


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "build"))
    baselines = os.environ.get("BASELINES", "/work/shared/bench")
    trees = os.environ.get("TREES", "/tmp/mw-tree-100k:100000").split()
    waits = os.environ.get("WAITS", "0 100 1000").split()
    rounds = int(os.environ.get("ROUNDS", "3"))
    window = os.environ.get("WINDOW", "1") == "1"
    passthrough = os.environ.get("PASSTHROUGH", "slowfs")
    if passthrough not in PASSTHROUGHS:
        sys.exit(f"readahead-bench: PASSTHROUGH is one of {' '.join(PASSTHROUGHS)}")
    scan_bench = os.path.join(build, "bench", "scan_bench")
    gui_bench = os.path.join(build, "bench", "mainwindow_gui_bench")
    if not os.access(scan_bench, os.X_OK):
        sys.exit(f"readahead-bench: build scan_bench first ({scan_bench})")
    if os.geteuid() != 0 or not os.access("/proc/sys/vm/drop_caches", os.W_OK):
        say("readahead-bench: skipped, dropping the caches needs root")
        return 0
    if not os.path.exists("/dev/fuse") or not shutil.which("pkg-config"):
        say("readahead-bench: skipped, no /dev/fuse here")
        return 0
    fd = shutil.which("fdfind") or shutil.which("fd")
    if window and (not os.access(gui_bench, os.X_OK) or not shutil.which("xvfb-run")):
        say("readahead-bench: the window's scan left out (build mainwindow_gui_bench, xvfb-run)")
        window = False

    work = tempfile.mkdtemp(prefix="readahead-bench.")
    slowfs, rawwalk = os.path.join(work, passthrough), os.path.join(work, "rawwalk")
    flags = subprocess.run(["pkg-config", "--cflags", "--libs", "fuse3"], capture_output=True,
                           text=True, check=True).stdout.split()
    subprocess.run(["cc", "-O2", os.path.join(HERE, passthrough + ".c"), "-o", slowfs] + flags,
                   check=True)
    subprocess.run(["cc", "-O2", os.path.join(baselines, "rawwalk.c"), "-o", rawwalk], check=True)
    mountpoint = os.path.join(work, "mnt")
    os.mkdir(mountpoint)
    say(f"cpus={os.cpu_count()} load={os.getloadavg()[0]:.2f} rounds={rounds} "
        f"passthrough={passthrough}")

    try:
        for spec in trees:
            tree, files = spec.rsplit(":", 1)
            if not os.path.exists(os.path.join(tree, ".make-tree-stamp")):
                subprocess.run([sys.executable, os.path.join(baselines, "make-tree.py"), tree,
                                files], check=True, stdout=subprocess.DEVNULL)
            for wait in waits:
                run_tree(tree, wait, rounds, window, scan_bench, gui_bench, rawwalk, fd, slowfs,
                         mountpoint)
    finally:
        if os.path.ismount(mountpoint):
            subprocess.run(["umount", "-l", mountpoint], check=False)
        shutil.rmtree(work, ignore_errors=True)
    return 0


def run_tree(tree, wait, rounds, window, scan_bench, gui_bench, rawwalk, fd, slowfs, mountpoint):
    proc = None
    target = tree
    if wait not in ("disk", "warm"):
        proc = mount_slowfs(slowfs, tree, int(wait), mountpoint)
        target = mountpoint
    pid = proc.pid if proc else 0
    cold = wait != "warm"
    commands = {
        "engine+ra": [scan_bench, target],
        "engine": [scan_bench, "--readahead=off", target],
        "raw": [rawwalk, "-c", target],
    }
    if fd:
        commands["fd-j8"] = [fd, "-j8", "--no-ignore", "-c", "never", ".", target]
    if window:
        commands["window+ra"] = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", gui_bench,
                                 target, "1", "--window-only"]
    try:
        # The same list with and without the read-ahead, byte for byte.
        lists = {}
        for mode in ("always", "off"):
            drop_caches(pid)
            lists[mode] = hashlib.md5(
                timed([scan_bench, "--list", f"--readahead={mode}", target])[1]).hexdigest()
        same = "same" if lists["always"] == lists["off"] else "DIFFERENT"
        times = {name: [] for name in commands}
        names = list(commands)
        for r in range(rounds):
            # Every command comes after each other one in some round, not always after the same.
            order = names[:]
            random.Random(r).shuffle(order)
            for name in order:
                if cold:
                    drop_caches(pid)
                else:
                    timed(commands[name])
                wall, out = timed(commands[name])
                if name.startswith("window"):
                    time.sleep(0.5)  # the display server's end is not the next run's time
                if name.startswith("window"):  # the scan alone, without the program's start
                    for line in out.decode().splitlines():
                        if line.startswith("window_scan_ms="):
                            wall = float(line.split("=")[1].split()[0]) / 1e3
                times[name].append(wall)
        med = {name: statistics.median(v) for name, v in times.items()}
        label = f"{wait} us" if proc else wait
        say(f"\n== {os.path.basename(tree)}, wait {label}, {'cold' if cold else 'warm'}; "
            f"list md5 with/without read-ahead: {same} ({lists['always'][:12]})")
        for name in names:
            runs = " ".join(f"{t:.2f}" for t in times[name])
            say(f"  {name:10} median {med[name]:7.3f} s   ({runs})")
        pairs = [("engine+ra", "fd-j8"), ("engine", "fd-j8"), ("engine+ra", "engine"),
                 ("engine+ra", "raw"), ("engine", "raw"), ("window+ra", "engine+ra")]
        for a, b in pairs:
            if a in med and b in med:
                say(f"  {a} / {b} = {med[a] / med[b]:.2f}")
    finally:
        if proc:
            unmount(proc, mountpoint)


if __name__ == "__main__":
    sys.exit(main())
