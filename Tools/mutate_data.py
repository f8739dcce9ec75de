#!/usr/bin/env python3
"""Mutation driver for the player's data readers (standard library only).

The project's copy of the shared campaign tool; it differs in taking the errors a pristine run
logs as the baseline instead of refusing to run, and in also damaging the shared-assets file, the
built-in resource files, the streamed resources (every `.resS` file) and the player-data archive.

Each case damages one file of a pristine Data folder (written by kestu-content)
or of an input replay file, runs the player on it under a timeout and sorts the
outcome into one class. Every file of the Data folder is a target; the files of
the first level after the menu are run with the game's first-game replay long
enough to load them, and in a serialized file the objects of animation clips,
animator controllers, particle systems, the UI, script behaviours and mixer
groups take a larger share of the damage. The archive's cases run on a second Data folder that
`kestu-content --archive` wrote (--archive-data, or built with the kestu-content
beside the player):

  ok        exit 0, no error logged
  refused   exit 1 after a log line saying why
  silent    exit 1 without any new log line
  crash     a signal or a sanitizer report (ASan, UBSan, LSan)
  hang      still running at the timeout
  reported  exit 0 although an error was logged (failure reported as success)
  odd-exit  any other exit status

Case n's damage depends only on (seed, n), so a case repeats exactly.

  mutate_data.py run --player P --data DIR [--archive-data DIR] [--cases N] [--seed S] [--jobs J] ...
  mutate_data.py minimise KEPT_CASE_DIR --player P
  mutate_data.py replay-file OUT     (writes the built-in pristine replay file)

The last line of `run` is
  "mutated data: N cases, C crashed, H hung, S reported success after an error";
its exit status is 1 when any case crashed or hung, 2 when the driver itself
could not run, 0 otherwise.
"""

import argparse
import difflib
import json
import os
import random
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor, as_completed

# The files a case may damage: name -> path below the bundle folder (None: the replay file).
# Every other file of the Data folder (later levels and their shared assets, the resources
# file) is a target too, named by its path below Data/.
TARGETS = {
    "globalgamemanagers": "Data/globalgamemanagers",
    "globalgamemanagers.assets": "Data/globalgamemanagers.assets",
    "level0": "Data/level0",
    "sharedassets0.assets": "Data/sharedassets0.assets",
    "kestu default resources": "Data/kestu default resources",
    "kestu_builtin_extra": "Data/Resources/kestu_builtin_extra",
    "global-metadata.dat": "Data/Managed/global-metadata.dat",
    "replay": None,
    "data.kestu3d": "Data/data.kestu3d",
}
# The archive target's file lives in the archive's Data folder, not the loose one.
ARCHIVE_TARGET = "data.kestu3d"
# Streamed resources (sound banks, texture data) are found in the Data folder: one target each.
STREAMED_SUFFIX = ".resS"

# Files the first frames do not read (the first level after the menu, its shared assets, the
# resources file): their cases play the game's own first-game replay long enough to load them.
# The replay is the content folder's, beside this tool's folder.
LATE_FRAMES = 560
GAME_REPLAY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "Content", "Replays", "first-game.txt")
LATE_RUN_ARGS = ["--frame-step", "0.0166666667", "--seed", "1"]

# Class IDs whose objects take a larger share of the damage in a serialized file: animation
# clips, animator controllers, particle systems (and their renderers), the UI (canvases, rect
# transforms, canvas renderers: the prefabs and scenes of the menu), script behaviours (the
# UI's and the game's fields) and audio mixer groups.
FOCUS_CLASSES = {74: "AnimationClip", 91: "AnimatorController", 198: "ParticleSystem", 199: "ParticleSystemRenderer",
                 223: "Canvas", 224: "RectTransform", 222: "CanvasRenderer", 114: "VurdelBehaviour",
                 5008: "AudioMixerGroup"}
FOCUS_SHARE = 0.4

# A replay file that uses every kind of event, all due within the first five frames.
PRISTINE_REPLAY = """\
# every kind of event, all due within the first five frames
0     touch began 1 160 240 tap=1 type=direct force=0.5 maxforce=1 radius=4
0     controller connect 1 extended motion
0     controller connect 2 gamepad
0     key down Space
0     accel 0.1 -0.9 0.2
1     touch moved 1 170 250
1     controller button 1 A 1
1     controller button 2 R2 0.5
1     controller stick 1 left 0.5 -0.5
1     gyro 0.01 0.02 0.03
1     motion gravity 0 -1 0
1     motion user 0.1 0.2 0.3
1     motion rotation 0.1 0.2 0.3
1     motion attitude 0 0 0 1
2     touch began 2 10 20 type=stylus
2     touch cancelled 2
2     location 60.17 24.94
2     location 60.17 24.94 10 5 5
2     heading 90 91
2     heading 90 91 1 2 3
2     location-failed
0.02s key down LeftShift
0.03s keyboard type hello world
3     keyboard backspace
3     keyboard return
3     controller button 1 A 0
3     controller stick 1 dpad 0 1
3     controller pause 1
3     key up Space
3     key up LeftShift
4     touch ended 1
4     keyboard done
4     keyboard cancel
4     keyboard hide
4     controller disconnect 1
4     key down Keypad5
4     key up Keypad5
"""

CLASSES = ["ok", "refused", "silent", "crash", "hang", "reported", "odd-exit"]
KEEP_CLASSES = {"crash", "hang", "odd-exit", "silent"}

SANITIZER_ENV = {
    "ASAN_OPTIONS": "detect_leaks=1:abort_on_error=0:exitcode=86:handle_abort=1:handle_segv=1:"
                    "allocator_may_return_null=0:hard_rss_limit_mb=2048:symbolize=1:print_summary=1:"
                    "detect_stack_use_after_return=0",
    "UBSAN_OPTIONS": "print_stacktrace=1:halt_on_error=1:exitcode=87:symbolize=1",
    "LSAN_OPTIONS": "exitcode=88",
}

def target_path(target):
    """The damaged file's path below the bundle folder (None: the replay file)."""
    if target in TARGETS:
        return TARGETS[target]
    return None if target == "replay" else "Data/" + target


def streamed_targets(data_dir):
    """Every streamed-resource file directly in the Data folder, by name."""
    folder = os.path.join(data_dir, "Data")
    return sorted(n for n in os.listdir(folder) if n.endswith(STREAMED_SUFFIX)
                  and os.path.isfile(os.path.join(folder, n)))


def other_data_targets(data_dir):
    """Every other file of the Data folder (by its path below Data/) that the named targets and
    the streamed resources leave out."""
    folder = os.path.join(data_dir, "Data")
    named = {v for v in TARGETS.values() if v}
    found = []
    for root, _, files in os.walk(folder):
        for name in files:
            relative = os.path.relpath(os.path.join(root, name), folder).replace(os.sep, "/")
            if "Data/" + relative in named or (relative.endswith(STREAMED_SUFFIX) and "/" not in relative):
                continue
            found.append(relative)
    return sorted(found)


