// The page held sideways, and what the installed app says about it. The game is made upright first: the
// installed app keeps portrait (the manifest), while a browser tab, which cannot be locked, takes the
// landscape layout: the canvas fills the wide screen, level 1 is played with a finger, and the flight to the
// finish ends with the finish in view beside the complete screen's card, above its Next button.
//
//   node landscape.mjs [--page build/web] [--shots DIR]
// Exits 77 (ctest's skip) when there is no chromium or no built page.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { checker, element, launch, placeSolution, prerequisites, probe, serve, sleep, tap, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, '../../build/web')));
const shotsDir = opt('shots', '') ? resolve(opt('shots', '')) : '';
const { chromium, puppeteer } = await prerequisites(pageDir);
const { check, failures } = checker();
const width = 640, height = 360, scale = 2;
const toCss = (f) => ({ x: f.x * width, y: f.y * height });

const manifest = JSON.parse(readFileSync(join(pageDir, 'manifest.webmanifest'), 'utf8'));
check(manifest.orientation === 'portrait' && manifest.display === 'fullscreen',
      `the installed app is full screen and upright (${manifest.display}, ${manifest.orientation})`);

const { browser, close } = await launch(puppeteer, chromium);
const server = await serve(pageDir, { 'Cache-Control': 'no-store' });
try {
  const page = await browser.newPage();
  await page.setViewport({ width, height, deviceScaleFactor: scale, isMobile: true, hasTouch: true, isLandscape: true });
  await page.goto(server.url, { waitUntil: 'load' });
  await waitFor(page, 'the first frame', () => walkers.firstFrame, 60000);
  const linked = await page.evaluate(() => document.querySelector('link[rel=manifest]')?.getAttribute('href'));
  check(linked === 'manifest.webmanifest', `the page names its manifest (${linked})`);
  const canvas = await page.evaluate(() => [canvas.width, canvas.height]);
  check(canvas[0] === width * scale && canvas[1] === height * scale, `the canvas fills the wide screen (${canvas.join('x')})`);
  await tap(page, toCss(await element(page, 'AcceptButton')));
  await tap(page, toCss(await element(page, 'StartButton')));
  await placeSolution(page, 'Level1', toCss);
  await tap(page, toCss(await element(page, 'RunButton')));
  const next = await element(page, 'NextButton');
  await sleep(2000);  // the flight takes a second
  const finish = await probe(page, 'floor 0 11.5');
  const card = await probe(page, 'element Card');
  if (shotsDir) {
    mkdirSync(shotsDir, { recursive: true });
    writeFileSync(join(shotsDir, 'landscape-complete.png'), await page.screenshot({ type: 'png' }));
  }
  check(!!finish && !!card && finish.x > card.x && finish.x < 0.98 && finish.y > 0.05 && finish.y < next.y,
        `the finish is in view beside the card and above Next (finish ${JSON.stringify(finish)}, card ${JSON.stringify(card)}, next ${JSON.stringify(next)})`);
} catch (e) {
  check(false, e.message);
} finally {
  server.close();
  await close();
}
console.log(failures() ? `${failures()} failed` : 'all passed');
process.exit(failures() ? 1 : 0);
