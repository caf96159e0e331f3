#!/usr/bin/env python3
"""Serves the browser build as a phone should get it: each file's gzip copy (FILE.gz, which
scripts/build-web.sh writes beside it) to a browser that takes gzip, so the download is about the gzip size;
the plain file otherwise. The service worker is never cached by the browser, so a new build reaches players.

  scripts/serve-web.py [--dir build/web] [--bind 127.0.0.1] [--port 8080]
"""
import argparse
import http.server
import os

TYPES = {'.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.wasm': 'application/wasm',
         '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
         '.webmanifest': 'application/manifest+json'}


class Handler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, 'index.html')
        gz = path + '.gz'
        takes_gzip = 'gzip' in self.headers.get('Accept-Encoding', '')
        if not os.path.isfile(path) or not (takes_gzip and os.path.isfile(gz)):
            return super().send_head()
        f = open(gz, 'rb')
        self.send_response(200)
        self.send_header('Content-Type', TYPES.get(os.path.splitext(path)[1], 'application/octet-stream'))
        self.send_header('Content-Encoding', 'gzip')
        self.send_header('Content-Length', str(os.fstat(f.fileno()).st_size))
        self.send_header('Vary', 'Accept-Encoding')
        self.end_headers()
        return f

    def end_headers(self):
        if self.path.split('?')[0].endswith('sw.js'):
            self.send_header('Cache-Control', 'no-cache')
        super().end_headers()


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument('--dir', default=os.path.join(here, '..', 'build', 'web'))
    ap.add_argument('--bind', default='127.0.0.1')
    ap.add_argument('--port', type=int, default=8080)
    a = ap.parse_args()
    Handler.extensions_map.update(TYPES)
    handler = lambda *args, **kw: Handler(*args, directory=a.dir, **kw)
    with http.server.ThreadingHTTPServer((a.bind, a.port), handler) as server:
        print(f'serving {os.path.abspath(a.dir)} at http://{a.bind}:{a.port}/', flush=True)
        server.serve_forever()


if __name__ == '__main__':
    main()
