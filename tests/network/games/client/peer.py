# The server the game connects to, serving the game's connects in the order it makes them.
import socket
import threading
import time

import zxpeer as zx

server = zx.listener()
zx.start({"PORT": server.getsockname()[1]})
raw_done = threading.Event()
errors = []


def main_connection(sock):
    zx.greet_client(sock, zx.frame(b"after confirmation"))
    zx.expect(zx.recv_frame(sock), b"hello game", "first packet")
    zx.expect(zx.recv_frame(sock), b"hello game\0" + bytes(5), "clipped packet")
    zx.expect(zx.recv_frame(sock), b"go", "go")
    sock.sendall(zx.frame(b"one") + zx.frame(b"two"))
    for byte in zx.frame(b"bytewise"):
        sock.sendall(bytes([byte]))
        time.sleep(0.02)
    sock.sendall(zx.frame(b"framed") + b"tail bytes")
    if not zx.closed(sock):
        zx.fail("the game kept its socket open")


def wrong_confirmation(sock):
    sock.sendall(zx.GREETING)
    zx.expect(zx.recv_exact(sock, len(zx.ANSWER))[:12], zx.ANSWER[:12], "answer")
    sock.sendall(b"\x01" * 12)
    zx.closed(sock)


def short_greeting(sock):
    sock.sendall(zx.GREETING[:17])
    sock.close()


def long_greeting(sock):
    sock.sendall(zx.GREETING[:17] + b"!\0")
    zx.closed(sock)


def raw_connection(sock):
    sock.sendall(b"raw hello")
    zx.expect(zx.recv_exact(sock, 5), b"hello", "raw bytes")
    raw_done.set()
    zx.closed(sock)


def run(handler, sock):
    try:
        handler(sock)
    except SystemExit as stop:
        errors.append(stop)


threads = []
for handler in (main_connection, wrong_confirmation, short_greeting, long_greeting, raw_connection):
    sock, _ = server.accept()
    thread = threading.Thread(target=run, args=(handler, sock), daemon=True)
    thread.start()
    threads.append(thread)
for thread in threads:
    thread.join()
if errors:
    zx.fail("a connection failed")
