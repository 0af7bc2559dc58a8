#!/usr/bin/env python3
# Holds COUNT loopback TCP connections to a listener on PORT (2 * COUNT + 1
# sockets) until killed: the connection table's benchmark load.
#
#   holdsockets.py COUNT PORT
import signal
import socket
import sys

count, port = int(sys.argv[1]), int(sys.argv[2])
listener = socket.socket()
listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
listener.bind(("127.0.0.1", port))
listener.listen(count)
held = []
for _ in range(count):
    client = socket.create_connection(("127.0.0.1", port))
    server, _ = listener.accept()
    held += [client, server]
signal.pause()