def is_late_target(target):
    """A file of the level after the menu: read only once the game replay has started it."""
    return target in ("level1", "sharedassets1.assets", "resources.assets")


def baseline_kind(target, replay_path):
    if replay_path and is_late_target(target):
        return "late"
    return "replay" if replay_path else "archive" if target == ARCHIVE_TARGET else "data"


# ---------------------------------------------------------------- damage

BYTE_VALUES = [0x00, 0xFF, 0x7F, 0x80]
INT_VALUES = {
    2: [0xFFFF, 0x7FFF, 0x8000, 0xFFFE],
    4: [0xFFFFFFFF, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFE, 0x7FFFFFF0, 0x40000000, 0x10000000, 0x00FFFFFF, 0x80000001],
    8: [0xFFFFFFFFFFFFFFFF, 0x7FFFFFFFFFFFFFFF, 0x8000000000000000, 0x00000000FFFFFFFF, 0x0000000100000000,
        0xFFFFFFFF00000000],
}
EXTREME_TOKENS = ["2147483647", "2147483648", "-2147483648", "-2147483649", "9223372036854775807",
                  "-9223372036854775808", "18446744073709551616", "99999999999999999999999", "-1", "-0",
                  "1e308", "-1e308", "1e309", "4.9e-324", "nan", "inf", "-inf", "0x7fffffff", "1e18s",
                  "-1s", "nans", "1e308s", ""]
BINARY_KINDS = ["bitflip", "overwrite", "truncate", "duplicate", "delete", "intfield"]
TEXT_KINDS = BINARY_KINDS + ["token", "token", "lines"]


def serialized_objects(data):
    """The object table of a version 17 serialized file as [(class ID, start, end)] in file
    positions, or None when the bytes do not read as one."""
    try:
        metadata_size, file_size, version, data_offset = struct.unpack(">IIII", data[:16])
        if version != 17 or data_offset > len(data):
            return None
        order = "<" if data[16] == 0 else ">"
        at = data.index(b"\0", 20) + 1 + 4  # engine version text, target platform
        trees = data[at]
        at += 1
        (type_count,) = struct.unpack_from(order + "i", data, at)
        at += 4
        classes = []
        for _ in range(type_count):
            (class_id,) = struct.unpack_from(order + "i", data, at)
            at += 4 + 1 + 2 + (16 if class_id in (-1, 114) else 0) + 16  # stripped, script index, hashes
            if trees:
                nodes, text = struct.unpack_from(order + "II", data, at)
                at += 8 + nodes * 24 + text
            classes.append(class_id)
        (count,) = struct.unpack_from(order + "i", data, at)
        at += 4
        objects = []
        for _ in range(count):
            at = 20 + (at - 20 + 3) // 4 * 4
            _, start, size, type_index = struct.unpack_from(order + "qIIi", data, at)
            at += 20
            if 0 <= type_index < len(classes) and data_offset + start + size <= len(data):
                objects.append((classes[type_index], data_offset + start, data_offset + start + size))
        return objects
    except (struct.error, ValueError, IndexError):
        return None


def focus_regions(objects, share):
    """The objects of the focus classes, as regions that share the given weight by class."""
    by_class = {}
    for class_id, start, end in objects or []:
        if class_id in FOCUS_CLASSES and end > start:
            by_class.setdefault(class_id, []).append((start, end))
    if not by_class:
        return []
    regions = []
    for spans in by_class.values():
        for start, end in spans:
            regions.append((start, end, share / len(by_class) / len(spans)))
    return regions


def file_regions(target, data):
    """Where damage goes, as (start, end, weight): headers and tables get their share, and in a
    serialized file so does its object data (the object table ends the metadata block), with a
    larger share for the objects of the focus classes."""
    size = len(data)
    whole = [(0, size, 0.5), (0, min(size, 256), 0.5)]
    if target != "replay" and not target.endswith(STREAMED_SUFFIX) and size >= 20:
        metadata_size, file_size, version, data_offset = struct.unpack(">IIII", data[:16])
        if 9 <= version <= 64 and 20 <= data_offset <= size and 20 + metadata_size <= size:
            table_end = 20 + metadata_size
            focus = focus_regions(serialized_objects(data), FOCUS_SHARE)
            rest = 1.0 - (FOCUS_SHARE if focus else 0.0)
            return [(0, min(size, 256), 0.2 * rest), (0, size, 0.3 * rest),
                    (max(20, table_end - 256), table_end, 0.2 * rest), (data_offset, size, 0.3 * rest)] + focus
    if target == "replay":
        return [(0, size, 1.0)]
    if target.endswith(STREAMED_SUFFIX):
        # Sound banks: their header and entry tables, where counts, sizes and offsets are.
        regions = [(0, size, 0.3)]
        at = data.find(b"KSBK")
        while at >= 0 and size >= at + 16:
            count = struct.unpack_from("<I", data, at + 8)[0]
            regions.append((at, min(size, at + 16 + 48 * min(count, 64)), 0.7))
            at = data.find(b"KSBK", at + 4)
        if len(regions) > 1:
            share = 0.7 / (len(regions) - 1)
            regions = [regions[0]] + [(a, b, share) for a, b, _ in regions[1:]]
        return regions
    return whole


def pick_offset(rng, size, regions, align=1):
    """An offset below size, from one of the regions chosen by weight, aligned down to align."""
    if size <= 0:
        return 0
    pick, total = rng.random() * sum(r[2] for r in regions), 0.0
    lo, hi = 0, size
    for start, end, weight in regions:
        total += weight
        if pick < total:
            lo, hi = start, min(end, size)
            break
    if lo >= hi:
        lo, hi = 0, size
    offset = rng.randrange(lo, hi)
    return max(0, offset - offset % align)


def pick_length(rng, size):
    limit = max(1, min(size, 4096))
    if rng.random() < 0.4:
        return min(limit, rng.choice([1, 2, 4, 8, 16, 32, 64, 128, 256]))
    return rng.randint(1, limit)


