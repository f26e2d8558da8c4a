# Listens for the game's broadcast on every address of the test's own network.
import socket

import zxpeer as zx

peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
peer.bind(("", 0))
zx.start({"BPORT": zx.free_port(socket.SOCK_DGRAM), "PEER": peer.getsockname()[1],
          "QUIET": zx.free_port(socket.SOCK_DGRAM)})
data, _ = peer.recvfrom(65536)
zx.expect(data, b"hello", "the broadcast")
