// Serves the browser build's folder on 127.0.0.1 only. `node web/serve.mjs DIR [PORT]` prints
// the address to open; the browser tests import serve() and take a free port.
import http from 'node:http';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const TYPES = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript', '.mjs': 'text/javascript',
  '.wasm': 'application/wasm', '.data': 'application/octet-stream', '.png': 'image/png', '.json': 'application/json',
};
// Only what the page loads: nothing else under the build folder is served.
const FILES = new Set(['/index.html', '/lumbro.js', '/lumbro.wasm', '/lumbro.data']);

export function serve(dir, port = 0) {
  const server = http.createServer((req, res) => {
    let name = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    if (name === '/') name = '/index.html';
    if (!FILES.has(name)) {
      res.writeHead(404, { 'Content-Type': 'text/plain' });
      res.end('not found');
      return;
    }
    fs.readFile(path.join(dir, name), (err, data) => {
      if (err) {
        res.writeHead(404, { 'Content-Type': 'text/plain' });
        res.end('not found');
        return;
      }
      res.writeHead(200, { 'Content-Type': TYPES[path.extname(name)] || 'application/octet-stream',
                           'Cache-Control': 'no-cache' });
      res.end(data);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const dir = path.resolve(process.argv[2] || 'build-web');
  const server = await serve(dir, Number(process.argv[3] || 8080));
  console.log(`Lumbro in the browser: http://127.0.0.1:${server.address().port}/  (Ctrl+C stops)`);
}
