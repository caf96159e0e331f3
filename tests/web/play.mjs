// Plays the browser build in Debian's headless Chromium at a phone's size, as a player would: loads the page
// once, goes offline and reloads it (its service worker serves it), accepts the consent panel, presses start, drags level 1's solution piece out of the palette with a finger, presses
// Run, waits for the complete screen, and reloads to see the progress kept. Checks the frames by
// screenshots and prints the start-up and frame-rate figures.
//
//   node play.mjs [--page DIR] [--shots DIR] [--width 360] [--height 640] [--scale 2] [--ad]
//
// --ad plays the playable advert (build/web-ad) inside a stand-in MRAID container: one file of at most
// 2 MB that loads nothing else, starts only once the container is ready and shows it, pauses out of view,
// asks no consent, and ends on a store button that opens the build's store address through mraid.open.
// The advert's first level, left alone, shows a hand demonstrating the first placement. Both keep the
// sound muted until the first touch. The page, back online, takes a new build served.
// Exits 77 (ctest's skip) when there is no chromium or no built page.
import { existsSync, mkdtempSync, readFileSync, rmSync, mkdirSync, writeFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { drag, element, findChromium, frameRate, placeSolution as placeWith, probe, skip, sleep, tap, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, args.includes('--ad') ? '../../build/web-ad' : '../../build/web')));
const shotsDir = opt('shots', '') ? resolve(opt('shots', '')) : '';
const width = Number(opt('width', 360));
const height = Number(opt('height', 640));
const scale = Number(opt('scale', 2));
const ad = args.includes('--ad');

const chromium = findChromium();
if (!chromium) skip('no chromium on PATH (apt-get install chromium, or set CHROMIUM)');
if (!existsSync(join(pageDir, 'index.html'))) skip(`no built page in ${pageDir} (run scripts/build-web.sh)`);
let puppeteer;
try {
  puppeteer = (await import('puppeteer-core')).default;
} catch {
  skip('puppeteer-core is not installed (scripts/build-web.sh runs npm ci in tests/web)');
}

// ---- a static server on the loopback address ----
const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.png': 'image/png' };
let served = 0;  // requests that reached the server
const missing = [];  // and those it had nothing for
let nextBuild = false;  // serve the service worker of a different build
const server = createServer((req, res) => {
  served++;
  const path = decodeURIComponent(new URL(req.url, 'http://127.0.0.1').pathname);
  const file = normalize(join(pageDir, path === '/' ? 'index.html' : path));
  if (!file.startsWith(pageDir + sep) || !existsSync(file) || !statSync(file).isFile()) {
    missing.push(path);
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream',
                       'Cache-Control': 'no-store' });
  const body = readFileSync(file);
  res.end(nextBuild && path === '/sw.js' ? body.toString().replace(/walkers-[0-9a-f]+/, 'walkers-nextbuild') : body);
});
await new Promise((ok) => server.listen(0, '127.0.0.1', ok));
const url = `http://127.0.0.1:${server.address().port}/`;

const profile = mkdtempSync(join(tmpdir(), 'walkers-chromium-'));
const flags = ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
               '--disable-quic', '--no-first-run', '--disable-background-networking', '--disable-component-update',
               '--disable-sync', '--disable-default-apps', '--mute-audio', '--autoplay-policy=no-user-gesture-required',
               `--user-data-dir=${profile}`];
if (process.getuid?.() === 0) flags.push('--no-sandbox');  // Chromium refuses to start as root otherwise

let browser;
let failures = 0;
const check = (ok, what) => {
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures++;
};
const toCss = (f) => ({ x: f.x * width, y: f.y * height });
const placeSolution = (page, level) => placeWith(page, level, toCss);

// Colour statistics of a screenshot, taken in the page from the PNG (optionally of boxes around points).
async function shot(page, name, boxes = []) {
  const png = await page.screenshot({ type: 'png' });
  if (shotsDir) writeFileSync(join(shotsDir, `${name}.png`), png);
  return page.evaluate(async (b64, boxes) => {
    const img = new Image();
    img.src = `data:image/png;base64,${b64}`;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const stats = (x0, y0, w, h) => {
      const d = g.getImageData(x0, y0, w, h).data;
      const colours = new Set();
      let yellow = 0;
      for (let i = 0; i < d.length; i += 4) {
        colours.add((d[i] >> 3) << 10 | (d[i + 1] >> 3) << 5 | d[i + 2] >> 3);
        if (d[i] > 180 && d[i + 1] > 140 && d[i + 2] < 110) yellow++;
      }
      return { colours: colours.size, yellow: yellow / (d.length / 4) };
    };
    const sx = img.width / innerWidth;
    const sy = img.height / innerHeight;
    return { whole: stats(0, 0, img.width, img.height),
             boxes: boxes.map(([x, y, r]) => stats(Math.round((x - r) * sx), Math.round((y - r) * sy),
                                                   Math.round(2 * r * sx), Math.round(2 * r * sy))) };
  }, Buffer.from(png).toString('base64'), boxes);
}

