// The page's measures for bench/web.sh: opened RUNS times in fresh tabs at
// the largest mesh, then the mesh turned by a drag; the program timed
// beside it for the same file.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

import { LAUNCH, NEWPAGE, OPEN } from '../tests/web/browser.mjs';

const kRuns = Number(process.argv[2]);
const kArgs = ['-r', '30000', '-b', '127', '-o', 'big.c', '-d', 'big'];
const kQuery = '?radius=30000&bands=127&output=big.c&description=big';
const MEDIAN = (List) => {
  const S = [...List].sort((A, B) => A - B);
  return S.length % 2 ? S[(S.length - 1) / 2] : (S[S.length / 2 - 1] + S[S.length / 2]) / 2;
};
const PERCENTILE = (List, P) => [...List].sort((A, B) => A - B)[Math.min(List.length - 1, Math.floor(List.length * P))];
const MS = (Value) => Value.toFixed(1).padStart(7) + ' ms';

// The program's whole run, as a build runs it, into memory's file system.
const Scratch = fs.mkdtempSync(path.join(fs.existsSync('/dev/shm') ? '/dev/shm' : os.tmpdir(), 'spheregen-web-bench-'));
const Program = [];
let Size = 0;
for (let i = 0; i < kRuns; i++) {
  const T0 = process.hrtime.bigint();
  const Run = spawnSync(process.env.SPHEREGEN_PROGRAM, kArgs, { cwd: Scratch });
  Program.push(Number(process.hrtime.bigint() - T0) / 1e6);
  if (Run.status !== 0) throw new Error('spheregen: ' + Run.stderr);
  Size = fs.statSync(path.join(Scratch, 'big.c')).size;
}
fs.rmSync(Scratch, { recursive: true, force: true });

const Chromium = await LAUNCH();
const Requests = [];
const Ready = [], Write = [], Read = [], Shown = [];
for (let i = 0; i < kRuns; i++) {
  const Page = await NEWPAGE(Chromium.Browser, Requests);
  await OPEN(Page, process.env.SPHEREGEN_PAGE, kQuery);
  await Page.waitForFunction(() => performance.getEntriesByName('spheregen-draw').length > 0);
  const Times = await Page.evaluate(() => {
    const One = (Name) => performance.getEntriesByName(Name)[0];
    return { Ready: One('spheregen-ready').startTime, Write: One('spheregen-write').duration,
      Read: One('spheregen-read').duration, Shown: One('spheregen-draw').startTime + One('spheregen-draw').duration };
  });
  Ready.push(Times.Ready);
  Write.push(Times.Write);
  Read.push(Times.Read);
  Shown.push(Times.Shown);
  await Page.close();
}

console.log(`\n1. Radius 30000, Bands 127 (${Size} bytes), ${kRuns} runs each, median (max)`);
console.log(`   page opened to download ready  ${MS(MEDIAN(Ready))} (${MS(Math.max(...Ready)).trim()})   goal: 300 ms`);
console.log(`     of which the WebAssembly's write ${MS(MEDIAN(Write))}, the file read back ${MS(MEDIAN(Read))}`);
console.log(`   page opened to picture drawn   ${MS(MEDIAN(Shown))} (${MS(Math.max(...Shown)).trim()})`);
console.log(`   the program's whole run        ${MS(MEDIAN(Program))} (${MS(Math.max(...Program)).trim()})   into /dev/shm`);

// A drag across the picture for two seconds, a move every 8 ms; every
// picture's draw time observed as it is made, and every frame's start.
const Page = await NEWPAGE(Chromium.Browser, Requests);
await OPEN(Page, process.env.SPHEREGEN_PAGE, kQuery);
await Page.evaluate(() => {
  window.BenchDraws = [];
  window.BenchFrames = [];
  new PerformanceObserver((List) => {
    for (const Entry of List.getEntries()) if (Entry.name === 'spheregen-draw') window.BenchDraws.push(Entry.duration);
  }).observe({ entryTypes: ['measure'] });
  const Frame = (Time) => {
    window.BenchFrames.push(Time);
    requestAnimationFrame(Frame);
  };
  requestAnimationFrame(Frame);
});
const Box = await (await Page.$('#picture')).boundingBox();
await Page.mouse.move(Box.x + 60, Box.y + 180);
await Page.mouse.down();
const Begin = Date.now();
for (let k = 0; Date.now() - Begin < 2000; k++) {
  await Page.mouse.move(Box.x + 60 + (k % 240), Box.y + 180 + ((k / 3) % 40));
  await new Promise((Resolve) => setTimeout(Resolve, 8));
}
await Page.mouse.up();
const { Draws, Frames } = await Page.evaluate(() => ({ Draws: window.BenchDraws, Frames: window.BenchFrames }));
const Gaps = Frames.slice(1).map((Time, k) => Time - Frames[k]);
console.log(`\n2. The same mesh turned by a drag for 2 s: ${Draws.length} pictures drawn in ${Frames.length} frames`);
console.log(`   draw       median ${MS(MEDIAN(Draws))}, 95% ${MS(PERCENTILE(Draws, 0.95))}, max ${MS(Math.max(...Draws))}`);
console.log(`   frame gap  median ${MS(MEDIAN(Gaps))}, 95% ${MS(PERCENTILE(Gaps, 0.95))}, max ${MS(Math.max(...Gaps))}   goal: 33.4 ms, two frames at 60 Hz`);
await Page.close();
await Chromium.CLOSE();
const Elsewhere = Requests.filter((Url) => !/^(file|blob):/.test(Url));
if (Elsewhere.length) throw new Error('requests beyond the page: ' + Elsewhere.join(' '));
