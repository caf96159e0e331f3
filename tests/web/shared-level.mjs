// A link to a shared level (index.html#level=CODE) plays that level alone, and a bad code says why in the
// page instead of playing anything.
//
//   node shared-level.mjs --page build/web --walkers build/dev/walkers
// The desktop game makes the link (walkers --share Level3), so the two builds must agree on the code.
// Exits 77 (ctest's skip) when there is no chromium or no built page.
import { spawnSync } from 'node:child_process';
import { join, resolve } from 'node:path';
import { checker, launch, prerequisites, serve, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, '../../build/web')));
const levelName = 'Level 3';
const { chromium, puppeteer } = await prerequisites(pageDir);
const share = spawnSync(opt('walkers', join(here, '../../build/dev/walkers')), ['--share', 'Level3'], { encoding: 'utf8' });
const link = /^index\.html#level=([A-Za-z0-9_-]+)$/m.exec(share.stdout || '');
if (!link) {
  console.log(`FAIL walkers --share Level3 gave no link: ${share.stdout} ${share.stderr}`);
  process.exit(1);
}
const code = link[1];
const { check, failures } = checker();

const server = await serve(pageDir, { 'Cache-Control': 'no-store' });
const { browser, close } = await launch(puppeteer, chromium);
try {
  const page = await browser.newPage();
  await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(`${server.url}index.html#level=${code}`, { waitUntil: 'load' });
  const line = await waitFor(page, 'the shared level', () => walkers.firstFrame !== null
    && walkers.log.find((l) => /Playing the shared level/.test(l)), 60000).catch(() => '');
  check(line.includes(`'${levelName}'`), `the link plays ${levelName} ("${line}")`);
  const state = await page.evaluate(() => walkers.probe('state'));
  check(state.level && state.level.LevelState, `the level is in play (${state.level && state.level.LevelState})`);

  await page.goto(`${server.url}index.html#level=${code.slice(0, code.length / 2)}`, { waitUntil: 'load' });
  await page.reload({ waitUntil: 'load' });
  const text = await waitFor(page, 'the message', () => /damaged|cut short/.test(document.getElementById('status').innerText)
    && document.getElementById('status').innerText, 60000).catch(() => '');
  check(/damaged or cut short/.test(text), `a code cut short says so in the page ("${text}")`);
  check(await page.evaluate(() => walkers.firstFrame === null), 'and no level plays');
} finally {
  await close();
  server.close();
}
process.exit(failures() ? 1 : 0);
