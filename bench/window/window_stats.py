#!/usr/bin/env python3
"""Figures for scripts/bench-window.sh, read from /proc and from the files a run leaves.

  window_stats.py sample PID [XPID]     one line of counters (JSON) for the process and X
  window_stats.py diff BEFORE AFTER     CPU %, wake-ups per second and memory between two samples
  window_stats.py report CASE RUN FIGURES FRAMES RESULTS
                                        one readable line; the run's JSON appended to RESULTS
  window_stats.py table RESULTS         the runs of RESULTS as rows of a Markdown table
  window_stats.py frames SIMLOG CSV...  angle frames the simulated module sent against the rows
                                        recorded, over the stretch the recording covers
"""

import glob
import json
import os
import re
import sys
import time

CPU_GROUPS = ("llvmpipe",)  # threads reported apart by name prefix


def read(path):
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            return f.read()
    except OSError:
        return ""


def thread_counters(pid):
    """Per thread: name, CPU nanoseconds (schedstat), voluntary and involuntary switches."""
    threads = []
    for task in glob.glob(f"/proc/{pid}/task/*"):
        sched = read(f"{task}/schedstat").split()
        status = read(f"{task}/status")
        if not sched or not status:
            continue  # ended meanwhile
        vol = re.search(r"^voluntary_ctxt_switches:\s*(\d+)", status, re.M)
        invol = re.search(r"^nonvoluntary_ctxt_switches:\s*(\d+)", status, re.M)
        threads.append({
            "tid": int(os.path.basename(task)),
            "name": read(f"{task}/comm").strip(),
            "cpu_ns": int(sched[0]),
            "vcsw": int(vol.group(1)) if vol else 0,
            "ivcsw": int(invol.group(1)) if invol else 0,
        })
    return threads


def rss_kib(pid):
    found = re.search(r"^VmRSS:\s*(\d+)", read(f"/proc/{pid}/status"), re.M)
    return int(found.group(1)) if found else 0


def sample(pid, xpid=None):
    out = {"pid": pid, "t": time.monotonic(), "load": read("/proc/loadavg").split()[:3],
           "threads": thread_counters(pid), "rss_kib": rss_kib(pid)}
    if xpid:
        out["x_threads"] = thread_counters(xpid)
    return out


def group_of(name):
    for prefix in CPU_GROUPS:
        if name.startswith(prefix):
            return prefix
    return "own"


def diff(before, after):
    wall = after["t"] - before["t"]
    old = {t["tid"]: t for t in before["threads"]}
    cpu = {"own": 0, **{g: 0 for g in CPU_GROUPS}}
    vcsw = {"own": 0, **{g: 0 for g in CPU_GROUPS}}
    by_thread = {}
    for t in after["threads"]:
        o = old.get(t["tid"], {"cpu_ns": 0, "vcsw": 0})  # a thread started meanwhile
        g = group_of(t["name"])
        cpu[g] += t["cpu_ns"] - o["cpu_ns"]
        vcsw[g] += t["vcsw"] - o["vcsw"]
        key = g if g != "own" else "main" if t["tid"] == after["pid"] else t["name"]
        entry = by_thread.setdefault(key, [0, 0])
        entry[0] += t["cpu_ns"] - o["cpu_ns"]
        entry[1] += t["vcsw"] - o["vcsw"]
    result = {
        "seconds": round(wall, 1),
        "load": " ".join(after["load"]),
        "cpu_pct": round(100 * sum(cpu.values()) / 1e9 / wall, 2),
        "cpu_own_pct": round(100 * cpu["own"] / 1e9 / wall, 2),
        "cpu_llvmpipe_pct": round(100 * cpu["llvmpipe"] / 1e9 / wall, 2),
        "wakes_per_s": round(sum(vcsw.values()) / wall),
        "wakes_own_per_s": round(vcsw["own"] / wall),
        "rss_mib": round(after["rss_kib"] / 1024, 1),
        "threads": {k: [round(100 * v[0] / 1e9 / wall, 2), round(v[1] / wall)]
                    for k, v in sorted(by_thread.items(), key=lambda kv: -kv[1][0])},
    }
    if "x_threads" in after:
        xold = {t["tid"]: t["cpu_ns"] for t in before.get("x_threads", [])}
        xcpu = sum(t["cpu_ns"] - xold.get(t["tid"], 0) for t in after["x_threads"])
        result["cpu_x_pct"] = round(100 * xcpu / 1e9 / wall, 2)
    return result


def angle(b0, b1, b2):
    """A packed-decimal angle of the 68 frames, as the recording writes it."""
    value = (b0 & 0x0F) * 10000 + (b1 >> 4) * 1000 + (b1 & 0x0F) * 100 + (b2 >> 4) * 10 + (b2 & 0x0F)
    text = f"{value // 100}.{value % 100:02d}"
    return "-" + text if b0 >> 4 and value else text


