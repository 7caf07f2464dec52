#!/usr/bin/env python3
"""Load figures of the print service: runs the built service on a free port and reports, for a
flood of idle connections and for uploads held open just before their end, how many connections
it holds, its memory and CPU time, and how long a normal page upload takes meanwhile.

Usage: tools/printservice/load.py build/bin/printservice [--flood N] [--held N] [--limit-mb N]
"""
import argparse
import os
import re
import resource
import secrets
import socket
import struct
import subprocess
import tempfile
import time
import zlib

BOUNDARY = b"Corvana_PrintControl_PostRequest"
KEY = secrets.token_hex(32).encode()


def png_page(width=200, height=120):
    """A white page as PNG: the page of the normal upload."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    rows = b"".join(b"\0" + b"\xff" * (3 * width) for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def start(program, folder, limit_bytes):
    def limit():
        if limit_bytes:
            resource.setrlimit(resource.RLIMIT_AS, (limit_bytes, limit_bytes))
        # Open files as a desktop session allows them, whatever this script raised its own to.
        files = resource.getrlimit(resource.RLIMIT_NOFILE)
        resource.setrlimit(resource.RLIMIT_NOFILE, (min(1024, files[1]), files[1]))
    service = subprocess.Popen([program, "--port", "0", "--folder", folder], stdin=subprocess.PIPE,
                               stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=limit)
    service.stdin.write(KEY + b"\n")
    service.stdin.close()
    port = int(re.search(rb"127\.0\.0\.1:(\d+)", service.stdout.readline()).group(1))
    return service, port


def status(pid):
    fields = {}
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            key, _, value = line.partition(":")
            fields[key] = value.strip()
    return fields


def cpu_seconds(pid):
    with open(f"/proc/{pid}/stat") as f:
        parts = f.read().rsplit(")", 1)[1].split()
    return (int(parts[11]) + int(parts[12])) / os.sysconf("SC_CLK_TCK")


def sockets_held(pid):
    held = 0
    for fd in os.listdir(f"/proc/{pid}/fd"):
        try:
            held += os.readlink(f"/proc/{pid}/fd/{fd}").startswith("socket:")
        except OSError:
            pass
    return held - 1  # the listener


def head(port, length):
    return (b"POST /jQueryUpload/upload/ HTTP/1.1\r\nHost: 127.0.0.1:%d\r\nAuthorization: Bearer %s\r\n"
            b"Content-Type: multipart/form-data; boundary=%s\r\nContent-Length: %d\r\n\r\n"
            % (port, KEY, BOUNDARY, length))


def upload(port, timeout=120):
    """Seconds a normal page upload takes, or None when it fails."""
    body = (b"\r\n--" + BOUNDARY + b"\r\nContent-Disposition: form-data; name=\"page.png\"; filename=\"page.png\"\r\n"
            b"Content-Type:application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n\r\n"
            + png_page() + b"\r\n--" + BOUNDARY + b"--\r\n")
    began = time.monotonic()
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=timeout) as s:
            s.sendall(head(port, len(body)) + body)
            answer = s.recv(4096)
    except OSError:
        return None
    return time.monotonic() - began if answer.startswith(b"HTTP/1.1 200") else None


def report(name, service, began_cpu, seconds, upload_seconds):
    fields = status(service.pid) if service.poll() is None else {}
    print(f"{name}: service {'alive' if fields else 'ended'}", end="")
    if fields:
        print(f", {sockets_held(service.pid)} connections held, RSS {fields['VmRSS']}, peak RSS {fields['VmHWM']}, "
              f"CPU {100 * (cpu_seconds(service.pid) - began_cpu) / seconds:.0f} % of a core", end="")
    print(", normal upload " + (f"{upload_seconds:.3f} s" if upload_seconds is not None else "FAILED"))


def flood(program, count, limit_bytes):
    with tempfile.TemporaryDirectory() as folder:
        service, port = start(program, folder, limit_bytes)
        began, began_cpu = time.monotonic(), cpu_seconds(service.pid)
        idle = []
        try:
            for _ in range(count):
                s = socket.socket()
                s.settimeout(10)
                s.connect(("127.0.0.1", port))
                idle.append(s)
        except OSError as error:
            print(f"flood: connecting stopped after {len(idle)}: {error}")
        time.sleep(2)
        took = upload(port, timeout=60)
        report(f"flood of {len(idle)} idle connections", service, began_cpu, time.monotonic() - began, took)
        for s in idle:
            s.close()
        service.kill()


def held_uploads(program, count, limit_bytes, body=32 * 1024 * 1024):
    with tempfile.TemporaryDirectory() as folder:
        service, port = start(program, folder, limit_bytes)
        began, began_cpu = time.monotonic(), cpu_seconds(service.pid)
        chunk = b"x" * (1024 * 1024)
        held = []
        try:
            for _ in range(count):
                s = socket.create_connection(("127.0.0.1", port), timeout=60)
                s.sendall(head(port, body))
                for _ in range(body // len(chunk) - 1):
                    s.sendall(chunk)
                held.append(s)
        except OSError as error:
            print(f"held uploads: sending stopped after {len(held)}: {error}")
        took = upload(port)
        report(f"{len(held)} uploads of 32 MiB held open 1 MiB before their end", service, began_cpu,
               time.monotonic() - began, took)
        for s in held:
            s.close()
        service.kill()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("program")
    parser.add_argument("--flood", type=int, default=1500)
    parser.add_argument("--held", type=int, default=18)
    parser.add_argument("--limit-mb", type=int, default=1536, help="address-space limit of the service")
    options = parser.parse_args()
    files = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (files[1], files[1]))
    limit = options.limit_mb * 1024 * 1024
    flood(options.program, options.flood, limit)
    held_uploads(options.program, options.held, limit)


if __name__ == "__main__":
    main()
