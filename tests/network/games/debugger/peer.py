# The remote debugger of a debuggable game: takes its announcement, connects on 127.0.0.1:6502,
# checks the replies' framing, is cut off for a malformed message (the game then runs), connects
# again, reads the game's structure, stops it at breakpoints, steps into, out of and over a
# script call, looks at its instances, watches, array, list and buffer, changes a list entry and
# lets it run on to its end. Packed as source for the tree interpreter (no debug information
# beside the game file) the game has no breakpoints: it is paused for the looks instead.
import os
import sys
import socket
import struct
import time

import zxpeer as zx

DEBUG_PORT = 6502
# The announcement's port is fixed so that the game's log is the same every run; the test holds
# the lock of the debugger's ports. The debugger's address is another loopback address than the
# game's own: the game then accepts a debugger from that address only.
PING_PORT = 6510
DEBUGGER = "127.0.0.2"
DEBUG_MAGIC = 0xBE11C0DE
STATUS, STRUCTURE, PAUSE, RUN, STEP, INSTANCES, BREAKPOINTS, WATCHES, UPDATE = 1, 2, 3, 4, 6, 7, 8, 9, 10
ARRAYS, DATA_STRUCTURES, SELECTED, BUFFERS, SET_ENTRY, IMAGES = 11, 12, 14, 15, 16, 17
NOTHING = 0xFFFFFFFF

announcements = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
announcements.bind((DEBUGGER, PING_PORT))
# The game reads options.ini beside its game file, in the run folder of the test's work folder.
run = os.path.join(os.path.dirname(os.path.abspath(sys.argv[1])), "run")
os.makedirs(run, exist_ok=True)
with open(os.path.join(run, "options.ini"), "w") as ini:
    ini.write(f"[DEFAULT]\ndebugIP={DEBUGGER}:{PING_PORT}\n")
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


def message(command, payload):
    """A variable-length request: its length is argument 1."""
    return struct.pack("<4I", DEBUG_MAGIC, 44, command, 16 + len(payload)) + payload


def status(sock, echo):
    body = reply(sock, STATUS)
    paused, echoed, fps = struct.unpack_from("<IIi", body)
    zx.expect(echoed, echo, "echoed word")
    zx.expect(struct.unpack_from("<Q", body, 16)[0], 0, "the u64 0")
    Reader(body, 24).text()
    return paused


class Reader:
    def __init__(self, data, at=0):
        self.data, self.at = data, at

    def take(self, fmt):
        values = struct.unpack_from("<" + fmt, self.data, self.at)
        self.at += struct.calcsize("<" + fmt)
        return values if len(values) > 1 else values[0]

    def text(self):
        n = self.take("I")
        text = self.data[self.at:self.at + n]
        self.at += n
        if n == 0 or text[-1:] != b"\0":
            zx.fail(f"a text without its zero: {text!r}")
        return text[:-1].decode()

    def value(self):
        kind = self.take("I")
        payload = {0: "d", 2: "Q", 3: "Q", 4: "i", 6: "Q"}.get(kind & 0x0FFFFFFF)
        if kind & 0x0FFFFFFF == 1:
            return kind, self.text()
        return kind, self.take(payload) if payload else None

    def variables(self):
        return {self.take("I"): self.value() for _ in range(self.take("I"))}

    def instance(self):
        fields = self.take("64I")
        return {"id": fields[0], "object": fields[1],
                "x": struct.unpack("<f", struct.pack("<I", fields[2]))[0], "vars": self.variables()}


def instruction_starts(code):
    """Where the instructions of a piece of bytecode start (an operand follows a word with bit 30
    set; its size comes from the word's first type)."""
    starts, at = [], 0
    while at < len(code):
        starts.append(at)
        word = struct.unpack_from("<I", code, at)[0]
        at += 4 + ((8, 4, 4, 8, 4, 4, 4, 4) + (0,) * 8)[(word >> 16) & 15] * ((word >> 30) & 1)
    zx.expect(at, len(code), "instructions that end with the code")
    return starts