def mutate(rng, data, text, regions=None):
    """Damages data once; returns (new bytes, description)."""
    kind = rng.choice(TEXT_KINDS if text else BINARY_KINDS)
    size = len(data)
    regions = regions or [(0, size, 1.0)]
    out = bytearray(data)
    if size == 0:
        kind = "duplicate"
    if kind == "bitflip":
        flips = []
        for _ in range(rng.choice([1, 1, 1, 2, 3, 4, 8])):
            offset, bit = pick_offset(rng, size, regions), rng.randrange(8)
            out[offset] ^= 1 << bit
            flips.append([offset, bit])
        return bytes(out), {"kind": kind, "flips": flips}
    if kind == "overwrite":
        value = rng.choice(BYTE_VALUES)
        offset = pick_offset(rng, size, regions)
        length = min(size - offset, rng.choice([1, 1, 2, 4, 8, 16]))
        out[offset:offset + length] = bytes([value]) * length
        return bytes(out), {"kind": kind, "offset": offset, "length": length, "value": value}
    if kind == "truncate":
        offset = pick_offset(rng, size, regions)
        return bytes(out[:offset]), {"kind": kind, "offset": offset, "from_size": size}
    if kind == "duplicate":
        if size == 0:
            return b"\0", {"kind": kind, "offset": 0, "length": 0}
        offset = pick_offset(rng, size, regions)
        length = min(size - offset, pick_length(rng, size))
        chunk = bytes(out[offset:offset + length])
        at = offset + length if rng.random() < 0.7 else rng.randrange(size + 1)
        out[at:at] = chunk
        return bytes(out), {"kind": kind, "offset": offset, "length": length, "inserted_at": at}
    if kind == "delete":
        offset = pick_offset(rng, size, regions)
        length = min(size - offset, pick_length(rng, size))
        del out[offset:offset + length]
        return bytes(out), {"kind": kind, "offset": offset, "length": length}
    if kind == "intfield":
        width = rng.choice([4, 4, 4, 8, 8, 2])
        if size < width:
            width = 1 if size < 2 else 2
        order = rng.choice(["little", "big"])
        values = INT_VALUES.get(width, [0xFF])
        value = rng.choice(values)
        offset = pick_offset(rng, size - width + 1, regions, width)
        out[offset:offset + width] = value.to_bytes(width, order)
        return bytes(out), {"kind": kind, "offset": offset, "width": width, "order": order, "value": hex(value)}
    if kind == "token":
        matches = list(re.finditer(rb"\S+", data))
        if not matches:
            return mutate(rng, data, False, regions)
        m = rng.choice(matches)
        if rng.random() < 0.7:
            new = rng.choice(EXTREME_TOKENS).encode()
        else:
            new = rng.choice([b"X" * rng.choice([300, 5000, 100000]), b"\x00", b"\xff\xfe", b"=", b"type=",
                              b"touch", b"controller", b"motion", b"keyboard", b"key", b"s", b"#"])
        out[m.start():m.end()] = new
        return bytes(out), {"kind": kind, "offset": m.start(), "old": m.group().decode("latin-1")[:40],
                            "new": new.decode("latin-1")[:40], "new_length": len(new)}
    # lines: one line repeated many times, or every line joined without breaks
    lines = data.split(b"\n")
    if rng.random() < 0.6:
        index = rng.randrange(len(lines))
        copies = rng.choice([100, 10000, 200000])
        out = b"\n".join(lines[:index] + [lines[index]] * copies + lines[index + 1:])
        return bytes(out), {"kind": kind, "how": "repeat", "line": index + 1, "copies": copies}
    separator = rng.choice([b"", b"\r", b"\r\r\n", b" "])
    return separator.join(lines), {"kind": kind, "how": "join", "separator": separator.decode("latin-1")}


# The metadata file carries an XXH64 checksum of itself (with the checksum field zero) and its
# size in its header: most cases put both right afterwards, so the damage reaches the parser.
METADATA_SIZE_OFFSET, METADATA_CHECKSUM_OFFSET = 16, 24
METADATA_CHECKSUM_SEED = 0x56555244454C4D44  # "VURDELMD"
RESEAL_SHARE = 0.75
_P1, _P2, _P3, _P4, _P5 = (11400714785074694791, 14029467366897019727, 1609587929392839161,
                           9650029242287828579, 2870177450012600261)
_M = (1 << 64) - 1


def _rotl(x, r):
    return ((x << r) | (x >> (64 - r))) & _M


def _round(acc, value):
    return (_rotl((acc + value * _P2) & _M, 31) * _P1) & _M


def xxh64(data, seed=0):
    n, i = len(data), 0
    if n >= 32:
        v1, v2, v3, v4 = (seed + _P1 + _P2) & _M, (seed + _P2) & _M, seed & _M, (seed - _P1) & _M
        stop = n - n % 32
        for a, b, c, d in struct.iter_unpack("<4Q", data[:stop]):
            v1, v2, v3, v4 = _round(v1, a), _round(v2, b), _round(v3, c), _round(v4, d)
        i = stop
        h = (_rotl(v1, 1) + _rotl(v2, 7) + _rotl(v3, 12) + _rotl(v4, 18)) & _M
        for v in (v1, v2, v3, v4):
            h = ((h ^ _round(0, v)) * _P1 + _P4) & _M
    else:
        h = (seed + _P5) & _M
    h = (h + n) & _M
    while i + 8 <= n:
        h = (_rotl(h ^ _round(0, struct.unpack_from("<Q", data, i)[0]), 27) * _P1 + _P4) & _M
        i += 8
    if i + 4 <= n:
        h = (_rotl(h ^ ((struct.unpack_from("<I", data, i)[0] * _P1) & _M), 23) * _P2 + _P3) & _M
        i += 4
    while i < n:
        h = (_rotl(h ^ ((data[i] * _P5) & _M), 11) * _P1) & _M
        i += 1
    h ^= h >> 33
    h = (h * _P2) & _M
    h ^= h >> 29
    h = (h * _P3) & _M
    return h ^ (h >> 32)


def reseal_metadata(payload, original_size):
    """The file's size (when the damage changed it) and checksum put right again."""
    if len(payload) < METADATA_CHECKSUM_OFFSET + 8:
        return payload
    out = bytearray(payload)
    if len(out) != original_size:
        struct.pack_into("<Q", out, METADATA_SIZE_OFFSET, len(out))
    struct.pack_into("<Q", out, METADATA_CHECKSUM_OFFSET, 0)
    struct.pack_into("<Q", out, METADATA_CHECKSUM_OFFSET, xxh64(bytes(out), METADATA_CHECKSUM_SEED))
    return bytes(out)


def finish(target, payload, damage, original_size):
    if damage.get("resealed"):
        return reseal_metadata(payload, original_size)
    return payload


# ---------------------------------------------------------------- running and sorting

ERROR_WORDS = re.compile(r"(?i)\b(error|errors|fail|failed|failure|corrupt|corrupted|cannot|can not|could not|"
                         r"invalid|unknown|unhandled|out of memory|not found|missing|mismatch|mismatching|exceeds?|"
                         r"truncated|refused|too (big|large|many))\b")
