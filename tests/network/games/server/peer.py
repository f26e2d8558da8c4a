# Clients of the game's server, one after another: two that join, one refused over the limit,
# one leaving mid-packet, one with a wrong answer, one sending a header too long to be ours, and
# the first one's packets, the last of which the game answers by destroying it.
import os
import struct

import zxpeer as zx

port = zx.free_port()
zx.start({"PORT": port})

a = zx.join_server(port)
b = zx.join_server(port)
c = zx.connect(port)
zx.expect(zx.recv_exact(c, len(zx.REFUSAL)), zx.REFUSAL, "refusal")
if not zx.closed(c):
    zx.fail("the refused client stayed open")

a.sendall(zx.frame(b"from A"))
zx.expect(zx.recv_frame(a), b"from A", "echo")

b.sendall(zx.frame(b"half a packet")[:15])
b.close()
zx.expect(zx.recv_frame(a), b"left", "news of the client that left")

d = zx.connect(port)
zx.expect(zx.recv_exact(d, len(zx.GREETING)), zx.GREETING, "greeting")
d.sendall(os.urandom(4) + b"\xff" * 12)
if not zx.closed(d):
    zx.fail("the client with a wrong answer stayed open")

e = zx.join_server(port)
e.sendall(struct.pack("<3I", zx.MAGIC, zx.HEADER_SIZE, zx.MAX_PAYLOAD + 1) + b"garbage")
if not zx.closed(e):
    zx.fail("the client sending garbage stayed open")
zx.expect(zx.recv_frame(a), b"left", "news of the garbage client")

a.sendall(zx.frame(b"destroy me") + zx.frame(b"never seen"))
if not zx.closed(a):
    zx.fail("the destroyed client stayed open")