def structure(sock):
    sock.sendall(request(STRUCTURE))
    r = Reader(reply(sock, STRUCTURE))
    zx.expect(r.take("3I")[:2], (0x5645525F, 4), "version section")
    game = {"codes": {}, "objects": {}, "scripts": {}}
    zx.expect(r.take("I"), 0x434F4445, "code section")
    for _ in range(r.take("I")):
        index, name, n = r.take("I"), r.text(), r.take("I")
        game["codes"][index] = (name, r.data[r.at:r.at + n])
        r.at += (n + 3) // 4 * 4
    zx.expect(r.take("I"), 0x4F424A5F, "object section")
    for _ in range(r.take("I")):
        index, _flags, _sprite, _mask, _depth, _parent = r.take("6I")
        events = {}
        name = r.text()
        for kind in range(11):
            for _ in range(r.take("I")):
                subtype, code, identity = r.take("IIQ")
                events[(kind, subtype)] = (code, identity, r.text())
        game["objects"][name] = (index, events)
    zx.expect(r.take("I"), 0x53435254, "script section")
    for _ in range(r.take("I")):
        code, identity = r.take("IQ")
        game["scripts"][r.text()] = (code, identity)
    zx.expect(r.take("I"), 0x46554E43, "name section")
    game["functions"] = [r.text() for _ in range(r.take("I"))]
    builtins = [r.text() for _ in range(r.take("I"))]
    game["variables"] = {r.take("I"): r.text() for _ in range(r.take("I"))}
    r.take("Q")
    game["strings"] = [r.text() for _ in range(r.take("I"))]
    zx.expect(r.take("I"), 0x43434F44, "room section")
    for _ in range(r.take("I")):
        r.text()
        if r.take("I") != NOTHING:
            r.take("Q")
        for _ in range(r.take("I")):
            r.take("IQ")
            r.text()
            r.take("I")
    zx.expect(r.take("I"), 0x544D4C4E, "time-line section")
    for _ in range(r.take("I")):
        r.text()
        for _ in range(r.take("I")):
            r.take("IIQ")
    zx.expect(r.at, len(r.data), "the structure's length")
    if "x" not in builtins or "show_debug_message" not in game["functions"]:
        zx.fail("the runner's own names are missing")
    if not any("first room entered" in text for text in game["strings"]):
        zx.fail("the game's texts are missing")
    return game


def update(sock, flags=1):
    """The paused state: where the code stopped, self's record, the call stack and the rest."""
    sock.sendall(request(UPDATE, flags))
    r = Reader(reply(sock, UPDATE))
    paused, _heap, zero = r.take("IIQ")
    zx.expect((paused, zero), (1, 0), "an update while paused")
    state = {"code": r.take("Q")}
    if state["code"] != 0xFFFFFFFFFFFFFFFF:
        state["offset"], state["self"], state["other"] = r.take("3I")
        state["locals"] = r.variables()
        state["record"] = r.instance()
        state["arguments"] = [r.value() for _ in range(r.take("I"))]
        state["frames"] = []
        for _ in range(r.take("I")):
            code, offset, self_id, _other = r.take("QIII")
            arguments = [r.value() for _ in range(r.take("I"))]
            r.variables()
            state["frames"].append((code, offset, self_id, arguments))
    state["globals"] = r.variables()
    r.text()
    state["containers"] = r.take("6I")
    state["instances"] = [r.take("II") for _ in range(r.take("I"))]
    zx.expect(r.take("2I"), (0, 0), "no graphics state or surfaces without their flags")
    zx.expect(r.text(), "", "no error waits")
    zx.expect(r.at, len(r.data), "the update's length")
    return state


def wait_paused(sock):
    for attempt in range(400):
        sock.sendall(request(STATUS, attempt))
        if status(sock, attempt):
            return
        time.sleep(0.02)
    zx.fail("the game did not stop")


def breakpoints(sock, *points):
    sock.sendall(message(BREAKPOINTS, struct.pack("<I", len(points)) +
                         b"".join(struct.pack("<QI", identity, on) for identity, on in points)))


def block(data):
    return struct.pack("<I", len(data)) + data


def watch(ident, code, variables=(), functions=(), texts=(), sites=()):
    """A watch as the debugger compiled it: bytecode, the names it uses and where, its texts."""
    def fixups(names):
        return struct.pack("<I", len(names)) + b"".join(
            block(name.encode() + b"\0") + struct.pack(f"<{1 + len(offsets)}I", len(offsets), *offsets)
            for name, offsets in names)
    return (struct.pack("<I", ident) + block(b"watch") + block(code) + fixups(variables) + fixups(functions) +
            struct.pack("<I", len(texts)) + b"".join(block(t.encode() + b"\0") for t in texts) +
            struct.pack(f"<{1 + len(sites)}I", len(sites), *sites))


