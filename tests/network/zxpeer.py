"""What the peers of the network game tests share: the protocol's values, read from the runner's
own header, free ports handed to the game, framing and the handshake from either side. Every
peer talks to 127.0.0.1 only and ends by itself (an alarm stops it after LIMIT seconds)."""
import json
import os
import pathlib
import re
import signal
import socket
import struct
import sys
import time

LIMIT = 25
HOST = "127.0.0.1"
_TEXT = (pathlib.Path(__file__).resolve().parents[2] / "src/Files/Networking/Networking_Protocol.h").read_text()


def _word(name):
    return int(re.search(rf"constexpr uint32_t {name} = (0x[0-9A-Fa-f]+|\d+);", _TEXT).group(1), 0)


def _words(name):
    found = re.search(rf"constexpr uint32_t {name}\[3\] = \{{([^}}]*)\}};", _TEXT).group(1)
    return struct.pack("<3I", *(int(value, 0) for value in found.split(",")))


def _text(name):
    return re.search(rf'constexpr char {name}\[\] = "([^"]*)";', _TEXT).group(1).encode()


MAGIC = _word("kPacketMagic")
HEADER_SIZE = _word("kPacketHeaderSize")
MAX_PAYLOAD = _word("kPacketMaxPayload")
GREETING = _text("kGreeting") + b"\0"
ANSWER = _words("kAnswerWords") + b"\0\0\0\0"
CONFIRMATION = _words("kConfirmWords")
REFUSAL = _text("kRefusal")


def fail(message):
    print("peer:", message, flush=True)
    sys.exit(1)


def start(ports):
    """Hands the ports (name -> number) to the game through the file the test runner names, and
    arms the time limit."""
    signal.signal(signal.SIGALRM, lambda *_: fail(f"still waiting after {LIMIT} s"))
    signal.alarm(LIMIT)
    path = sys.argv[1]
    with open(path + ".part", "w") as out:
        json.dump(ports, out)
    os.replace(path + ".part", path)


def free_port(kind=socket.SOCK_STREAM):
    with socket.socket(socket.AF_INET, kind) as probe:
        probe.bind((HOST, 0))
        return probe.getsockname()[1]


def listener():
    server = socket.socket()
    server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    server.bind((HOST, 0))
    server.listen(8)
    return server


def connect(port, tries=200, source=None):
    """Connects to a server of the game, which may not be listening yet; from the loopback
    address source when one is given."""
    for _ in range(tries):
        try:
            return socket.create_connection((HOST, port), timeout=10, source_address=(source, 0) if source else None)
        except OSError:
            time.sleep(0.05)
    fail(f"no server on port {port}")


def frame(payload):
    return struct.pack("<3I", MAGIC, HEADER_SIZE, len(payload)) + payload


def recv_exact(sock, count):
    data = b""
    while len(data) < count:
        chunk = sock.recv(count - len(data))
        if not chunk:
            fail(f"closed after {len(data)} of {count} bytes")
        data += chunk
    return data


def recv_frame(sock):
    magic, size, length = struct.unpack("<3I", recv_exact(sock, 12))
    if magic != MAGIC or size != HEADER_SIZE:
        fail(f"not a packet header: {magic:#x} {size}")
    return recv_exact(sock, length)


def expect(got, wanted, what):
    if got != wanted:
        fail(f"{what}: {got!r}, expected {wanted!r}")


def join_server(port, source=None):
    """A client of the game's server through the whole handshake."""
    sock = connect(port, source=source)
    expect(recv_exact(sock, len(GREETING)), GREETING, "greeting")
    sock.sendall(ANSWER)
    expect(recv_exact(sock, len(CONFIRMATION)), CONFIRMATION, "confirmation")
    return sock


def greet_client(sock, after=b""):
    """The server's side of the handshake for a game that connected; the bytes after go out in
    one send with the confirmation."""
    sock.sendall(GREETING)
    expect(recv_exact(sock, len(ANSWER))[:12], ANSWER[:12], "answer")
    sock.sendall(CONFIRMATION + after)


def closed(sock, seconds=5):
    """True when the other side closes within the time."""
    sock.settimeout(seconds)
    try:
        while sock.recv(4096):
            pass
        return True
    except (socket.timeout, ConnectionResetError):
        return False
