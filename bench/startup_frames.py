#!/usr/bin/python3
"""Starts the client once and reports, in milliseconds from the process start, when its window was mapped
(its first frame exists then) and when the screen it settles on was first drawn. The settled screen is
whatever the window shows during its last second of watching (a blinking caret gives two images); the
drawn time is that of the first image of the window's middle that is one of those. Then, at the first frame
and on the settled screen, how many Qt WebEngine libraries the client has mapped and how many
QtWebEngineProcess helpers run: the embedded browser is opened only for a web view."""
import hashlib
import os
import subprocess
import sys
import time

from Xlib import X, display

WATCH_SECONDS = 3.0


def middle(window, geometry):
    width, height = min(geometry.width, 640), min(geometry.height, 480)
    x, y = (geometry.width - width) // 2, (geometry.height - height) // 2
    image = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
    return hashlib.sha1(image.data).hexdigest()


def parent_of(pid):
    with open(f"/proc/{pid}/stat") as stat:
        return int(stat.read().rsplit(")", 1)[1].split()[1])


def descends_from(pid, ancestor):
    while pid > 1:
        if pid == ancestor:
            return True
        pid = parent_of(pid)
    return False


def webengine_use(pid):
    """The Qt WebEngine libraries mapped into the process and the QtWebEngineProcess helpers it started."""
    with open(f"/proc/{pid}/maps") as maps:
        libraries = {line.split()[-1] for line in maps if "libQt6WebEngine" in line}
    helpers = 0
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{entry}/comm") as comm:
                if comm.read().startswith("QtWebEngineProc") and descends_from(int(entry), pid):
                    helpers += 1
        except OSError:
            continue
    return len(libraries), helpers


def main():
    client_path = sys.argv[1]
    screen = display.Display()
    root = screen.screen().root
    root.change_attributes(event_mask=X.SubstructureNotifyMask)
    screen.sync()
    start = time.time()
    client = subprocess.Popen([client_path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = None
    while window is None:
        event = screen.next_event()
        if event.type == X.MapNotify and event.window.get_wm_name() == "quorvantis":
            window = event.window
    mapped = time.time()
    at_first_frame = webengine_use(client.pid)
    frames = []
    while time.time() - mapped < WATCH_SECONDS:
        frames.append((time.time(), middle(window, window.get_geometry())))
    on_settled_screen = webengine_use(client.pid)
    client.terminate()
    client.wait()
    settled = {digest for at, digest in frames if at >= frames[-1][0] - 1.0}
    drawn = next(at for at, digest in frames if digest in settled)
    print(f"{(mapped - start) * 1000:.0f} {(drawn - start) * 1000:.0f} {at_first_frame[0]} {at_first_frame[1]} "
          f"{on_settled_screen[0]} {on_settled_screen[1]}")


main()