# The engine's warnings (messages are cut at 10239 characters, so a replay warning may lose its tail).
WARNING_MESSAGES = re.compile(r"^(Input replay .* line #: |Unloading the last loaded scene|"
                              r"DontDestroyOnLoad only work|Internal: JobTempAlloc|"
                              r"Internal: There are remaining Allocations)")
LOCATION_LINE = re.compile(r"^\((Error: -?\d+ )?Filename: .* Line: -?\d+\)\s*$")
SANITIZER_LINE = re.compile(r"ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|ThreadSanitizer|"
                            r"MemorySanitizer)|: runtime error: |SUMMARY: (AddressSanitizer|UndefinedBehaviorSanitizer|"
                            r"LeakSanitizer)|AddressSanitizer:DEADLYSIGNAL|==\d+==.*RSS limit exceeded")
FRAME_LINE = re.compile(r"^\s*#(\d+) 0x[0-9a-f]+ in (.+?)(?: (\S+?:\d+(?::\d+)?))?(?: \(.*\))?\s*$")
RUNTIME_FRAME = re.compile(r"(__asan|__ubsan|__sanitizer|__lsan|__interceptor|libasan|libubsan|liblsan|"
                           r"compiler-rt|libsanitizer|sanitizer_common|^operator new|^operator delete|^malloc$|"
                           r"^calloc$|^realloc$|^free$|^__libc|^abort$|^raise$|^__GI_|^gsignal|"
                           r"libc\.so|libstdc\+\+|^_start$|^std::__throw|^__cxa_|^__gnu_cxx::__verbose_terminate)")


def normalise(line, bundle, replay):
    line = line.rstrip("\r\n")
    if bundle:
        line = line.replace(bundle, "<bundle>")
    if replay:
        line = line.replace(replay, "<replay>")
    line = re.sub(r"0x[0-9a-fA-F]+", "0x#", line)
    return re.sub(r"\d+(\.\d+)?", "#", line).strip()


def parse_frames(text):
    """The first stack of the first sanitizer report: [(function, file:line)]."""
    lines = text.splitlines()
    start = next((i for i, l in enumerate(lines) if SANITIZER_LINE.search(l)), None)
    if start is None:
        return []
    frames = []
    for line in lines[start:]:
        m = FRAME_LINE.match(line)
        if m:
            if frames and m.group(1) == "0":
                break
            frames.append((m.group(2), m.group(3) or ""))
        elif frames and not line.strip():
            break
    return frames


def project_frames(frames, count=4):
    picked = [f for f in frames if not RUNTIME_FRAME.search(f[0]) and not RUNTIME_FRAME.search(f[1])]
    return picked[:count]


def short_function(name):
    name = re.sub(r"\(.*$", "", name)  # arguments
    name = re.sub(r"<.*>", "<>", name)
    return name


def sanitizer_kind(text):
    m = re.search(r"ERROR: AddressSanitizer: ([\w-]+)", text)
    if m:
        kind = "asan " + m.group(1)
        if m.group(1) == "SEGV":
            kind += " (%s)" % ("read" if "READ memory access" in text else "write" if "WRITE memory access" in text
                               else "access")
        return kind
    m = re.search(r"runtime error: ([^\n]*)", text)
    if m:
        return "ubsan " + re.sub(r"-?\d+|0x[0-9a-f]+", "#", m.group(1))[:90]
    if "ERROR: LeakSanitizer" in text:
        return "lsan leak"
    if "RSS limit exceeded" in text:
        return "asan rss-limit"
    m = re.search(r"ERROR: (\w+)", text)
    return m.group(1) if m else "sanitizer"


def error_lines(text, baseline):
    """Errors the run logged that the pristine run does not: (location-block errors, plain error lines)."""
    lines = text.splitlines()
    blocks, plain = [], []
    message_start = 0
    for i, line in enumerate(lines):
        if LOCATION_LINE.match(line.strip()):
            # The message is the text since the last blank line before the location line,
            # less the lines other writers (life-cycle lines, console messages) put there.
            j = i - 1
            while j >= 0 and lines[j].strip() == "":
                j -= 1
            k = j
            while k > message_start and lines[k - 1].strip() != "":
                k -= 1
            message = [l.strip() for l in lines[max(k, 0):j + 1] if l.strip() and l not in baseline]
            if not any(WARNING_MESSAGES.match(l) for l in message):
                blocks.append(message[0] if message else "(an error without text)")
            message_start = i + 1
    for line in lines:
        key = line  # already normalised
        if key and key not in baseline and ERROR_WORDS.search(line) and not SANITIZER_LINE.search(line):
            if not WARNING_MESSAGES.match(line.strip()):
                plain.append(line.strip())
    return blocks, plain


class Runner:
    def __init__(self, player, frames, timeout, extra_args=()):
        self.player = os.path.abspath(player)
        self.frames = frames
        self.timeout = timeout
        self.extra_args = list(extra_args)
        self.baseline = {}  # replay or not -> set of normalised lines
        self.lock = threading.Lock()
        self.procs = set()

    def execute(self, case_dir, replay_path, timeout=None, late=False):
        """Runs the player once on case_dir/bundle; returns (status, timed_out, output, seconds).
        A late run plays the game replay on the stepped clock until the first level is loaded."""
        bundle = os.path.join(case_dir, "bundle")
        frames = max(self.frames, LATE_FRAMES) if late else self.frames
        args = [self.player, "--bundle", bundle, "--frames", str(frames), "-batchmode"] + self.extra_args
        if late:
            args += LATE_RUN_ARGS
        if replay_path:
            args += ["--input", replay_path]
        env = dict(os.environ)
        env.update(SANITIZER_ENV)
        env["HOME"] = case_dir
        env["TMPDIR"] = case_dir
        out_path = os.path.join(case_dir, "output.txt")
        started = time.monotonic()
        timed_out, stack = False, ""
        with open(out_path, "wb") as out:
            proc = subprocess.Popen(args, stdout=out, stderr=out, stdin=subprocess.DEVNULL, cwd=case_dir, env=env,
                                    start_new_session=True)
            with self.lock:
                self.procs.add(proc)
            try:
                status = proc.wait(timeout=timeout or self.timeout)
            except subprocess.TimeoutExpired:
                timed_out = True
                stack = main_thread_stack(proc.pid)
                kill_group(proc)
                status = proc.wait()
            finally:
                with self.lock:
                    self.procs.discard(proc)
        seconds = time.monotonic() - started
        if timed_out and stack:
            with open(out_path, "ab") as f:
                f.write(("\n%s\n%s\n" % (HANG_STACK_TITLE, stack)).encode())
        with open(out_path, "rb") as f:
            output = f.read().decode("utf-8", "replace")
        return status, timed_out, output, seconds

    def stop_all(self):
        with self.lock:
            procs = list(self.procs)
        for proc in procs:
            kill_group(proc)

    def classify(self, status, timed_out, output, bundle, replay_path, kind):
        """(class, signature, detail, frames); kind names the pristine run to compare with."""
        baseline = self.baseline.get(kind, set())
        norm = [normalise(l, bundle, replay_path) for l in output.splitlines()]
        norm_text = "\n".join(norm)
        frames = parse_frames(output)
        top = project_frames(frames)
        top_text = " < ".join("%s %s" % (short_function(f), os.path.basename(loc)) for f, loc in top[:3])
        if timed_out:
            top = project_frames(hang_frames(output))
            where = " < ".join("%s %s" % (short_function(f), os.path.basename(loc)) for f, loc in top[:3])
            return "hang", "hang | " + (where or "no stack"), "no exit within the timeout", top
        if SANITIZER_LINE.search(output):
            kind = sanitizer_kind(output)
            return "crash", "%s | %s" % (kind, top_text), kind, top
        if status < 0:
            name = signal.Signals(-status).name if -status in signal.Signals._value2member_map_ else str(-status)
            return "crash", "signal %s" % name, "signal %s" % name, top
        blocks, plain = error_lines(norm_text, baseline)
        new_lines = [l for l in norm if l and l not in baseline]
        if status == 1:
            if new_lines:
                reason = (plain or blocks or new_lines)[0]
                return "refused", "refused: " + reason[:120], reason, top
            return "silent", "exit 1 without a message", "", top
        if status == 0:
            if blocks or plain:
                reason = (blocks or plain)[0]
                return "reported", "exit 0 after: " + reason[:120], reason, top
            return "ok", "ok", "", top
        return "odd-exit", "exit %d" % status, "exit %d: %s" % (status, (new_lines or [""])[-1][:120]), top


