// Debian's chromium, headless, driven by the pinned puppeteer-core
// (puppeteer.sh), as the page's test and its benchmark start it:
//   SPHEREGEN_PUPPETEER  the node_modules folder that holds puppeteer-core
//   SPHEREGEN_CHROMIUM   the browser (found on PATH by the scripts that run
//                        these)
// A new empty profile each time; the sandbox off only for root, where
// chromium will not start with it. Nothing in the background reaches for
// the network (the machine may have none).
import fs from 'node:fs';
import { createRequire } from 'node:module';
import os from 'node:os';
import path from 'node:path';

export const kPage = (File, Query = '') => 'file://' + File + Query;

export async function LAUNCH() {
  const require = createRequire(path.join(process.env.SPHEREGEN_PUPPETEER, 'puppeteer-core', 'package.json'));
  const puppeteer = require('puppeteer-core');
  const Profile = fs.mkdtempSync(path.join(os.tmpdir(), 'spheregen-chromium-'));
  const Args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--user-data-dir=' + Profile];
  if (process.getuid?.() === 0) Args.push('--no-sandbox');
  const Browser = await puppeteer.launch({
    executablePath: process.env.SPHEREGEN_CHROMIUM, ignoreDefaultArgs: true, args: Args, pipe: true,
  });
  return {
    Browser,
    async CLOSE() {
      await Browser.close();
      fs.rmSync(Profile, { recursive: true, force: true });
    },
  };
}

// A new tab whose every request is recorded, and stopped unless it is for a
// file on this machine or for the page's own bytes in memory (a blob: URL,
// its downloads).
export async function NEWPAGE(Browser, Requests) {
  const Page = await Browser.newPage();
  await Page.setViewport({ width: 1000, height: 620 });
  await Page.setRequestInterception(true);
  Page.on('request', (Request) => {
    Requests.push(Request.url());
    if (/^(file|blob):/.test(Request.url())) Request.continue();
    else Request.abort();
  });
  return Page;
}

// Opens the page at Query and waits until its files are written.
export async function OPEN(Page, File, Query) {
  await Page.goto(kPage(File, Query));
  await Page.waitForFunction(() => performance.getEntriesByName('spheregen-ready').length > 0 ||
    document.getElementById('status').textContent !== '');
}
