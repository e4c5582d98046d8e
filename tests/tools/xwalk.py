#!/usr/bin/python3
"""Drives the client's window on an X display as a person would, for runs through the real executable:
  xwalk.py shot FILE.png          the client window's picture (PNG)
  xwalk.py click X Y              a left click at window coordinates
  xwalk.py type TEXT              the text typed key by key (Latin-1 and the usual punctuation)
  xwalk.py key NAME               one key by its X keysym name (Return, Tab, BackSpace, ctrl+a, ...)
  xwalk.py scroll X Y N           N wheel steps down at window coordinates (negative: up)
The window is the shown top-level one named "quorvantis"."""
import struct
import sys
import time
import zlib

from Xlib import X, XK, display
from Xlib.ext import xtest

SHIFTED = '~!@#$%^&*()_+{}|:"<>?'
UNSHIFTED = "`1234567890-=[]\\;',./"


def client_window(screen):
    # Qt keeps unmapped helper windows under the same name: the shown one is the largest viewable.
    found = []
    pending = [screen.screen().root]
    while pending:
        window = pending.pop()
        if window.get_wm_name() == "quorvantis" and window.get_attributes().map_state == X.IsViewable:
            geometry = window.get_geometry()
            found.append((geometry.width * geometry.height, window))
        pending.extend(window.query_tree().children)
    if not found:
        sys.exit("xwalk: no window named quorvantis")
    return max(found, key=lambda pair: pair[0])[1]


def png(width, height, rows):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 6)) + chunk(b"IEND", b"")


def shot(screen, window, path):
    # Taken from the screen, so dialogs above the window are in the picture too.
    geometry = window.get_geometry()
    left, top = to_root(window, 0, 0)
    screen_size = geometry.root.get_geometry()
    width = min(geometry.width, screen_size.width - left)
    height = min(geometry.height, screen_size.height - top)
    image = geometry.root.get_image(left, top, width, height, X.ZPixmap, 0xFFFFFFFF)
    stride = len(image.data) // height
    rows = bytearray()
    for y in range(height):
        line = image.data[y * stride : y * stride + width * 4]
        rows.append(0)
        for x in range(0, len(line), 4):
            rows += bytes((line[x + 2], line[x + 1], line[x]))
    with open(path, "wb") as out:
        out.write(png(width, height, bytes(rows)))


def to_root(window, x, y):
    origin = window.translate_coords(window.get_geometry().root, 0, 0)
    return x - origin.x, y - origin.y


def move(screen, window, x, y):
    rx, ry = to_root(window, x, y)
    xtest.fake_input(screen, X.MotionNotify, x=rx, y=ry)
    screen.sync()


def press(screen, keycode, shift=False, ctrl=False):
    modifiers = []
    if shift:
        modifiers.append(screen.keysym_to_keycode(XK.XK_Shift_L))
    if ctrl:
        modifiers.append(screen.keysym_to_keycode(XK.XK_Control_L))
    for modifier in modifiers:
        xtest.fake_input(screen, X.KeyPress, modifier)
    xtest.fake_input(screen, X.KeyPress, keycode)
    xtest.fake_input(screen, X.KeyRelease, keycode)
    for modifier in reversed(modifiers):
        xtest.fake_input(screen, X.KeyRelease, modifier)
    screen.sync()
    time.sleep(0.02)


def type_text(screen, text):
    for char in text:
        if char == " ":
            keysym = XK.XK_space
        elif char == "\n":
            keysym = XK.XK_Return
        else:
            keysym = XK.string_to_keysym(char)
            if keysym == 0:
                keysym = ord(char)
        keycode = screen.keysym_to_keycode(keysym)
        if keycode == 0:
            sys.exit(f"xwalk: no key for {char!r}")
        shifted = char.isupper() or char in SHIFTED
        if char in UNSHIFTED:
            shifted = False
        press(screen, keycode, shift=shifted)


def key(screen, name):
    parts = name.split("+")
    keycode = screen.keysym_to_keycode(XK.string_to_keysym(parts[-1]))
    press(screen, keycode, shift="shift" in parts[:-1], ctrl="ctrl" in parts[:-1])


def main():
    screen = display.Display()
    window = client_window(screen)
    command, args = sys.argv[1], sys.argv[2:]
    if command == "shot":
        shot(screen, window, args[0])
    elif command == "click":
        move(screen, window, int(args[0]), int(args[1]))
        xtest.fake_input(screen, X.ButtonPress, 1)
        xtest.fake_input(screen, X.ButtonRelease, 1)
        screen.sync()
    elif command == "type":
        type_text(screen, args[0])
    elif command == "key":
        key(screen, args[0])
    elif command == "scroll":
        move(screen, window, int(args[0]), int(args[1]))
        button = 5 if int(args[2]) > 0 else 4
        for _ in range(abs(int(args[2]))):
            xtest.fake_input(screen, X.ButtonPress, button)
            xtest.fake_input(screen, X.ButtonRelease, button)
        screen.sync()
    else:
        sys.exit(__doc__)


main()