HANG_STACK_TITLE = "==== main thread at the timeout (gdb) ===="
GDB_FRAME = re.compile(r"^#(\d+)\s+(?:0x[0-9a-f]+ in )?(\S.*?) \(.*?\)(?: at (\S+:\d+))?\s*$")


def main_thread_stack(pid):
    """The main thread's stack of a process that is still running, through gdb when there is one."""
    gdb = shutil.which("gdb")
    if not gdb:
        return ""
    try:
        out = subprocess.run([gdb, "-p", str(pid), "-batch", "-nx", "-ex", "thread 1", "-ex", "bt 16"],
                             stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL,
                             timeout=60).stdout.decode("utf-8", "replace")
    except (subprocess.TimeoutExpired, OSError):
        return ""
    return "\n".join(l for l in out.splitlines() if l.startswith("#"))


def hang_frames(text):
    if HANG_STACK_TITLE not in text:
        return []
    frames = []
    for line in text.split(HANG_STACK_TITLE, 1)[1].splitlines():
        m = GDB_FRAME.match(line.strip())
        if m:
            frames.append((m.group(2), m.group(3) or ""))
    return frames


def kill_group(proc):
    try:
        os.killpg(proc.pid, signal.SIGKILL)
    except (ProcessLookupError, PermissionError):
        pass


def make_case_dir(work, name, data_dir, target, payload, replay_text, archive_dir=None):
    case_dir = os.path.join(work, name)
    shutil.rmtree(case_dir, ignore_errors=True)
    os.makedirs(case_dir)
    source = archive_dir if target == ARCHIVE_TARGET else data_dir
    shutil.copytree(os.path.join(source, "Data"), os.path.join(case_dir, "bundle", "Data"))
    replay_path = None
    if target == "replay":
        replay_path = os.path.join(case_dir, "replay.txt")
        with open(replay_path, "wb") as f:
            f.write(payload)
    else:
        with open(os.path.join(case_dir, "bundle", target_path(target)), "wb") as f:
            f.write(payload)
        if is_late_target(target):
            replay_path = os.path.join(case_dir, "replay.txt")
            shutil.copyfile(GAME_REPLAY, replay_path)
    return case_dir, replay_path


def pristine_bytes(data_dir, target, archive_dir=None):
    if target == "replay":
        return PRISTINE_REPLAY.encode()
    folder = archive_dir if target == ARCHIVE_TARGET else data_dir
    with open(os.path.join(folder, target_path(target)), "rb") as f:
        return f.read()


def case_plan(seed, index, targets, pristine):
    target = targets[index % len(targets)]
    rng = random.Random("%d/%d" % (seed, index))
    payload, damage = mutate(rng, pristine[target], target == "replay", file_regions(target, pristine[target]))
    if target == "global-metadata.dat" and rng.random() < RESEAL_SHARE:
        damage["resealed"] = True
        payload = finish(target, payload, damage, len(pristine[target]))
    return target, payload, damage


def establish_baseline(runner, data_dir, work, archive_dir=None):
    """Runs the pristine data with and without the replay, and the pristine archive when there is
    one; each must end cleanly."""
    late = [t for t in other_data_targets(data_dir) if is_late_target(t)]
    kinds = ["data", "replay"] + (["archive"] if archive_dir else []) + (["late"] if late else [])
    for kind in kinds:
        with_replay = kind == "replay"
        target = {"data": "globalgamemanagers", "replay": "replay", "archive": ARCHIVE_TARGET,
                  "late": late[0] if late else None}[kind]
        payload = pristine_bytes(data_dir, target, archive_dir)
        case_dir, replay_path = make_case_dir(work, "pristine-%s" % kind, data_dir, target, payload, None, archive_dir)
        if with_replay:
            replay_path = os.path.join(case_dir, "replay.txt")
        status, timed_out, output, seconds = runner.execute(case_dir, replay_path, timeout=max(runner.timeout, 60),
                                                            late=kind == "late")
        bundle = os.path.join(case_dir, "bundle")
        if timed_out or status != 0 or SANITIZER_LINE.search(output):
            sys.stderr.write("the pristine data does not run cleanly (exit %s%s):\n%s\n"
                             % (status, ", timed out" if timed_out else "", output[-3000:]))
            return False
        runner.baseline[kind] = {normalise(l, bundle, replay_path) for l in output.splitlines()}
        blocks, plain = error_lines("\n".join(normalise(l, bundle, replay_path) for l in output.splitlines()), set())
        if blocks:
            # Errors of parts the project does not have yet (script classes the
            # metadata lacks): part of the baseline, so only new errors count.
            sys.stderr.write("note: the pristine run logs %d errors; they are taken as the baseline (first: %s)\n"
                             % (len(blocks), blocks[0]))
        shutil.rmtree(case_dir, ignore_errors=True)
    return True


