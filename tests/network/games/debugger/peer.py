# The remote debugger of a debuggable game: takes its announcement, connects on 127.0.0.1:6502,
# checks the replies' framing, is cut off for a malformed message (the game then runs), connects
# again, pauses the game and lets it run on.
import os
import sys
import socket
import struct
import time

import zxpeer as zx

DEBUG_PORT = 6502
# The announcement's port is fixed so that the game's log is the same every run; the test holds
# the lock of the debugger's ports.
PING_PORT = 6510
DEBUG_MAGIC = 0xBE11C0DE
STATUS, PAUSE, RUN, INSTANCES, SELECTED = 1, 3, 4, 7, 14

announcements = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
announcements.bind((zx.HOST, PING_PORT))
# The game reads options.ini beside its game file, in the run folder of the test's work folder.
run = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "run")
os.makedirs(run, exist_ok=True)
with open(os.path.join(run, "options.ini"), "w") as ini:
    ini.write(f"[DEFAULT]\ndebugIP=127.0.0.1:{PING_PORT}\n")
zx.start({"DEBUG_PEER": 1})

announcements.settimeout(10)
datagram = announcements.recv(64)
zx.expect(datagram, struct.pack("<3I", zx.MAGIC, zx.HEADER_SIZE, 8) + b"ZXH:Ping", "announcement")


def request(command, argument1=0, argument2=0):
    return struct.pack("<11I", DEBUG_MAGIC, 44, command, argument1, argument2, *([0] * 6))


def reply(sock, command):
    magic, length, got = struct.unpack("<3I", zx.recv_exact(sock, 12))
    if magic != DEBUG_MAGIC or got != command or length < 12:
        zx.fail(f"not a reply to {command}: {magic:#x} {length} {got}")
    return zx.recv_exact(sock, length - 12)


def status(sock, echo):
    body = reply(sock, STATUS)
    paused, echoed, fps = struct.unpack_from("<IIi", body)
    zx.expect(echoed, echo, "echoed word")
    zx.expect(struct.unpack_from("<QI", body, 16), (0, 1), "the u64 0 and an empty console text")
    zx.expect(body[28:29], b"\0", "the console text's zero")
    return paused


sock = zx.join_server(DEBUG_PORT)
# Waiting for the debugger: paused before the first room, no frame-rate samples yet.
sock.sendall(request(STATUS, 1234))
zx.expect(status(sock, 1234), 1, "paused while waiting")
# Two requests in one send are answered in order; a request split across sends is joined.
sock.sendall(request(STATUS, 1) + request(STATUS, 2))
zx.expect([status(sock, 1), status(sock, 2)], [1, 1], "two statuses")
whole = request(STATUS, 3)
sock.sendall(whole[:20])
time.sleep(0.2)
sock.sendall(whole[20:])
status(sock, 3)
sock.sendall(request(SELECTED))
zx.expect(reply(sock, SELECTED), struct.pack("<I", 0xFFFFFFFF), "no instance selected")
# A length below the four leading words is malformed: the debugger is cut off.
sock.sendall(request(INSTANCES, 5))
if not zx.closed(sock):
    zx.fail("a malformed message left the link open")

# The disconnection lets the game run: it enters its first room. A new debugger may connect
# once the game has seen the old one go (until then it is refused), pause it and let it run on.
time.sleep(0.5)
sock = zx.join_server(DEBUG_PORT)
sock.sendall(request(PAUSE) + request(STATUS, 7))
zx.expect(status(sock, 7), 1, "paused")
sock.sendall(request(RUN) + request(STATUS, 8))
zx.expect(status(sock, 8), 0, "running")
# The game ends itself and closes the link.
if not zx.closed(sock, 20):
    zx.fail("the game kept the link open")
print("peer: done")