def sent_frames(simlog):
    """The angle frames of the module's traffic log (lines "> 68 0d ..."), in order, each as
    the set of its three angles."""
    stream = bytearray()
    with open(simlog, encoding="ascii", errors="replace") as f:
        for line in f:
            if line.startswith(">"):
                stream += bytes(int(h, 16) for h in line[1:].split())
    frames, i = [], 0
    while i + 1 < len(stream):
        if stream[i] != 0x68:
            i += 1
            continue
        length = stream[i + 1]
        frame = stream[i:i + length + 1]
        if len(frame) == length + 1 and length >= 13 and frame[3] == 0x84:
            frames.append(tuple(sorted((angle(*frame[4:7]), angle(*frame[7:10]),
                                        angle(*frame[10:13])))))
        i += max(length + 1, 1)
    return frames


def recorded_rows(paths):
    rows = []
    for path in sorted(paths, key=os.path.getmtime):  # a roll-over's successor is newer
        with open(path, encoding="latin-1") as f:
            for line in f:
                fields = line.strip().split(",")
                # The header opens a run's first file only; a roll-over's successor goes on
                # with rows.
                if len(fields) >= 3 and not fields[0].startswith("Roll("):
                    rows.append(tuple(sorted(fields[:3])))
    return rows


def frames(simlog, csvs):
    sent, rows = sent_frames(simlog), recorded_rows(csvs)
    if not rows:
        return {"sent": 0, "recorded": 0, "lost": None, "note": "no rows recorded"}
    # The module's attitude never repeats within a run, so the first and last rows mark
    # the stretch of the stream the recording covers.
    positions = {}
    for i, f in enumerate(sent):
        positions.setdefault(f, i)
    first, last = positions.get(rows[0]), positions.get(rows[-1])
    if first is None or last is None or last < first:
        return {"sent": None, "recorded": len(rows), "lost": None,
                "note": "recorded rows not found in the module's log"}
    stretch = sent[first:last + 1]
    # Every recorded row must be one of the frames, in order.
    k = 0
    for f in stretch:
        if k < len(rows) and f == rows[k]:
            k += 1
    result = {"sent": len(stretch), "recorded": len(rows), "lost": len(stretch) - len(rows)}
    if k != len(rows):
        result["note"] = f"{len(rows) - k} rows not matched in order"
    return result


def report(name, run, figures, counted, results):
    r = {"case": name, "run": int(run), **json.loads(figures), **json.loads(counted)}
    with open(results, "a", encoding="utf-8") as f:
        f.write(json.dumps(r) + "\n")
    line = (f"{name:9} run {run}  load {r['load']:15}  cpu {r['cpu_pct']:5.2f} %"
            f" (own {r['cpu_own_pct']:.2f}, llvmpipe {r['cpu_llvmpipe_pct']:.2f})")
    if "cpu_x_pct" in r:
        line += f"  X {r['cpu_x_pct']:.2f} %"
    line += f"  wakes {r['wakes_per_s']}/s  rss {r['rss_mib']} MiB"
    if "sent" in r:
        line += f"  frames {r.get('recorded')}/{r.get('sent')} lost {r.get('lost')}"
    if r.get("note"):
        line += f"  ({r['note']})"
    print(line)
    print("   threads (cpu %, wakes/s):", json.dumps(r["threads"]))


def table(results):
    print("| Case | Run | Load (1 min) | CPU % | own threads | llvmpipe | X server | wake-ups/s |"
          " frames recorded / sent | resident MiB |")
    print("|---|---|---|---|---|---|---|---|---|---|")
    with open(results, encoding="utf-8") as f:
        for line in f:
            r = json.loads(line)
            frames = f"{r['recorded']} / {r['sent']}" if r.get("sent") is not None else "–"
            print(f"| {r['case']} | {r['run']} | {r['load'].split()[0]} | {r['cpu_pct']:.2f} |"
                  f" {r['cpu_own_pct']:.2f} | {r['cpu_llvmpipe_pct']:.2f} | {r.get('cpu_x_pct', '–')} |"
                  f" {r['wakes_per_s']} | {frames} | {r['rss_mib']} |")


def main(argv):
    if len(argv) >= 2 and argv[0] == "sample":
        print(json.dumps(sample(int(argv[1]), int(argv[2]) if len(argv) > 2 else None)))
    elif len(argv) == 3 and argv[0] == "diff":
        before, after = (json.loads(read(p)) for p in argv[1:])
        print(json.dumps(diff(before, after)))
    elif len(argv) == 2 and argv[0] == "table":
        table(argv[1])
    elif len(argv) == 6 and argv[0] == "report":
        report(*argv[1:])
    elif len(argv) >= 3 and argv[0] == "frames":
        print(json.dumps(frames(argv[1], argv[2:])))
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