# A client from any other address is refused.
stranger = zx.connect(DEBUG_PORT)
zx.expect(zx.recv_exact(stranger, len(zx.REFUSAL)), zx.REFUSAL, "a stranger refused")
stranger.close()
sock = zx.join_server(DEBUG_PORT, DEBUGGER)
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
sock = zx.join_server(DEBUG_PORT, DEBUGGER)
game = structure(sock)
ids = {name: ident for ident, name in game["variables"].items()}
step_code, step_id, _ = game["objects"]["obj_game"][1][(3, 0)]
bytecode = os.path.exists(os.path.join(run, "data.vndebug"))


def self_value(state, name):
    return state["record"]["vars"][ids[name]]


if bytecode:
    twice_code, twice_id = game["scripts"]["scr_twice"]
    zx.expect("scr_twice" in game["codes"][twice_code][0], True, "the script's code")
    starts = instruction_starts(game["codes"][step_code][1])
    # A breakpoint on the constant of "steps += 1", which the machine otherwise runs as one step
    # with its neighbours: it stops there before the addition, each step once.
    breakpoints(sock, (step_id + starts[1], 1))
    wait_paused(sock)
    first = update(sock)
    zx.expect((first["code"], first["offset"]), (step_id, starts[1]), "stopped at the breakpoint")
    zx.expect(first["self"], first["record"]["id"], "self's record")
    zx.expect((first["self"], game["objects"]["obj_game"][0]) in first["instances"], True, "self in the room")
    zx.expect(first["frames"], [], "no callers in an event")
    steps = self_value(first, "steps")[1]
    sock.sendall(request(RUN))
    wait_paused(sock)
    zx.expect(self_value(update(sock), "steps"), (0, steps + 1), "one step later")

    # From the call's line: into the script, out of it, and over it.
    breakpoints(sock, (step_id + starts[1], 0), (step_id + starts[4], 1))
    sock.sendall(request(RUN))
    wait_paused(sock)
    at_call = update(sock)
    zx.expect((at_call["code"], at_call["offset"]), (step_id, starts[4]), "stopped on the call's line")
    steps = self_value(at_call, "steps")[1]
    sock.sendall(request(STEP, 0))
    wait_paused(sock)
    inside = update(sock)
    zx.expect(inside["code"], twice_id, "stepped into the script")
    zx.expect(inside["arguments"], [(0, steps)], "the script's argument")
    zx.expect([frame[0] for frame in inside["frames"]], [step_id], "called from the step event")
    sock.sendall(request(STEP, 2))
    wait_paused(sock)
    out = update(sock)
    zx.expect((out["code"], out["frames"]), (step_id, []), "stepped out to the event")
    if not starts[4] < out["offset"]:
        zx.fail("stepped out before the call")
    sock.sendall(request(RUN))
    wait_paused(sock)
    zx.expect(update(sock)["offset"], starts[4], "stopped on the call's line again")
    sock.sendall(request(STEP, 1))
    wait_paused(sock)
    over = update(sock)
    zx.expect((over["code"], over["frames"]), (step_id, []), "stepped over the call")
    zx.expect(self_value(over, "total"), (0, 2 * self_value(over, "steps")[1]), "the call ran")
    breakpoints(sock, (step_id + starts[4], 0))
    paused = over
else:
    sock.sendall(request(PAUSE))
    wait_paused(sock)
    paused = update(sock)
self_id = paused["record"]["id"] if "record" in paused else paused["instances"][0][0]

# Instances by id: the game's and one that does not exist.
sock.sendall(message(INSTANCES, struct.pack("<3I", 2, self_id, 5)))
r = Reader(reply(sock, INSTANCES))
zx.expect((r.take("I"), r.take("I")), (2, self_id), "two answers, the first the instance")
record = r.instance()
zx.expect((record["id"], r.take("I"), r.at == len(r.data)), (self_id, NOTHING, True), "then nothing")
values = record["vars"]

