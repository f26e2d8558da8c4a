# A UDP peer of the game's UDP server: a framed datagram, one shorter than its header says, an
# empty payload, an empty datagram, unframed bytes; it checks the server's framed answers.
import socket

import zxpeer as zx

peer = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
peer.bind((zx.HOST, 0))
udp_port = zx.free_port(socket.SOCK_DGRAM)
zx.start({"TPORT": zx.free_port(), "UPORT": udp_port, "PEER": peer.getsockname()[1]})


def answer():
    data, _ = peer.recvfrom(65536)
    return data


zx.expect(answer(), zx.frame(b"ready"), "the game's start")
peer.sendto(zx.frame(b"hello"), (zx.HOST, udp_port))
zx.expect(answer(), zx.frame(b"back:hello"), "answer")
peer.sendto(zx.frame(b"cut")[:-1], (zx.HOST, udp_port))
peer.sendto(zx.frame(b""), (zx.HOST, udp_port))
peer.sendto(b"", (zx.HOST, udp_port))
peer.sendto(b"unframed", (zx.HOST, udp_port))
zx.expect(answer(), zx.frame(b"back:unframed"), "answer")
peer.sendto(zx.frame(b"last"), (zx.HOST, udp_port))
zx.expect(answer(), zx.frame(b"back:last"), "answer")
