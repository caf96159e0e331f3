// A browser without WebGL 2 (getContext('webgl2') answering null) meets a message in its language saying
// that it cannot run the game and what to try, in the page and in the advert, and the game never starts.
//
//   node no-webgl2.mjs [--page build/web] [--ad build/web-ad]
// Exits 77 (ctest's skip) when there is no chromium or no built page.
import { existsSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { checker, launch, prerequisites, serve, sleep, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, '../../build/web')));
const adDir = resolve(opt('ad', join(here, '../../build/web-ad')));
const { chromium, puppeteer } = await prerequisites(pageDir);
const { check, failures } = checker();

// The device's language, and the words its message must have.
const cases = [
  { dir: pageDir, what: 'the page', languages: ['de-DE', 'de'], words: /Browser kann Walkers nicht .*WebGL 2.*Chrome/s },
  { dir: pageDir, what: 'the page', languages: ['be-BY'], words: /не может запустить Walkers.*Chrome/s },
  { dir: adDir, what: 'the advert', languages: ['fr-FR'], words: /ne peut pas lancer Walkers.*Chrome/s },
  { dir: adDir, what: 'the advert', languages: ['pt-BR', 'es-ES'], words: /no puede ejecutar Walkers.*Chrome/s },
  { dir: pageDir, what: 'the page', languages: ['ja-JP'], words: /cannot run Walkers: it has no WebGL 2.*Chrome/s },
];

const { browser, close } = await launch(puppeteer, chromium);
try {
  for (const c of cases) {
    if (!existsSync(join(c.dir, 'index.html'))) {
      console.log(`skip ${c.what}: not built in ${c.dir}`);
      continue;
    }
    const server = await serve(c.dir, { 'Cache-Control': 'no-store' });
    const page = await browser.newPage();
    await page.setViewport({ width: 360, height: 640, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
    await page.evaluateOnNewDocument((languages) => {
      Object.defineProperty(navigator, 'languages', { get: () => languages });
      Object.defineProperty(navigator, 'language', { get: () => languages[0] });
      const real = HTMLCanvasElement.prototype.getContext;
      HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
        return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
      };
    }, c.languages);
    await page.goto(server.url, { waitUntil: 'load' });
    const text = await waitFor(page, 'the message', () => walkers.failed && document.getElementById('status').innerText, 10000)
      .catch(() => page.evaluate(() => document.getElementById('status').innerText));
    check(c.words.test(text), `${c.what} in ${c.languages[0]} says why and what to try ("${text.replace(/\n+/g, ' / ')}")`);
    await sleep(1000);
    const started = await page.evaluate(() => ({ started: walkers.started, frame: walkers.firstFrame }));
    check(!started.started && started.frame === null, `${c.what} starts no game without WebGL 2`);
    const shown = await page.evaluate(() => {
      const r = document.getElementById('status').getBoundingClientRect();
      return r.width > 0 && r.height > 40 && getComputedStyle(document.getElementById('status')).display !== 'none';
    });
    check(shown, `${c.what}'s message shows on the screen`);
    await page.close();
    server.close();
  }
} catch (e) {
  check(false, e.message);
} finally {
  await close();
}
console.log(failures() ? `${failures()} failed` : 'all passed');
process.exit(failures() ? 1 : 0);
