#!/usr/bin/env python3
"""Writes src/app/start_order.txt: the program's functions that run from its launch until a few
seconds after its window is ready, which the link of `sonvia` places together at the start of its
text (src/app/CMakeLists.txt). The start then faults in, and keeps, the pages of those functions
only, instead of pages spread over the whole text (the kernel maps 64 KiB around each fault).

  scripts/start_order.py [--build DIR] [--out FILE]

Builds nothing: runs DIR/src/app/sonvia (default ./build) under valgrind's callgrind on a private
X server (Xvfb) and session bus, twice: on a fresh home (the first start) and again on the home it
left (a later start). Names no longer in the program are skipped by the linker, and new start code
lies where it falls until this is run again.
"""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

REPO = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
# How long after "ready" the start is recorded (the memory figure is read 5 s after start).
AFTER_READY_S = 6


def start_desktop(tmp):
    display = ':%d' % (600 + os.getpid() % 300)
    xvfb = subprocess.Popen(['Xvfb', display, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        if os.path.exists('/tmp/.X11-unix/X' + display[1:]):
            break
        time.sleep(0.05)
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM='xcb')
    bus = subprocess.run(['dbus-daemon', '--session', '--fork', '--print-address=1', '--print-pid=1'],
                         capture_output=True, text=True, env=env).stdout.split('\n')
    env['DBUS_SESSION_BUS_ADDRESS'] = bus[0].strip()
    return xvfb, int(bus[1]), env


def record(exe, home, env, out):
    """Runs the program under callgrind until AFTER_READY_S after its ready line; the profile of
    that span is written to `out`."""
    run = os.path.join(home, 'run')
    os.makedirs(run, mode=0o700, exist_ok=True)
    env = dict(env, HOME=home, XDG_RUNTIME_DIR=run, SONVIA_AUTOMATION='1', SONVIA_AUDIO_OUTPUT='null',
               SONVIA_LAN_BIND='127.0.0.1', SONVIA_LAN_TARGETS='127.0.0.1', SONVIA_LAN_UDP_PORT='45990')
    p = subprocess.Popen(['valgrind', '--tool=callgrind', '--demangle=no', '--compress-strings=no',
                          '--dump-line=no', '--callgrind-out-file=' + out + '.%p', exe],
                         env=env, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    ready = False
    for line in p.stdout:
        if line.startswith('ready '):
            ready = True
            break
    if ready:
        time.sleep(AFTER_READY_S)
        subprocess.run(['callgrind_control', '--dump', str(p.pid)], capture_output=True)
    p.send_signal(signal.SIGKILL)
    p.wait()
    dumps = [f for f in os.listdir(os.path.dirname(out)) if f.startswith(os.path.basename(out) + '.') and f.endswith('.1')]
    if not ready or not dumps:
        sys.exit('the program did not reach its ready line under callgrind')
    return os.path.join(os.path.dirname(out), dumps[0])


def functions_of(profile, exe):
    """The names of `exe`'s functions that ran in a callgrind profile."""
    names, obj = set(), None
    with open(profile, errors='replace') as f:
        for line in f:
            if line.startswith('ob='):
                obj = line[3:].strip()
            elif line.startswith('fn=') and obj == exe:
                names.add(re.sub(r"'\d+$", '', line[3:].strip()))
    return names


def main():
    ap = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    ap.add_argument('--build', default=os.path.join(REPO, 'build'))
    ap.add_argument('--out', default=os.path.join(REPO, 'src', 'app', 'start_order.txt'))
    args = ap.parse_args()
    exe = os.path.realpath(os.path.join(args.build, 'src', 'app', 'sonvia'))
    for tool in ('valgrind', 'callgrind_control', 'Xvfb', 'dbus-daemon'):
        if not shutil.which(tool):
            sys.exit('needs ' + tool)
    tmp = tempfile.mkdtemp()
    xvfb, bus, env = start_desktop(tmp)
    try:
        home = os.path.join(tmp, 'home')
        names = set()
        for i in range(2):
            names |= functions_of(record(exe, home, env, os.path.join(tmp, 'run%d' % i)), exe)
    finally:
        xvfb.terminate()
        os.kill(bus, signal.SIGTERM)
        shutil.rmtree(tmp, ignore_errors=True)
    defined = set(subprocess.run(['nm', '--defined-only', '--format=just-symbols', exe],
                                 capture_output=True, text=True, check=True).stdout.split())
    order = sorted(names & defined)
    with open(args.out, 'w') as f:
        f.write('# The functions that run at the program\'s start, placed together by its link.\n'
                '# Written by scripts/start_order.py; not edited by hand.\n')
        f.write('\n'.join(order) + '\n')
    print('%d functions written to %s' % (len(order), os.path.relpath(args.out)))


if __name__ == '__main__':
    main()
