// What the browser tests share: Debian's chromium found or a skip (77, ctest's skip code), a static server
// of the built page on the loopback address, and headless Chromium on SwiftShader at a phone's size.
import { spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, sep } from 'node:path';

export const SKIP = 77;

export function skip(why) {
  console.log(`SKIP: ${why}`);
  process.exit(SKIP);
}

export function findChromium() {
  if (process.env.CHROMIUM && existsSync(process.env.CHROMIUM)) return process.env.CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' });
    if (found.status === 0 && found.stdout.trim()) return found.stdout.trim();
  }
  return null;
}

// Skips unless chromium, the built page and the driver are there; answers chromium's path and puppeteer.
export async function prerequisites(pageDir) {
  const chromium = findChromium();
  if (!chromium) skip('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
  if (!existsSync(join(pageDir, 'index.html'))) skip(`no built page in ${pageDir} (run scripts/build-web.sh)`);
  try {
    return { chromium, puppeteer: (await import('puppeteer-core')).default };
  } catch {
    skip('puppeteer-core is not installed (scripts/build-web.sh runs npm ci in tests/web)');
  }
  return null;
}

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png', '.svg': 'image/svg+xml',
                '.webmanifest': 'application/manifest+json', '.json': 'application/json' };

// Serves DIR; `served` lists every path asked for. `headers` adds to every answer.
export async function serve(dir, headers = {}) {
  const served = [];
  const server = createServer((req, res) => {
    const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
    served.push(path);
    const file = normalize(join(dir, path === '/' ? 'index.html' : path));
    if (!file.startsWith(dir + sep) || !existsSync(file) || !statSync(file).isFile()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream', ...headers });
    res.end(readFileSync(file));
  });
  await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
  return { url: `http://127.0.0.1:${server.address().port}/`, served, close: () => server.close() };
}

export async function launch(puppeteer, chromium, extra = []) {
  const profile = mkdtempSync(join(tmpdir(), 'walkers-chromium-'));
  const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
                 '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
                 '--disable-sync', '--disable-default-apps', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
                 `--user-data-dir=${profile}`, ...extra];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium refuses to start as root otherwise
  const browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags,
                                           ignoreDefaultArgs: ['--headless'], protocolTimeout: 120000 });
  const close = async () => {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

export function checker() {
  let failures = 0;
  const check = (ok, what) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
    if (!ok) failures++;
  };
  return { check, failures: () => failures };
}

export const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));

export async function waitFor(page, what, fn, timeoutMs = 60000, arg = null) {
  const start = Date.now();
  for (;;) {
    const value = await page.evaluate(fn, arg).catch(() => null);
    if (value) return value;
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

// A player's hands on the page: where things are (canvas fractions from the game's probe), taps and drags
// with a finger, the game's frame rate, and a level's reference solution placed with the real gestures.
const here = new URL('.', import.meta.url).pathname;
export const probe = (page, query) => page.evaluate((q) => walkers.probe(q), query);
export const element = (page, name) => waitFor(page, `the ${name}`, (n) => walkers.probe(`element ${n}`), 60000, name);

export async function tap(page, at) {
  await page.touchscreen.touchStart(at.x, at.y);
  await sleep(120);
  await page.touchscreen.touchEnd();
}

// A finger drawn from one point to another in twelve steps, as a thumb drags a piece off the palette.
export async function drag(page, from, to) {
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 12; i++) {
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 12, from.y + (to.y - from.y) * i / 12);
    await sleep(40);
  }
  await sleep(100);
  await page.touchscreen.touchEnd();
}

// The game's own frames over a stretch of wall time.
export async function frameRate(page, ms) {
  const a = await probe(page, 'time');
  const t = Date.now();
  await sleep(ms);
  const b = await probe(page, 'time');
  return (b.frames - a.frames) * 1000 / (Date.now() - t);
}

// Places a level's reference solution with a finger: each piece dragged out of the palette to its floor
// point, and the aimed ones turned by a touch towards their heading.
export async function placeSolution(page, level, toCss) {
  const text = readFileSync(join(here, `../../assets/levels/solutions/${level}.txt`), 'utf8');
  let placed = 0;
  for (const line of text.split('\n')) {
    const m = line.match(/^place (\w+) ([-\d.]+) ([-\d.]+)(?: ([-\d.]+))?/);
    if (!m) continue;
    const [, kind, x, z, yaw] = m;
    const from = toCss(await element(page, `Palette${kind}`));
    await sleep(300);  // the camera settles on the level
    const to = toCss(await waitFor(page, 'the floor point', (q) => walkers.probe(q), 10000, `finger ${x} ${z}`));
    await drag(page, from, to);
    if (['Redirector', 'Thrower', 'Box'].includes(kind)) {
      const r = Number(yaw || 0) * Math.PI / 180;
      await sleep(200);
      // As the desktop's place move aims: the farthest point along the yaw that shows on the screen clear of
      // the HUD, so the tap lands outside the ghost's own dead zone however the level is framed.
      let aim = null;
      for (const d of [6, 4, 3, 2, 1.5]) {
        const p = await probe(page, `floor ${Number(x) + Math.sin(r) * d} ${Number(z) + Math.cos(r) * d}`);
        if (p && p.x > 0.05 && p.x < 0.95 && p.y > 0.2 && p.y < 0.7) { aim = p; break; }
      }
      if (!aim) throw new Error(`the ${kind}'s aim is not on the screen`);
      await tap(page, toCss(aim));
    }
    placed++;
    await waitFor(page, `the ${kind} placed`, (n) => {
      const st = walkers.probe('state');
      return st.placed && st.placed.length >= n && st.placed;
    }, 10000, placed);
  }
}

// Processor seconds of a process and all its descendants.
const tick = Number(spawnSync('getconf', ['CLK_TCK'], { encoding: 'utf8' }).stdout) || 100;
export function treeSeconds(root) {
  const parent = new Map();
  const cpu = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      parent.set(Number(name), Number(f[1]));
      cpu.set(Number(name), (Number(f[11]) + Number(f[12])) / tick);
    } catch { /* gone */ }
  }
  let total = 0;
  for (const [pid, s] of cpu) {
    for (let p = pid; p > 1; p = parent.get(p)) {
      if (p === root) { total += s; break; }
      if (!parent.has(p)) break;
    }
  }
  return total;
}
