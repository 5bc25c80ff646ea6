"""A time-stamping authority on 127.0.0.1, for the release test: answers each
RFC 3161 query posted to it with `openssl ts -reply` and a throwaway key of
the test's own. It writes the port it listens on to PORT_FILE, then serves
until it is ended, ten minutes at most.

    tsa_server.py OPENSSL_TS_CONFIG PORT_FILE
"""

import http.server
import os
import subprocess
import sys
import tempfile
import time


def main():
    config, port_file = sys.argv[1], sys.argv[2]

    class Authority(http.server.BaseHTTPRequestHandler):
        def do_POST(self):
            query = self.rfile.read(int(self.headers.get("Content-Length", "0")))
            with tempfile.TemporaryDirectory() as scratch:
                asked, answer = os.path.join(scratch, "query"), os.path.join(scratch, "reply")
                with open(asked, "wb") as file:
                    file.write(query)
                made = subprocess.run(["openssl", "ts", "-reply", "-config", config,
                                       "-queryfile", asked, "-out", answer],
                                      capture_output=True)
                if made.returncode != 0:
                    self.send_error(500, made.stderr.decode(errors="replace")[:200])
                    return
                with open(answer, "rb") as file:
                    reply = file.read()
            self.send_response(200)
            self.send_header("Content-Type", "application/timestamp-reply")
            self.send_header("Content-Length", str(len(reply)))
            self.end_headers()
            self.wfile.write(reply)

        def log_message(self, *arguments):
            pass

    server = http.server.HTTPServer(("127.0.0.1", 0), Authority)
    server.timeout = 1
    with open(port_file + ".partial", "w") as file:
        file.write(f"{server.server_address[1]}\n")
    os.replace(port_file + ".partial", port_file)
    end = time.monotonic() + 600
    while time.monotonic() < end:
        server.handle_request()


if __name__ == "__main__":
    main()
