// What the page costs at a phone's size: the first frame after navigation, frames a second and the cores
// of the whole headless Chromium (every process of it) on the first screen at rest and during level 1's
// run (its solution placed with a finger), the quality tier drawn, and the wasm memory. A measurement, not
// a test: scripts/measure-web.sh prints it beside the desktop build's figures.
//
//   node measure.mjs [--page DIR] [--sizes 360x640x2,720x1280x1] [--quality auto,low] [--seconds 6]
//
// One line a case: `web <size> <quality>: first frame <ms> ms, rest <fps> frames/s <cores> cores, run <fps>
// frames/s <cores> cores (frames drawn), tier <at rest>/<end of run>, wasm <MiB> MiB`.
import { join, resolve } from 'node:path';
import { element, launch, placeSolution, prerequisites, probe, serve, sleep, tap, treeSeconds, waitFor } from './harness.mjs';

const args = process.argv.slice(2);
const opt = (name, fallback) => {
  const i = args.indexOf(`--${name}`);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const here = new URL('.', import.meta.url).pathname;
const pageDir = resolve(opt('page', join(here, '../../build/web')));
const sizes = opt('sizes', '360x640x2,720x1280x1').split(',').map((s) => {
  const [w, h, r] = s.split('x').map(Number);
  return { name: s, width: w, height: h, scale: r || 1 };
});
const tiers = opt('quality', 'auto,low').split(',');
const seconds = Number(opt('seconds', 6));
const { chromium, puppeteer } = await prerequisites(pageDir);


// Frames drawn a second and cores busy over `ms` from now.
async function spell(page, pid, ms) {
  const a = await probe(page, 'time');
  const c0 = treeSeconds(pid);
  const t0 = Date.now();
  await sleep(ms);
  const b = await probe(page, 'time');
  const wall = (Date.now() - t0) / 1000;
  return { fps: (b.drawn - a.drawn) / wall, cores: (treeSeconds(pid) - c0) / wall };
}

const server = await serve(pageDir, { 'Cache-Control': 'no-store' });
try {
  for (const size of sizes) {
    for (const tier of tiers) {
      const { browser, close } = await launch(puppeteer, chromium);
      try {
        const pid = browser.process().pid;
        const page = await browser.newPage();
        await page.setViewport({ width: size.width, height: size.height, deviceScaleFactor: size.scale,
                                 isMobile: true, hasTouch: true });
        const toCss = (f) => ({ x: f.x * size.width, y: f.y * size.height });
        await page.goto(server.url + (tier === 'auto' ? '' : `?quality=${tier}`), { waitUntil: 'load' });
        const first = await waitFor(page, 'the first frame', () => walkers.firstFrame, 60000);
        const accept = await element(page, 'AcceptButton');
        // The consent panel's first seconds: the water ripples on, then the screen rests.
        await sleep(4000);
        const rest = await spell(page, pid, seconds * 1000);
        const restTier = (await page.evaluate(() => walkers.probe('state'))).quality;
        await tap(page, toCss(accept));
        await tap(page, toCss(await element(page, 'StartButton')));
        await placeSolution(page, 'Level1', toCss);
        await tap(page, toCss(await element(page, 'RunButton')));
        await waitFor(page, 'the run', () => { const s = walkers.probe('state'); return s.run && s.run.IsRunStarted; }, 10000);
        const run = await spell(page, pid, seconds * 1000);
        const state = await page.evaluate(() => walkers.probe('state'));
        const wasm = await page.evaluate(() => (typeof wasmMemory !== 'undefined' ? wasmMemory.buffer.byteLength
                                                                                   : HEAP8.length));
        console.log(`web ${size.name} ${tier}: first frame ${first.toFixed(0)} ms, ` +
                    `rest ${rest.fps.toFixed(1)} frames/s ${rest.cores.toFixed(2)} cores, ` +
                    `run ${run.fps.toFixed(1)} frames/s ${run.cores.toFixed(2)} cores, ` +
                    `tier ${restTier}/${state.quality}, wasm ${(wasm / 1048576).toFixed(1)} MiB`);
        await page.close();
      } finally {
        await close();
      }
    }
  }
} finally {
  server.close();
}