def keep_case(keep, result, case_dir, target, pristine, runner):
    name = "%s-%s-%05d" % (result["class"], target, result["case"])
    dest = os.path.join(keep, name)
    shutil.rmtree(dest, ignore_errors=True)
    shutil.copytree(case_dir, dest)
    with open(os.path.join(dest, "original.bin"), "wb") as f:
        f.write(pristine)
    with open(os.path.join(dest, "case.json"), "w") as f:
        json.dump(dict(result, player=runner.player, frames=runner.frames, timeout=runner.timeout), f, indent=1)
    with open(os.path.join(dest, "repro.sh"), "w") as f:
        here = "$(cd \"$(dirname \"$0\")\" && pwd)"
        late = is_late_target(target)
        replay = ' --input "$d/replay.txt"' if target == "replay" or late else ""
        if late:
            replay += " " + " ".join(LATE_RUN_ARGS)
        f.write("#!/usr/bin/env bash\n# Repeats case %d: %s damaged by %s.\nd=%s\nexport %s\n"
                "timeout %d \"${PLAYER:-%s}\" --bundle \"$d/bundle\" --frames %d -batchmode%s\n"
                % (result["case"], target, json.dumps(result["damage"]), here,
                   " ".join("%s=%s" % kv for kv in SANITIZER_ENV.items()), max(runner.timeout, 60),
                   runner.player, max(runner.frames, LATE_FRAMES) if late else runner.frames, replay))
    os.chmod(os.path.join(dest, "repro.sh"), 0o755)
    return dest


