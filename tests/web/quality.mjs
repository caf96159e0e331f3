// The picture's quality tier in the page: ?quality=TIER forces one (dump-state's "quality" says it and slow
// frames do not move it), an unknown one is ignored, and the automatic choice drops a tier at a time while
// frames are slow and never climbs back. Slow frames are made so: every animation frame first spins the
// page's thread, so the test does not depend on how fast this machine's software rasteriser is.
//
//   node quality.mjs [--page build/web]
// Exits 77 (ctest's skip) when there is no chromium or no built page.
import { join, resolve } from 'node:path';
import { checker, launch, prerequisites, serve, sleep, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, '../../build/web')));
const { chromium, puppeteer } = await prerequisites(pageDir);
const { check, failures } = checker();

const quality = (page) => page.evaluate(() => walkers.probe('state').quality);
const logged = (page) => page.evaluate(() => walkers.log.filter((l) => /^Quality: /.test(l)));

// Opens the page with `search`, each animation frame made at least `slowMs` long (changeable later
// through window.walkersSlowMs).
async function open(browser, url, search, slowMs) {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  const warnings = [];
  page.on('console', (m) => { if (m.type() === 'warning' || m.type() === 'warn') warnings.push(m.text()); });
  await page.evaluateOnNewDocument((ms) => {
    window.walkersSlowMs = ms;
    const raf = window.requestAnimationFrame.bind(window);
    window.requestAnimationFrame = (callback) => raf((t) => {
      const end = performance.now() + window.walkersSlowMs;
      while (performance.now() < end) { /* a slow device */ }
      callback(t);
    });
  }, slowMs);
  await page.goto(url + search, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => walkers.firstFrame, 60000);
  return { page, warnings };
}

// A finger held on the screen's top corner and moved about: the screen draws every frame meanwhile.
async function hold(page, ms) {
  const end = Date.now() + ms;
  await page.touchscreen.touchStart(12, 12);
  for (let i = 0; Date.now() < end; i++) {
    await page.touchscreen.touchMove(12 + (i % 8), 12 + (i % 5));
    await sleep(50);
  }
  await page.touchscreen.touchEnd();
}

const { browser, close } = await launch(puppeteer, chromium);
const server = await serve(pageDir, { 'Cache-Control': 'no-store' });
try {
  {
    const { page } = await open(browser, server.url, '?quality=low', 0);
    check(await quality(page) === 'low', `?quality=low draws at low (${await quality(page)})`);
    await page.close();
  }
  {
    const { page } = await open(browser, server.url, '?quality=high', 45);
    await hold(page, 9000);
    check(await quality(page) === 'high', `a forced tier stays however slow the frames (${await quality(page)})`);
    await page.close();
  }
  {
    const { page, warnings } = await open(browser, server.url, '?quality=ultra', 45);
    check(warnings.some((w) => /Unknown quality "ultra"/.test(w)), 'an unknown tier is named in a warning and ignored');
    check(await quality(page) === 'high', `the automatic choice starts at high (${await quality(page)})`);
    const seen = new Set();
    const deadline = Date.now() + 40000;
    while (Date.now() < deadline && !seen.has('low')) {
      await hold(page, 2000);
      seen.add(await quality(page));
    }
    const lines = await logged(page);
    check(seen.has('medium') && seen.has('low'), `slow frames drop the tier to medium, then low (${[...seen].join(', ')})`);
    check(lines.length === 3 && /took \d+\.\d ms/.test(lines[1]),
          `the log gives each change with its frame time (${lines.join(' / ')})`);
    // Fast frames from now on: a tier once left is not taken again.
    await page.evaluate(() => { window.walkersSlowMs = 0; });
    await hold(page, 6000);
    check(await quality(page) === 'low', `fast frames later do not raise it back (${await quality(page)})`);
    await page.close();
  }
} catch (e) {
  check(false, e.message);
} finally {
  server.close();
  await close();
}
console.log(failures() ? `${failures()} failed` : 'all passed');
process.exit(failures() ? 1 : 0);
