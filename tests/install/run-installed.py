#!/usr/bin/env python3
"""Starts an installed copy of the game as a player would, headless, and checks that it plays.

The program is started from an unrelated folder, with HOME, the XDG folders and TMPDIR in a temporary
folder of its own, so it must find its data set and its library through its own location. It runs in
lock-step (QUARRYTIDE_TEST_LOCKSTEP): the test asks for frames and the game answers once they ran, so
it is seen past its load screen and on its title screen whatever the machine's load. It is then ended
by SIGTERM and must save and end with status 0, having written only into the player's folders: nothing
in the folder it was started from, nothing in its installation.

Usage: run-installed.py PROGRAM INSTALLED_TREE
"""
import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile

# Thirty seconds of the game's clock: the load screen has ended and the title screen shows by then (the
# in-process tests see the title within as many frames, tests/support/program/WholeGameHeadless.h).
TITLE_FRAMES = 1500
# Longest waits on the program, far beyond any load: for the frames asked for, for each frame after the
# signal, and for its exit.
FRAMES_SECONDS = 180
FRAME_SECONDS = 30
EXIT_SECONDS = 30
MAX_FRAMES_AFTER_SIGNAL = 1500


def fail(message, work=None):
    print("run-installed: " + message, file=sys.stderr)
    if work is not None:
        for name in ("stdout", "stderr"):
            path = os.path.join(work, name)
            if os.path.exists(path):
                with open(path, errors="replace") as text:
                    said = text.read()
                if said:
                    print("--- the program's %s:\n%s" % (name, said), file=sys.stderr)
    sys.exit(1)


def snapshot(tree):
    """Every file below `tree` with its size and modification time."""
    files = {}
    for folder, _, names in os.walk(tree):
        for name in names:
            path = os.path.join(folder, name)
            info = os.lstat(path)
            files[path] = (info.st_size, info.st_mtime_ns)
    return files


def ask(channel, frames, seconds):
    """Asks for `frames` frames; the frame counter once they ran, None when the game went away."""
    channel.settimeout(seconds)
    try:
        channel.sendall(struct.pack("=I", frames))
        answer = b""
        while len(answer) < 4:
            part = channel.recv(4 - len(answer))
            if not part:
                return None
            answer += part
    except (BrokenPipeError, ConnectionResetError):
        return None
    return struct.unpack("=I", answer)[0]


def main():
    if len(sys.argv) != 3:
        fail("usage: run-installed.py PROGRAM INSTALLED_TREE")
    program, tree = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    before = snapshot(tree)
    with tempfile.TemporaryDirectory(prefix="quarrytide-installed-") as work:
        home = os.path.join(work, "home")
        elsewhere = os.path.join(work, "elsewhere")
        runtime = os.path.join(work, "runtime")
        temporary = os.path.join(work, "tmp")
        for folder in (home, elsewhere, runtime, temporary):
            os.mkdir(folder, 0o700)
        environment = {
            name: value
            for name, value in os.environ.items()
            if not name.startswith("QUARRYTIDE_") and not name.startswith("XDG_")
        }
        environment.update({
            "QUARRYTIDE_HOST": "headless",
            "SDL_AUDIODRIVER": "dummy",
            "HOME": home,
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "TMPDIR": temporary,
        })
        ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
        environment["QUARRYTIDE_TEST_LOCKSTEP"] = str(theirs.fileno())
        with open(os.path.join(work, "stdout"), "w") as out, open(os.path.join(work, "stderr"), "w") as err:
            game = subprocess.Popen([program], cwd=elsewhere, env=environment, stdout=out, stderr=err,
                                    pass_fds=(theirs.fileno(),))
        theirs.close()
        try:
            if ask(ours, TITLE_FRAMES, FRAMES_SECONDS) is None:
                game.wait(EXIT_SECONDS)
                fail("the program ended during start-up, status %d" % game.returncode, work)
            game.send_signal(signal.SIGTERM)
            # The signal closes the window before the next frame; the game then saves and ends.
            for _ in range(MAX_FRAMES_AFTER_SIGNAL):
                if ask(ours, 1, FRAME_SECONDS) is None:
                    break
            else:
                fail("the program went on playing after SIGTERM", work)
            ours.close()
            status = game.wait(EXIT_SECONDS)
        except socket.timeout:
            fail("the program did not run the frames asked for within %d seconds" % FRAMES_SECONDS, work)
        except subprocess.TimeoutExpired:
            fail("the program did not end within %d seconds of SIGTERM" % EXIT_SECONDS, work)
        finally:
            if game.poll() is None:
                game.kill()
                game.wait()
        if status != 0:
            fail("the program ended with status %d on SIGTERM" % status, work)
        registry = os.path.join(home, ".config", "quarrytide", "registry")
        if not os.path.isfile(registry):
            fail("no settings were written to " + registry, work)
        with open(registry, errors="replace") as text:
            settings = text.read()
        if '"shutdowncorrect"=dword:00000001' not in settings:
            fail("no clean shutdown recorded in " + registry, work)
        if "update.quarrytide.invalid" not in settings:
            fail("the installed setup script was not applied", work)
        if not os.path.isfile(os.path.join(home, ".local", "share", "quarrytide", "Quarrytide.cfg")):
            fail("the players' file was not saved in the player's data folder", work)
        if os.listdir(elsewhere):
            fail("the program wrote into the folder it was started in: %s" % os.listdir(elsewhere), work)
    after = snapshot(tree)
    changed = sorted(path for path in set(before) | set(after) if before.get(path) != after.get(path))
    if changed:
        fail("the program wrote into its installation: %s" % changed[:5])
    print("run-installed: ok (%s)" % program)


if __name__ == "__main__":
    main()