try {
  if (shotsDir) mkdirSync(shotsDir, { recursive: true });
  browser = await puppeteer.launch({ executablePath: chromium, headless: true, args: flags,
                                     ignoreDefaultArgs: ['--headless'], protocolTimeout: 120000 });
  const page = await browser.newPage();
  page.on('console', (m) => { if (process.env.WALKERS_WEB_LOG) console.log(`  page: ${m.text()}`); });
  page.on('pageerror', (e) => console.log(`  page error: ${e.message}`));
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true });
  const requests = [];
  page.on('request', (r) => { if (!r.url().startsWith('data:')) requests.push(new URL(r.url()).pathname); });

  let storeUrl = null;
  if (ad) {
    const size = statSync(join(pageDir, 'index.html')).size;
    check(size <= 2000000, `the advert's file is at most 2 MB (${size} bytes)`);
    const cache = readFileSync(join(pageDir, '../web/CMakeCache.txt'), 'utf8');
    storeUrl = (cache.match(/^WALKERS_STORE_URL:STRING=(.*)$/m) || [])[1];
    // A container that is still loading and not yet showing the advert.
    await page.evaluateOnNewDocument(() => {
      const listeners = {};
      window.walkersDemoIdleMs = 2500;  // the hand's 30 s, shortened
      window.mraidStub = { opened: [], state: 'loading', viewable: false,
        fire: (e, ...a) => (listeners[e] || []).slice().forEach((f) => f(...a)) };
      window.mraid = {
        getVersion: () => '3.0', getState: () => mraidStub.state, isViewable: () => mraidStub.viewable,
        addEventListener: (e, f) => (listeners[e] = listeners[e] || []).push(f),
        removeEventListener: (e, f) => { listeners[e] = (listeners[e] || []).filter((g) => g !== f); },
        open: (u) => mraidStub.opened.push(u),
      };
    });
  }

  const t0 = Date.now();
  await page.goto(url, { waitUntil: 'load' });
  if (ad) {
    await sleep(2500);
    let early = await page.evaluate(() => ({ started: walkers.started, frame: walkers.firstFrame }));
    check(!early.started && early.frame === null, 'the advert starts nothing before the container is ready');
    await page.evaluate(() => { mraidStub.state = 'default'; mraidStub.fire('ready'); });
    await sleep(1000);
    early = await page.evaluate(() => ({ started: walkers.started, frame: walkers.firstFrame }));
    check(!early.started && early.frame === null, 'nor while the ready container does not show it');
    await page.evaluate(() => { mraidStub.viewable = true; mraidStub.fire('viewableChange', true); });
  }
  const gl = await page.evaluate(() => {
    const c = document.createElement('canvas').getContext('webgl2');
    return c ? c.getParameter(c.VERSION) : null;
  });
  check(!!gl, `the browser offers WebGL 2 (${gl})`);
  const first = await waitFor(page, 'the first frame', () => walkers.firstFrame &&
    walkers.firstFrame - (walkers.mraid ? walkers.startedAt : walkers.loadStart));
  let cdp = null;
  if (!ad) {
    // Played once, the page starts and plays with the network gone: the service worker serves it.
    await waitFor(page, 'the service worker to take the page', () => navigator.serviceWorker.controller !== null, 30000);
    cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', { offline: true, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    const before = served;
    await page.reload({ waitUntil: 'load' });
    await waitFor(page, 'the first frame offline', () => walkers.firstFrame);
    check(served === before, `offline, the reload starts the game from the service worker's copy (${served - before} requests reached the server)`);
  }
  const accept = ad ? null : await element(page, 'AcceptButton');
  const firstScreen = ad ? await element(page, 'StartButton') : accept;
  const pressable = Date.now() - t0;
  check(!!firstScreen, `the ${ad ? 'start button' : 'consent panel'} comes first`);
  const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
  check(canvas[0] === width * scale && canvas[1] === height * scale,
        `the canvas fills the screen at the pixel ratio (${canvas.join('x')})`);
  const touchAction = await page.evaluate(() => getComputedStyle(canvas).touchAction);
  check(touchAction === 'none', `the canvas takes every touch itself (touch-action: ${touchAction})`);

  // Sound is muted until the first touch.
  const audio = () => page.evaluate(() => (walkers.audio || []).map((c) => c.state));
  const before = await audio();
  check(before.length > 0 && before.every((st) => st === 'suspended'), `the sound is muted before the first touch (${before})`);

  // A page sent to the background, or an advert its container no longer shows, pauses the game as a
  // minimised window does.
  const hide = ad ? (hidden) => page.evaluate((hidden) => {
    mraidStub.viewable = !hidden;
    mraidStub.fire('viewableChange', !hidden);
  }, hidden) : (hidden) => page.evaluate((hidden) => {
    Object.defineProperty(document, 'hidden', { value: hidden, configurable: true });
    Object.defineProperty(document, 'visibilityState', { value: hidden ? 'hidden' : 'visible', configurable: true });
    document.dispatchEvent(new Event('visibilitychange'));
  }, hidden);
  await hide(true);
  await sleep(300);
  const away = await probe(page, 'time');
  await sleep(1000);
  const stillAway = await probe(page, 'time');
  await hide(false);
  await sleep(500);
  const back = await probe(page, 'time');
  check(stillAway.frames === away.frames && back.frames > stillAway.frames,
        `a hidden page pauses the game (frames ${away.frames}, ${stillAway.frames} a second later, ${back.frames} back)`);

  await sleep(500);
  let s = await shot(page, ad ? 'start' : 'consent');
  check(s.whole.colours > 50, `the first screen is drawn (${s.whole.colours} colours)`);
  const tAccept = Date.now();
  if (accept) await tap(page, toCss(accept));
  const start = await element(page, 'StartButton');
  const pressableStart = Date.now() - tAccept;
  s = await shot(page, 'start');
  check(s.whole.colours > 50, `the start screen is drawn (${s.whole.colours} colours)`);
  await tap(page, toCss(start));
  await sleep(300);
  const after = await audio();
  check(after.length > 0 && after.every((st) => st === 'running'), `the first touch turns the sound on (${after})`);

  // Level 1's solution: one jumper on the floor at (0, 5.2), dragged out of the palette.
  const solution = readFileSync(join(here, '../../assets/levels/solutions/Level1.txt'), 'utf8');
  const [, kind, wx, wz] = solution.match(/^place (\w+) ([-\d.]+) ([-\d.]+)/m);
  const from = toCss(await element(page, `Palette${kind}`));
  await sleep(300);  // the camera settles on the level
  const to = toCss(await waitFor(page, 'the floor point', (q) => walkers.probe(q), 10000, `finger ${wx} ${wz}`));
  s = await shot(page, 'gameplay');
  check(s.whole.colours > 50, `the gameplay screen is drawn (${s.whole.colours} colours)`);
  if (ad) {
    // A viewer who does nothing on the first level is shown the move by a hand, which never taps.
    const hand = await waitFor(page, 'the demonstrating hand', () => walkers.demoShown && (() => {
      const r = document.getElementById('demo-hand').getBoundingClientRect();
      return { x: r.x, y: r.y, w: r.width, h: r.height };
    })(), 8000).catch(() => null);
    check(!!hand && hand.x > -hand.w && hand.x < width && hand.y > -hand.h && hand.y < height,
          `the hand demonstrates the first placement after the viewer's idle time (${JSON.stringify(hand)})`);
    await sleep(2600);  // a whole demonstration
    await shot(page, 'demonstration');
    const opened = await page.evaluate(() => mraidStub.opened.length);
    const still = await probe(page, 'state');
    check(opened === 0 && still.placed.length === 0, 'the hand opens no store page and places nothing itself');
  }
  await drag(page, from, to);
  if (ad) {
    const hidden = await page.evaluate(() => !walkers.demoShown);
    check(hidden, 'the placing finger hides the demonstrating hand');
  }
  const placed = await waitFor(page, 'the placed piece', () => {
    const st = walkers.probe('state');
    return st.placed && st.placed.length > 0 && st.placed;
  }, 10000).catch(() => null);
  check(!!placed, `the ${kind} is placed by a finger (${JSON.stringify(placed)})`);

  await tap(page, toCss(await element(page, 'RunButton')));
  const fps = await frameRate(page, 4000);
  s = await shot(page, 'run');
  check(s.whole.colours > 50, `the run is drawn (${s.whole.colours} colours)`);
  const next = await element(page, 'NextButton');
  await sleep(2500);  // the bar fills and the stars light
  const stars = [];
  for (const n of ['Star1', 'Star2', 'Star3']) {
    const at = await probe(page, `element ${n}`);
    if (at) stars.push([at.x * width, at.y * height, 14]);
  }
  s = await shot(page, 'complete', stars);
  check(stars.length === 3, `the complete screen has its three stars (${stars.length})`);
  check(s.boxes.every((b) => b.colours > 8 && b.yellow > 0.05),
        `the stars are drawn lit (${s.boxes.map((b) => `${b.colours} colours, ${(b.yellow * 100).toFixed(0)} % gold`).join('; ')})`);
  const won = await probe(page, 'state');
  const reached = won.gameplay.ProgressionLevelIndex;
  check(reached >= 1, `level 1 is won (progression at level index ${reached})`);
  check(!!next, 'the complete screen offers the next level');

  // Everything saved reaches IndexedDB before the reload.
  await waitFor(page, 'the saves to reach storage', () => walkers.persisted > 0 && !walkers.persisting, 20000);
  await page.reload({ waitUntil: 'load' });
  if (ad) await page.evaluate(() => { mraidStub.state = 'default'; mraidStub.viewable = true; mraidStub.fire('ready'); });
  await waitFor(page, 'the first frame after the reload', () => walkers.firstFrame);
  await element(page, 'StartButton');
  const kept = await probe(page, 'state');
  check(kept.gameplay.ProgressionLevelIndex === reached,
        `the reload keeps the level reached (${kept.gameplay.ProgressionLevelIndex} of ${reached})`);
  check(!(await probe(page, 'element AcceptButton')), 'the reload does not ask for consent again');
  s = await shot(page, 'reloaded');
  check(s.whole.colours > 50, `the start screen after the reload is drawn (${s.whole.colours} colours)`);

  console.log(`figure: first drawn frame ${first.toFixed(0)} ms after ${ad ? 'the container showed the advert' : 'the page started loading'}`);
  if (!ad) {
    // A new build served: the worker updates itself, fetches the new files and drops the old copy.
    await cdp.send('Network.emulateNetworkConditions', { offline: false, latency: 0, downloadThroughput: -1, uploadThroughput: -1 });
    nextBuild = true;
    await page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r.update()));
    const keys = await waitFor(page, 'the new build\'s copy', () => caches.keys().then((k) =>
      k.length === 1 && k[0] === 'walkers-nextbuild' && k), 30000).catch(() => null);
    check(!!keys, `a new build served replaces the offline copy (${keys})`);
  }
  if (ad) {
    // Levels 2 and 3, then the end card's button opens the store page through the container.
    const windows = [];
    browser.on('targetcreated', (t) => { if (t.type() === 'page') windows.push(t.url()); });
    // The sounds, carried as Vorbis, reach the game as the WAV files they were: same rate, channels and length.
    const wavInfo = (b) => ({ channels: b.readUInt16LE(22), rate: b.readUInt32LE(24),
                              frames: b.readUInt32LE(40) / (b.readUInt16LE(22) * b.readUInt16LE(34) / 8) });
    const original = wavInfo(readFileSync(join(here, '../../assets/sounds/sfx/win.wav')));
    const unpacked = wavInfo(Buffer.from(await page.evaluate(() => Array.from(FS.readFile('/assets/sounds/sfx/win.wav')))));
    check(unpacked.rate === original.rate && unpacked.channels === original.channels &&
          Math.abs(unpacked.frames - original.frames) < 0.01 * original.frames + 2048,
          `a sound unpacks to its WAV (${JSON.stringify(unpacked)} of ${JSON.stringify(original)})`);
    const unprompted = await page.evaluate(() => mraidStub.opened.length);
    check(unprompted === 0, 'the advert opens no store page unasked');
    for (const level of ['Level2', 'Level3']) {
      await tap(page, toCss(await element(page, 'StartButton')));
      await placeSolution(page, level);
      await tap(page, toCss(await element(page, 'RunButton')));
      const nextButton = await element(page, 'NextButton');
      const st = await probe(page, 'state');
      check(st.gameplay.ProgressionLevelIndex >= (level === 'Level2' ? 2 : 3), `${level} is won by a finger`);
      await sleep(2500);
      if (level === 'Level3') await shot(page, 'endcard');
      await tap(page, toCss(nextButton));
    }
    const opened = await waitFor(page, 'the store page', () => mraidStub.opened.length && mraidStub.opened, 10000)
      .catch(() => []);
    check(opened.length === 1 && opened[0] === storeUrl,
          `the end card's button calls mraid.open with the build's store address (${opened}; ${storeUrl})`);
    check(windows.length === 0, `and opens no window itself inside the container (${windows})`);
    const others = [...new Set(requests)].filter((p) => p !== '/' && p !== '/index.html');
    check(others.length === 0, `the advert loads nothing but its one file (${others.join(', ') || 'nothing else'})`);
  }
  check(missing.length === 0, `nothing asked for is missing, a favicon neither (${missing.join(', ') || 'no 404'})`);
  console.log(`figure: ${ad ? 'start button' : 'consent panel'} pressable ${pressable} ms after navigation` +
              (ad ? '' : `; the start button ${pressableStart} ms after the consent was accepted`));
  console.log(`figure: ${fps.toFixed(1)} frames a second during the level-1 run at ${width}x${height} CSS px x${scale}`);
} catch (e) {
  check(false, e.message);
} finally {
  if (browser) await browser.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
}
const total = failures;
console.log(total ? `${total} failed` : 'all passed');
process.exit(total ? 1 : 0);