# The array arr[0] = 5, arr[2] = 7 in one row; its handle is what the record sent
# (and names it until something changes, such as the list below).
kind, handle = values[ids["arr"]]
zx.expect(kind, 2, "an array")
sock.sendall(message(ARRAYS, struct.pack("<IQi", 1, handle, -1)))
r = Reader(reply(sock, ARRAYS))
zx.expect(r.take("IQ3I"), (1, handle, 1, 0, 1), "one row from row 0")
zx.expect([r.value() for _ in range(r.take("I"))], [(0, 5.0), (0, 0.0), (0, 7.0)], "the row")

# The list, its first entry changed to a text, a change outside it refused.
list_handle = int(values[ids["list"]][1])
query = message(DATA_STRUCTURES, struct.pack("<4I", 1, 0, list_handle, NOTHING))
sock.sendall(query)
r = Reader(reply(sock, DATA_STRUCTURES))
zx.expect(r.take("6I"), (1, 0, list_handle, 0, 3, 3), "the list's page")
zx.expect([r.value() for _ in range(3)], [(0, 10.0), (0, 20.0), (0, 30.0)], "the list's entries")
sock.sendall(message(SET_ENTRY, struct.pack("<5I", 0, list_handle, 0, 0, 1) + block(b"abc\0")) +
             message(SET_ENTRY, struct.pack("<5Id", 0, list_handle, 3, 0, 0, 1.0)))
zx.expect((reply(sock, SET_ENTRY), reply(sock, SET_ENTRY)), (struct.pack("<I", 1), struct.pack("<I", 0)), "set")
sock.sendall(query)
r = Reader(reply(sock, DATA_STRUCTURES))
r.take("6I")
zx.expect(r.value(), (1, "abc"), "the changed entry")

# Page 5 of the 3,000-byte buffer is past its end: the last page, from 2,048, 952 bytes.
buffer_handle = int(values[ids["buf"]][1])
sock.sendall(message(BUFFERS, struct.pack("<3I", 1, buffer_handle, 5)))
r = Reader(reply(sock, BUFFERS))
head = r.take("6I")
zx.expect(head[:3] + r.take("2I"), (1, buffer_handle, 3000, 2048, 952), "the buffer's last page")
zx.expect(len(r.data) - r.at, 952, "the page's bytes")

# A surface that does not exist has no pixels.
sock.sendall(message(IMAGES, struct.pack("<3I", 1, 12345, 0)))
zx.expect(reply(sock, IMAGES), struct.pack("<2I", 1, NOTHING), "no such surface")

# Watches: steps * 2 of the stopped instance; a text; an unknown function; a variable the game
# never used (made, and 0).
PUSH_V, PUSH_E2, MUL_IV, RET_V = 0xC005FFFF, 0xC00F0002, 0x04520000, 0x9D050000
PLAIN = 0xA0000000
code = struct.pack("<5I", PUSH_V, PLAIN, PUSH_E2, MUL_IV, RET_V)
text = struct.pack("<4I", 0xC0060000, 0, 0x03560000, RET_V)
call = struct.pack("<3I", 0xDA020000, 0, RET_V)
unused = struct.pack("<3I", PUSH_V, PLAIN, RET_V)
sock.sendall(message(WATCHES, struct.pack("<I", 4) + watch(1, code, variables=[("steps", [0])]) +
                     watch(2, text, texts=["hello"], sites=[4]) +
                     watch(3, call, functions=[("no_such_function", [0])]) +
                     watch(4, unused, variables=[("never_used_before", [0])])))
r = Reader(reply(sock, WATCHES))
zx.expect(r.take("I"), 4, "four watches")
answers = {r.take("I"): r.value() for _ in range(4)}
# Stopped in the game's code the watch sees its instance; between frames a placeholder.
zx.expect(answers[1], (0, 2.0 * values[ids["steps"]][1] if bytecode else 0.0), "steps * 2")
zx.expect(answers[2], (1, "hello"), "the watch's text")
zx.expect(answers[3], (1, "Unable to evaluate"), "an unknown function")
zx.expect(answers[4], (0, 0.0), "a new variable")

sock.sendall(request(RUN) + request(STATUS, 8))
zx.expect(status(sock, 8), 0, "running")
# The game ends itself and closes the link.
if not zx.closed(sock, 20):
    zx.fail("the game kept the link open")
print("peer: done")