def archive_folder(opts, work):
    """The folder whose Data/ holds the pristine archive: --archive-data, or one the kestu-content
    beside the player writes; None when there is neither."""
    if opts.archive_data:
        folder = os.path.abspath(opts.archive_data)
        return folder if os.path.isfile(os.path.join(folder, TARGETS[ARCHIVE_TARGET])) else None
    content = os.path.join(os.path.dirname(os.path.abspath(opts.player)), "kestu-content")
    if not os.access(content, os.X_OK):
        return None
    folder = os.path.join(work, "archive-data")
    shutil.rmtree(folder, ignore_errors=True)
    built = subprocess.run([content, "--out", folder, "--archive"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                           stdin=subprocess.DEVNULL)
    if built.returncode != 0:
        sys.stderr.write("kestu-content --archive failed: %s\n" % built.stderr.decode("utf-8", "replace")[-500:])
        return None
    return folder


def case_numbers(opts):
    """The cases to run: --only's numbers (and those of the classes --only-from names in an earlier
    run's results.jsonl), else --cases from --start."""
    if not opts.only and not opts.only_from:
        return list(range(opts.start, opts.start + opts.cases))
    numbers = set(int(n) for n in (opts.only or "").split(",") if n.strip())
    if opts.only_from:
        wanted = set(opts.only_classes.split(","))
        with open(opts.only_from) as f:
            for line in f:
                result = json.loads(line)
                if result["class"] in wanted:
                    numbers.add(result["case"])
    return sorted(numbers)


def cmd_run(opts):
    data_dir = os.path.abspath(opts.data)
    if not os.path.isfile(os.path.join(data_dir, TARGETS["globalgamemanagers"])):
        sys.stderr.write("no Data/globalgamemanagers under %s\n" % data_dir)
        return 2
    known = list(TARGETS) + streamed_targets(data_dir) + other_data_targets(data_dir)
    targets = [t.strip() for t in opts.targets.split(",") if t.strip()] if opts.targets else known
    for t in targets:
        if t not in known:
            sys.stderr.write("unknown target %s (known: %s)\n" % (t, ", ".join(known)))
            return 2
    work = os.path.abspath(opts.work or tempfile.mkdtemp(prefix="kestu-mutate-"))
    keep = os.path.abspath(opts.keep or os.path.join(work, "kept"))
    os.makedirs(work, exist_ok=True)
    os.makedirs(keep, exist_ok=True)
    archive_dir = archive_folder(opts, work) if ARCHIVE_TARGET in targets else None
    if ARCHIVE_TARGET in targets and archive_dir is None:
        if opts.targets:
            sys.stderr.write("no archive to damage: give --archive-data DIR (from kestu-content --archive)\n")
            return 2
        sys.stderr.write("note: no archive (no --archive-data, no kestu-content beside the player): %s left out\n"
                         % ARCHIVE_TARGET)
        targets.remove(ARCHIVE_TARGET)
    pristine = {t: pristine_bytes(data_dir, t, archive_dir) for t in targets}
    runner = Runner(opts.player, opts.frames, opts.timeout)
    if not establish_baseline(runner, data_dir, work, archive_dir):
        print("mutated data: 0 cases, driver could not start: the pristine data fails")
        return 2

    results = []
    kept_signatures = {}
    lock = threading.Lock()
    deadline = time.monotonic() + opts.budget if opts.budget else None
    stop = threading.Event()

    def one(index):
        if stop.is_set() or (deadline and time.monotonic() > deadline):
            return None
        target, payload, damage = case_plan(opts.seed, index, targets, pristine)
        try:
            case_dir, replay_path = make_case_dir(work, "case-%05d" % index, data_dir, target, payload, None,
                                                  archive_dir)
            status, timed_out, output, seconds = runner.execute(case_dir, replay_path, late=is_late_target(target))
        except OSError as failure:
            # The machine, not the player (a full disk): the run stops as an interrupted one does.
            with lock:
                if not stop.is_set():
                    sys.stderr.write("case %d could not be run: %s\n" % (index, failure))
            stop.set()
            runner.stop_all()
            shutil.rmtree(os.path.join(work, "case-%05d" % index), ignore_errors=True)
            return None
        if stop.is_set():  # interrupted: the run was killed, its outcome says nothing
            shutil.rmtree(case_dir, ignore_errors=True)
            return None
        bundle = os.path.join(case_dir, "bundle")
        klass, signature, detail, top = runner.classify(status, timed_out, output, bundle, replay_path,
                                                        baseline_kind(target, replay_path))
        result = {"case": index, "target": target, "damage": damage, "class": klass, "status": status,
                  "signature": signature, "detail": detail[:300], "seconds": round(seconds, 2),
                  "frames": ["%s %s" % f for f in top]}
        with lock:
            seen = kept_signatures.setdefault((klass, signature), 0)
            kept_signatures[(klass, signature)] = seen + 1
            keep_this = klass in KEEP_CLASSES or (klass == "reported" and seen < 3)
        if keep_this:
            result["kept"] = keep_case(keep, result, case_dir, target, pristine[target], runner)
        shutil.rmtree(case_dir, ignore_errors=True)
        return result

    def interrupt(signum, frame):
        stop.set()
        runner.stop_all()

    previous = {sig: signal.signal(sig, interrupt) for sig in (signal.SIGINT, signal.SIGTERM)}
    log = open(os.path.join(work, "results.jsonl"), "w")
    try:
        with ThreadPoolExecutor(max_workers=opts.jobs) as pool:
            futures = [pool.submit(one, i) for i in case_numbers(opts)]
            done = 0
            for fut in as_completed(futures):
                r = fut.result()
                done += 1
                if r is None:
                    continue
                results.append(r)
                log.write(json.dumps(r) + "\n")
                log.flush()
                if opts.progress and done % opts.progress == 0:
                    sys.stderr.write("%d/%d cases\n" % (done, len(futures)))
                if r["class"] in ("crash", "hang") and not opts.quiet:
                    sys.stderr.write("case %d %s %s: %s\n" % (r["case"], r["target"], r["class"], r["signature"]))
    finally:
        log.close()
        runner.stop_all()
        for sig, handler in previous.items():
            signal.signal(sig, handler)

    results.sort(key=lambda r: r["case"])
    summary = summarise(results, targets)
    with open(os.path.join(work, "summary.json"), "w") as f:
        json.dump(summary, f, indent=1)
    print_summary(summary, keep, opts.verbose)
    crashed, hung, reported = (summary["totals"].get(k, 0) for k in ("crash", "hang", "reported"))
    print("mutated data: %d cases%s, %d crashed, %d hung, %d reported success after an error"
          % (len(results), " (interrupted)" if stop.is_set() else "", crashed, hung, reported))
    if stop.is_set():
        return 2
    return 1 if crashed or hung else 0


def summarise(results, targets):
    totals = {k: 0 for k in CLASSES}
    per_target = {t: {k: 0 for k in CLASSES} for t in targets}
    per_damage = {}
    signatures = {}
    for r in results:
        totals[r["class"]] += 1
        per_target[r["target"]][r["class"]] += 1
        d = per_damage.setdefault(r["damage"]["kind"], {k: 0 for k in CLASSES})
        d[r["class"]] += 1
        if r["class"] in ("ok",):
            continue
        key = "%s|%s|%s" % (r["class"], r["target"], r["signature"])
        s = signatures.setdefault(key, {"class": r["class"], "target": r["target"], "signature": r["signature"],
                                        "count": 0, "cases": [], "frames": r["frames"], "damage": r["damage"],
                                        "kept": r.get("kept"), "detail": r["detail"]})
        s["count"] += 1
        if len(s["cases"]) < 10:
            s["cases"].append(r["case"])
        if not s.get("kept") and r.get("kept"):
            s["kept"] = r["kept"]
    return {"cases": len(results), "totals": totals, "per_target": per_target, "per_damage": per_damage,
            "signatures": sorted(signatures.values(), key=lambda s: (CLASSES.index(s["class"]), -s["count"]))}


def print_summary(summary, keep, verbose):
    cols = CLASSES
    width = max(len(t) for t in list(summary["per_target"]) + ["damage kind", "all"]) + 1
    print("%-*s %s" % (width, "target", " ".join("%8s" % c for c in cols)))
    for t, row in summary["per_target"].items():
        print("%-*s %s" % (width, t, " ".join("%8d" % row[c] for c in cols)))
    print("%-*s %s" % (width, "all", " ".join("%8d" % summary["totals"][c] for c in cols)))
    if verbose:
        print()
        print("%-*s %s" % (width, "damage kind", " ".join("%8s" % c for c in cols)))
        for t, row in sorted(summary["per_damage"].items()):
            print("%-*s %s" % (width, t, " ".join("%8d" % row[c] for c in cols)))
    bad = [s for s in summary["signatures"] if s["class"] in ("crash", "hang", "odd-exit", "silent")]
    shown = bad + ([s for s in summary["signatures"] if s["class"] == "reported"] if verbose else [])
    if verbose:
        shown += [s for s in summary["signatures"] if s["class"] == "refused"]
    for s in shown:
        print("%s x%d on %s: %s" % (s["class"], s["count"], s["target"], s["signature"]))
        print("    e.g. case %d, %s%s" % (s["cases"][0], json.dumps(s["damage"])[:160],
                                        ("\n    kept in " + s["kept"]) if s.get("kept") else ""))
        for f in s["frames"][:3]:
            print("    at %s" % f)
    if bad:
        print("kept inputs and reports: %s" % keep)


# ---------------------------------------------------------------- shrinking

def cmd_minimise(opts):
    kept = os.path.abspath(opts.case)
    with open(os.path.join(kept, "case.json")) as f:
        case = json.load(f)
    target = case["target"]
    runner = Runner(opts.player or case["player"], case["frames"], opts.timeout or case["timeout"])
    with open(os.path.join(kept, "original.bin"), "rb") as f:
        original = f.read()
    mutated_path = os.path.join(kept, "replay.txt") if target == "replay" else os.path.join(kept, "bundle",
                                                                                            target_path(target))
    with open(mutated_path, "rb") as f:
        mutated = f.read()
    work = tempfile.mkdtemp(prefix="kestu-shrink-")
    data_dir = os.path.join(kept, "bundle")
    # The other files of the bundle come from original copies: rebuild a pristine Data folder.
    pristine_dir = os.path.join(work, "pristine")
    shutil.copytree(os.path.join(kept, "bundle", "Data"), os.path.join(pristine_dir, "Data"))
    if target != "replay":
        with open(os.path.join(pristine_dir, target_path(target)), "wb") as f:
            f.write(original)
    # A kept archive case's bundle holds the archive's Data folder.
    archive_dir = pristine_dir if target == ARCHIVE_TARGET else None
    runner.baseline = {}
    if not establish_baseline(runner, pristine_dir, work, archive_dir):
        return 2
    runs = [0]

    def outcome(payload):
        runs[0] += 1
        payload = finish(target, payload, case["damage"], len(original))
        case_dir, replay_path = make_case_dir(work, "try", pristine_dir, target, payload, None, archive_dir)
        status, timed_out, output, _ = runner.execute(case_dir, replay_path, late=is_late_target(target))
        result = runner.classify(status, timed_out, output, os.path.join(case_dir, "bundle"), replay_path,
                                 baseline_kind(target, replay_path))
        return result, output

    (klass, signature, _, _), _ = outcome(mutated)
    if klass != case["class"] or (klass != "hang" and signature != case["signature"]):
        print("case %d does not repeat: now %s (%s), was %s (%s)" % (case["case"], klass, signature, case["class"],
                                                                     case["signature"]))
        if klass not in ("crash", "hang"):
            shutil.rmtree(work, ignore_errors=True)
            return 1
    want = (klass, signature)

    def same(payload):
        # A hang is the same hang wherever its loop happened to be when it was sampled.
        (k, s, _, _), _ = outcome(payload)
        return k == want[0] and (k == "hang" or s == want[1])

    best = mutated
    if len(mutated) == len(original):
        sealed = range(METADATA_CHECKSUM_OFFSET, METADATA_CHECKSUM_OFFSET + 8) if case["damage"].get("resealed") else ()
        positions = [i for i in range(len(original)) if original[i] != mutated[i] and i not in sealed]
        keep_positions = ddmin(positions, lambda subset: same(apply_positions(original, mutated, subset)))
        best = apply_positions(original, mutated, keep_positions)
        edits = [{"offset": p, "was": "%02x" % original[p], "now": "%02x" % mutated[p]} for p in keep_positions]
    else:
        if case["damage"].get("resealed") and len(mutated) >= METADATA_CHECKSUM_OFFSET + 8:
            # Compare the damage itself, not the size and checksum written after it.
            span = slice(METADATA_SIZE_OFFSET, METADATA_CHECKSUM_OFFSET + 8)
            mutated = mutated[:span.start] + original[span] + mutated[span.stop:]
        best = shrink_edit(original, mutated, same)
        edits = describe_edits(original, best)
    best = finish(target, best, case["damage"], len(original))
    (k, s, detail, frames), output = outcome(best)
    shrunk = os.path.join(kept, "minimised")
    os.makedirs(shrunk, exist_ok=True)
    name = "replay.txt" if target == "replay" else os.path.basename(target_path(target))
    with open(os.path.join(shrunk, name), "wb") as f:
        f.write(best)
    with open(os.path.join(shrunk, "output.txt"), "w") as f:
        f.write(output)
    info = {"case": case["case"], "target": target, "class": k, "signature": s, "size": len(best),
            "original_size": len(original), "edits": edits, "frames": ["%s %s" % f for f in frames], "runs": runs[0]}
    with open(os.path.join(shrunk, "minimised.json"), "w") as f:
        json.dump(info, f, indent=1)
    print(json.dumps(info, indent=1))
    shutil.rmtree(work, ignore_errors=True)
    return 0


def apply_positions(original, mutated, positions):
    out = bytearray(original)
    for p in positions:
        out[p] = mutated[p]
    return bytes(out)


def ddmin(items, test):
    """Zeller's delta debugging: a 1-minimal subset of items for which test holds (test(items) must hold)."""
    n = 2
    while len(items) >= 2:
        chunk = max(1, len(items) // n)
        subsets = [items[i:i + chunk] for i in range(0, len(items), chunk)]
        reduced = False
        for s in subsets:
            if test(s):
                items, n, reduced = s, 2, True
                break
        if not reduced:
            for s in subsets:
                complement = [x for x in items if x not in s]
                if complement and test(complement):
                    items, n, reduced = complement, max(n - 1, 2), True
                    break
        if not reduced:
            if n >= len(items):
                break
            n = min(len(items), n * 2)
    return items


def shrink_edit(original, mutated, same):
    """A length-changing damage: tries to make the deleted or inserted stretch shorter."""
    ops = [op for op in difflib.SequenceMatcher(None, original, mutated, autojunk=False).get_opcodes()
           if op[0] != "equal"]
    if len(ops) != 1:
        return mutated
    tag, i1, i2, j1, j2 = ops[0]
    best = mutated
    if tag == "delete" and i2 == len(original):
        # truncation: keep as much of the file as still gives the same outcome
        lo, hi = i1, len(original)
        while hi - lo > 1:
            mid = (lo + hi) // 2
            if same(original[:mid]):
                lo = mid
            else:
                hi = mid
        return original[:lo]
    if tag == "delete":
        a, b = i1, i2
        while b - a > 1:
            half = (b - a) // 2
            if same(original[:a] + original[a + half:]):
                b = a + half
            elif same(original[:b - half] + original[b:]):
                a = b - half
            else:
                break
        return original[:a] + original[b:]
    if tag == "insert":
        ins = mutated[j1:j2]
        while len(ins) > 1:
            half = len(ins) // 2
            if same(original[:i1] + ins[:half] + original[i1:]):
                ins = ins[:half]
            elif same(original[:i1] + ins[half:] + original[i1:]):
                ins = ins[half:]
            else:
                break
        return original[:i1] + ins + original[i1:]
    return best


def describe_edits(original, changed):
    edits = []
    for tag, i1, i2, j1, j2 in difflib.SequenceMatcher(None, original, changed, autojunk=False).get_opcodes():
        if tag != "equal":
            edits.append({"op": tag, "offset": i1, "removed": i2 - i1, "inserted": j2 - j1,
                          "was": original[i1:min(i2, i1 + 16)].hex(), "now": changed[j1:min(j2, j1 + 16)].hex()})
    return edits[:20]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    run = sub.add_parser("run", help="run mutation cases")
    run.add_argument("--player", required=True, help="the (sanitized) kestu-player")
    run.add_argument("--data", required=True, help="the folder holding Data/ that kestu-content wrote")
    run.add_argument("--cases", type=int, default=300)
    run.add_argument("--start", type=int, default=0, help="number of the first case")
    run.add_argument("--seed", type=int, default=1)
    run.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    run.add_argument("--timeout", type=float, default=20.0, help="seconds before a run counts as hung")
    run.add_argument("--budget", type=float, default=0, help="seconds after which no new case starts (0: none)")
    run.add_argument("--frames", type=int, default=5)
    run.add_argument("--archive-data", help="a folder holding Data/ that kestu-content --archive wrote (default: "
                     "written by the kestu-content beside the player)")
    run.add_argument("--targets", help="comma-separated (default: %s and every .resS file)" % ", ".join(TARGETS))
    run.add_argument("--work", help="scratch folder (default: a new temporary folder)")
    run.add_argument("--keep", help="where crashing and hanging cases are kept (default: WORK/kept)")
    run.add_argument("--only", help="comma-separated case numbers to run instead of --cases from --start (to repeat "
                     "the cases an earlier run found, on another build)")
    run.add_argument("--only-from", help="an earlier run's results.jsonl: run again its cases of the --only-classes "
                     "(with the same --seed and --targets)")
    run.add_argument("--only-classes", default="crash,hang,reported,odd-exit,silent",
                     help="the classes --only-from takes (default: every class but ok and refused)")
    run.add_argument("--progress", type=int, default=0, help="report progress every N cases")
    run.add_argument("--verbose", action="store_true", help="also list refusals and successes after errors")
    run.add_argument("--quiet", action="store_true")
    mini = sub.add_parser("minimise", help="shrink the damage of one kept case")
    mini.add_argument("case", help="a folder the run kept")
    mini.add_argument("--player")
    mini.add_argument("--timeout", type=float)
    rep = sub.add_parser("replay-file", help="write the pristine replay file")
    rep.add_argument("out")
    opts = parser.parse_args(argv)
    if opts.command == "run":
        return cmd_run(opts)
    if opts.command == "minimise":
        return cmd_minimise(opts)
    with open(opts.out, "w") as f:
        f.write(PRISTINE_REPLAY)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
