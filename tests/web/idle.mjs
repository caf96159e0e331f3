// What the browser page costs the machine while its first screen waits for the player: the processor time
// of the whole headless Chromium (every process of it) over IDLE seconds from the first frame on, and over
// the part of them after the first SETTLE seconds (the screen at rest). A measurement, not a test.
//
//   node idle.mjs [--page DIR] [--idle 60] [--settle 10] [--width 360] [--height 640] [--scale 2]
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { treeSeconds } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, '../../build/web')));
const idle = Number(opt('idle', 60));
const settle = Number(opt('settle', 10));
const width = Number(opt('width', 360));
const height = Number(opt('height', 640));
const scale = Number(opt('scale', 2));
const chromium = process.env.CHROMIUM || spawnSync('sh', ['-c', 'command -v chromium'], { encoding: 'utf8' }).stdout.trim();
if (!chromium || !existsSync(join(pageDir, 'index.html'))) {
  console.error('idle: needs chromium and a built page (scripts/build-web.sh)');
  process.exit(1);
}
const puppeteer = (await import('puppeteer-core')).default;

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream' };
const server = createServer((req, res) => {
  const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = normalize(join(pageDir, path === '/' ? 'index.html' : path));
  if (!file.startsWith(pageDir + sep) || !existsSync(file) || !statSync(file).isFile()) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));


const profile = mkdtempSync(join(tmpdir(), 'walkers-chromium-'));
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
               '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
               '--disable-sync', '--disable-default-apps', '--mute-audio', `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) flags.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags,
                                         ignoreDefaultArgs: ['--headless'], protocolTimeout: 300000 });
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  await page.goto(`http://127.0.0.1:${server.address().port}/`, { waitUntil: 'load' });
  await page.waitForFunction(() => window.walkers && walkers.firstFrame, { timeout: 60000, polling: 50 });
  const pid = browser.process().pid;
  const start = treeSeconds(pid);
  await new Promise((ok) => setTimeout(ok, settle * 1000));
  const settled = treeSeconds(pid);
  await new Promise((ok) => setTimeout(ok, (idle - settle) * 1000));
  const end = treeSeconds(pid);
  console.log(`web idle cpu: ${((end - start) / idle).toFixed(3)} cores over ${idle} s from the first frame, ` +
              `${((end - settled) / (idle - settle)).toFixed(3)} cores after the first ${settle} s`);
} finally {
  await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
