#!/usr/bin/env python3
"""Watches one program's window from outside, on an X display of its own (Xvfb), the way a player sees it.

    window-probe.py [--idle S] [--touch] -- COMMAND ARGS...

Starts COMMAND and prints one line of figures:
    first=<ms>   exec to the first frame that shows something (a picture not of one colour) in its window
    cores=<c>    processor time over S seconds from that frame on, in cores (utime + stime of the process)
    peak=<KiB>   the process's peak resident memory (VmHWM) at the end of those seconds
    touch=<ms>   with --touch: from a press (XTest) in the middle of the screen, after the idle seconds, to the
                 first frame that differs from the one before it
The program is stopped with SIGTERM afterwards. Needs DISPLAY; reads the window with XGetImage (libX11 through
ctypes, nothing to install).
"""
import argparse
import ctypes
import ctypes.util
import os
import signal
import subprocess
import sys
import time

x11 = ctypes.cdll.LoadLibrary(ctypes.util.find_library("X11") or "libX11.so.6")
xtst = ctypes.cdll.LoadLibrary(ctypes.util.find_library("Xtst") or "libXtst.so.6")


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                ("root", ctypes.c_ulong), ("c_class", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong),
                ("map_installed", ctypes.c_int), ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                           ctypes.POINTER(ctypes.c_uint)]
x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(XWindowAttributes)]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                          ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XWarpPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                             ctypes.c_uint, ctypes.c_uint, ctypes.c_int, ctypes.c_int]
xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]

# A window that goes away between listing and reading is not an error here.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
ZPIXMAP = 2
IS_VIEWABLE = 2


def windows(display, root):
    """The mapped top-level windows, largest first: (window, x, y, width, height)."""
    r, p = ctypes.c_ulong(), ctypes.c_ulong()
    children = ctypes.POINTER(ctypes.c_ulong)()
    n = ctypes.c_uint()
    if not x11.XQueryTree(display, root, ctypes.byref(r), ctypes.byref(p), ctypes.byref(children), ctypes.byref(n)):
        return []
    found = []
    for i in range(n.value):
        a = XWindowAttributes()
        if x11.XGetWindowAttributes(display, children[i], ctypes.byref(a)) and a.map_state == IS_VIEWABLE \
                and a.width > 8 and a.height > 8:
            found.append((children[i], a.x, a.y, a.width, a.height))
    if children:
        x11.XFree(children)
    return sorted(found, key=lambda w: -w[3] * w[4])


def picture(display, window, width, height):
    """The window's colour bytes, one string per channel (so padding bytes never count), or None."""
    image = x11.XGetImage(display, window, 0, 0, width, height, 0xFFFFFFFF, ZPIXMAP)
    if not image:
        return None
    img = image.contents
    data = ctypes.string_at(img.data, img.bytes_per_line * img.height)
    x11.XFree(img.data)
    x11.XFree(image)
    if img.bits_per_pixel != 32:
        return (data,)
    return (data[0::4], data[1::4], data[2::4])


def uniform(channels):
    return all(c == c[:1] * len(c) for c in channels)


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def peak_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--idle", type=float, default=0.0)
    parser.add_argument("--touch", action="store_true")
    parser.add_argument("--timeout", type=float, default=30.0)
    parser.add_argument("command", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    command = args.command[1:] if args.command[:1] == ["--"] else args.command
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("window-probe: cannot open the display")
    x11.XSetErrorHandler(ERROR_HANDLER)
    root = x11.XDefaultRootWindow(display)

    # The pointer waits where the press will be (the middle of the screen, where a window opens centred),
    # so its arrival wakes nothing later.
    x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
    x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
    screen = x11.XDefaultScreen(display)
    middle = (x11.XDisplayWidth(display, screen) // 2, x11.XDisplayHeight(display, screen) // 2)
    x11.XWarpPointer(display, 0, root, 0, 0, 0, 0, middle[0], middle[1])
    x11.XSync(display, 0)

    start = time.monotonic()
    game = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = {}
    try:
        shown = None
        while shown is None:
            if game.poll() is not None:
                sys.exit(f"window-probe: {command[0]} ended (status {game.returncode}) before a frame showed")
            if time.monotonic() - start > args.timeout:
                sys.exit(f"window-probe: no frame from {command[0]} within {args.timeout} s")
            for w in windows(display, root):
                channels = picture(display, w[0], w[3], w[4])
                if channels and not uniform(channels):
                    shown = w
                    break
        figures["first"] = round((time.monotonic() - start) * 1000.0)
        if args.idle > 0.0:
            before = cpu_seconds(game.pid)
            time.sleep(args.idle)
            figures["cores"] = round((cpu_seconds(game.pid) - before) / args.idle, 4)
        figures["peak"] = peak_kib(game.pid)
        if args.touch:
            window, x, y, width, height = shown
            last = picture(display, window, width, height)
            pressed = time.monotonic()
            xtst.XTestFakeButtonEvent(display, 1, 1, 0)
            x11.XFlush(display)
            while time.monotonic() - pressed < 2.0:
                now = picture(display, window, width, height)
                if now != last:
                    figures["touch"] = round((time.monotonic() - pressed) * 1000.0, 1)
                    break
            xtst.XTestFakeButtonEvent(display, 1, 0, 0)
            x11.XFlush(display)
            figures.setdefault("touch", "none")
    finally:
        if game.poll() is None:
            game.send_signal(signal.SIGTERM)
            try:
                game.wait(10)
            except subprocess.TimeoutExpired:
                game.kill()
                game.wait()
    print(" ".join(f"{k}={v}" for k, v in figures.items()))


if __name__ == "__main__":
    main()
