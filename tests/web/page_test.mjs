// The page in a real browser (Debian's chromium, headless), opened from disk
// as a user opens it: through its address and by typing into its form, each
// download's bytes compared with the built program's for the same options,
// each wrong value's reason with the program's, the picture drawn and
// turned, and not one request made beyond the page's own file.
//   SPHEREGEN_PAGE      the page (index.html, as make web-package ships it)
//   SPHEREGEN_PROGRAM   the built spheregen
//   SPHEREGEN_PICTURE   where to put the picture of the page for the README
// and browser.mjs's settings. Run by web_test.sh.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';

import { LAUNCH, NEWPAGE, OPEN, kPage } from './browser.mjs';

const kFile = process.env.SPHEREGEN_PAGE;
const kProgram = process.env.SPHEREGEN_PROGRAM;
const gRequests = [];
let gChromium;
let gDownloads;
let gSession;
// How each download ended, by its id, and who waits for one still going:
// a small file may end before its click is done.
const gEnded = new Map();
const gWaiting = new Map();

before(async () => {
  gChromium = await LAUNCH();
  gDownloads = fs.mkdtempSync(path.join(os.tmpdir(), 'spheregen-downloads-'));
  // Every download saved under its own id, its name as the browser gave it
  // told beside it.
  gSession = await gChromium.Browser.target().createCDPSession();
  await gSession.send('Browser.setDownloadBehavior', { behavior: 'allowAndName', downloadPath: gDownloads, eventsEnabled: true });
  gSession.on('Browser.downloadProgress', (Progress) => {
    if (Progress.state === 'inProgress') return;
    gEnded.set(Progress.guid, Progress.state);
    gWaiting.get(Progress.guid)?.(Progress.state);
  });
});

after(async () => {
  await gChromium?.CLOSE();
  fs.rmSync(gDownloads, { recursive: true, force: true });
  // Whatever a test did, the page asked for nothing but itself and the files
  // it holds in memory.
  if (process.env.SPHEREGEN_SHOW_REQUESTS) console.log(gRequests);
  const Elsewhere = gRequests.filter((Url) => !Url.startsWith(kPage(kFile)) && !Url.startsWith('blob:null/'));
  assert.deepEqual(Elsewhere, [], 'requests beyond the page');
});

// The built program's files in a folder of their own for Args; its status
// and standard error too.
function PROGRAM(Args, Names) {
  const Folder = fs.mkdtempSync(path.join(os.tmpdir(), 'spheregen-program-'));
  const Run = spawnSync(kProgram, Args, { cwd: Folder, stdio: ['ignore', 'pipe', 'pipe'], maxBuffer: 1 << 26 });
  const Files = Object.fromEntries(Names.filter((Name) => fs.existsSync(path.join(Folder, Name)))
    .map((Name) => [Name, fs.readFileSync(path.join(Folder, Name))]));
  fs.rmSync(Folder, { recursive: true, force: true });
  return { Status: Run.status, Err: Run.stderr.toString(), Files };
}

// A user's click on the link; the file as the browser saved it.
async function DOWNLOAD(Page, Selector) {
  const Began = new Promise((Resolve) => gSession.once('Browser.downloadWillBegin', Resolve));
  await Page.click(Selector);
  const { guid, suggestedFilename } = await Began;
  const State = gEnded.get(guid) ?? (await new Promise((Resolve) => gWaiting.set(guid, Resolve)));
  assert.equal(State, 'completed', suggestedFilename);
  return { Name: suggestedFilename, Bytes: fs.readFileSync(path.join(gDownloads, guid)) };
}

// The program's arguments for a case: the options as a user gives them.
function ARGSOF(Case) {
  const Args = ['-r', Case.radius, '-b', Case.bands, '-o', Case.output, '-d', Case.description];
  if (Case.prefix) Args.push('-p', Case.prefix);
  if (Case.const) Args.push('--const');
  if (Case.lf) Args.push('--lf');
  if (Case.header) Args.push('-H', Case.header);
  return Args;
}

function QUERYOF(Case) {
  return '?' + Object.entries(Case).filter(([Key]) => Key !== 'why')
    .map(([Key, Value]) => (Value === true ? Key : Key + '=' + encodeURIComponent(Value))).join('&');
}

// Both downloads against the program's files, and the counts beside the
// picture against the file's own lines.
async function EXPECTPROGRAMSFILES(Page, Case) {
  const Names = [Case.output, ...(Case.header ? [Case.header] : [])];
  const Program = PROGRAM(ARGSOF(Case), Names);
  assert.equal(Program.Status, 0, Program.Err);
  const Mesh = await DOWNLOAD(Page, '#mesh-link');
  assert.equal(Mesh.Name, Case.output);
  assert.ok(Mesh.Bytes.equals(Program.Files[Case.output]), `${Case.why}: ${Case.output} differs from the program's`);
  if (Case.header) {
    const Header = await DOWNLOAD(Page, '#header-link');
    assert.equal(Header.Name, Case.header);
    assert.ok(Header.Bytes.equals(Program.Files[Case.header]), `${Case.why}: ${Case.header} differs from the program's`);
  } else {
    assert.equal(await Page.$eval('#header-link', (Link) => Link.hidden && !Link.hasAttribute('href')), true);
  }
  const Text = Mesh.Bytes.toString('latin1');
  const Verts = Text.match(/^\{-?\d+, -?\d+, -?\d+\},\r?$/gm).length;
  const Faces = Text.match(/Face\d+\[\] = \{/g).length;
  assert.equal(await Page.$eval('#counts', (P) => P.textContent),
    `${Verts} vertices, ${Faces} faces; ${Case.output}: ${Mesh.Bytes.length} bytes`);
}

const kAddressCases = [
  { why: 'the README\'s ball', radius: '100', bands: '12', output: 'ball.c', description: 'A ball' },
  { why: 'every option at once', radius: '30', bands: '6', output: 'bead.c', description: 'A bead', prefix: 'bead_',
    const: true, lf: true, header: 'bead.h' },
  { why: 'the least radius and bands: a coordinate of +32768.0 wraps', radius: '-32768', bands: '2',
    output: 'least.c', description: '' },
  { why: 'the most bands, at the speed\'s size', radius: '30000', bands: '127', output: 'big.c', description: 'big' },
  { why: 'markup and a comment\'s end are text: in the field, in the page and in the file',
    radius: '1', bands: '3', output: 'mark.c', description: '<img src=x onerror="document.title=1">*/ x', header: 'Mark.h' },
  { why: 'UTF-8 in the description and the names, a space in a name, a sign on the radius',
    radius: '+7', bands: '5', output: 'Kugel ä.c', description: 'Kugel ä 日本 €', header: 'kugel €.h', lf: true },
];

test('every download is the program\'s file for the options in the address', { timeout: 120000 }, async () => {
  for (const Case of kAddressCases) {
    const Page = await NEWPAGE(gChromium.Browser, gRequests);
    await OPEN(Page, kFile, QUERYOF(Case));
    assert.equal(await Page.$eval('#description', (Input) => Input.value), Case.description, Case.why);
    await EXPECTPROGRAMSFILES(Page, Case);
    // Nothing the address held became an element or ran.
    assert.equal(await Page.$$eval('img, b', (Found) => Found.length), 0, Case.why);
    assert.match(await Page.title(), /^spheregen /);
    // The command shown, run by a shell, writes the same file.
    const Command = await Page.$eval('#command', (Code) => Code.textContent);
    const Folder = fs.mkdtempSync(path.join(os.tmpdir(), 'spheregen-command-'));
    const Shell = spawnSync('sh', ['-c', 'cd "$1" && ' + Command.replace(/^spheregen/, '"$0"'), kProgram, Folder]);
    assert.equal(Shell.status, 0, Command + '\n' + Shell.stderr);
    assert.ok(fs.readFileSync(path.join(Folder, Case.output)).equals(PROGRAM(ARGSOF(Case), [Case.output]).Files[Case.output]),
      Command);
    fs.rmSync(Folder, { recursive: true, force: true });
    await Page.close();
  }
});

// Every step angle's sine and cosine come from the C library the
// WebAssembly carries, not the program's: every band count the page takes,
// each file as its link offers it (read in the page, whose policy would
// keep even its own script from fetching it) against the program's.
test('every band count the page takes writes the program\'s bytes', { timeout: 120000 }, async () => {
  const Page = await NEWPAGE(gChromium.Browser, gRequests);
  await Page.setBypassCSP(true);
  await OPEN(Page, kFile, '?radius=30000&output=b.c&description=sweep');
  for (let Bands = 2; Bands <= 127; Bands++) {
    const Offered = await Page.evaluate(async (Count) => {
      const Input = document.getElementById('bands');
      Input.value = String(Count);
      Input.dispatchEvent(new Event('input', { bubbles: true }));
      const Bytes = await (await fetch(document.getElementById('mesh-link').href)).arrayBuffer();
      return [...new Uint8Array(await crypto.subtle.digest('SHA-256', Bytes))].map((B) => B.toString(16).padStart(2, '0')).join('');
    }, Bands);
    const Program = spawnSync(kProgram, ['-r', '30000', '-b', String(Bands), '-o', '-', '-d', 'sweep'], { maxBuffer: 1 << 26 });
    assert.equal(Offered, crypto.createHash('sha256').update(Program.stdout).digest('hex'), `Bands ${Bands}`);
  }
  await Page.close();
});

// Keys as a user types them: Tab from field to field, Ctrl+A over what is
// there, the new value, Space on a checkbox.
const kTypedCases = [
  { why: 'the answers alone', radius: '250', bands: '7', output: 'typed.c', description: 'Typed, "quoted"',
    prefix: '', header: '', const: false, lf: false },
  { why: 'every option, a header', radius: '-12', bands: '4', output: 'm.c', description: 'x',
    prefix: 'm_', header: 'm.h', const: true, lf: true },
];
const kFormOrder = ['radius', 'bands', 'output', 'description', 'prefix', 'header', 'const', 'lf'];
// The address's order, the options' as the help lists them.
const kQueryOrder = ['radius', 'bands', 'output', 'description', 'prefix', 'const', 'lf', 'header'];

test('the form typed at the keyboard gives the program\'s file, and its address gives the same form', { timeout: 120000 }, async () => {
  for (const Case of kTypedCases) {
    const Page = await NEWPAGE(gChromium.Browser, gRequests);
    await OPEN(Page, kFile, '');
    for (const Name of kFormOrder) {
      await Page.keyboard.press('Tab');
      assert.equal(await Page.evaluate(() => document.activeElement.id), Name, 'Tab reaches each field in turn');
      if (Name === 'const' || Name === 'lf') {
        if (Case[Name]) await Page.keyboard.press('Space');
        continue;
      }
      await Page.keyboard.down('Control');
      await Page.keyboard.press('KeyA');
      await Page.keyboard.up('Control');
      await Page.keyboard.press('Backspace');
      await Page.keyboard.type(Case[Name]);
    }
    const Given = Object.fromEntries(Object.entries(Case).filter(([Key, Value]) => Key !== 'why' && Value !== '' && Value !== false));
    await EXPECTPROGRAMSFILES(Page, Given);
    // The address follows the form, and opened again it fills the form so.
    const Address = await Page.evaluate(() => location.search);
    assert.equal(Address, QUERYOF(Object.fromEntries(kQueryOrder.filter((K) => K in Given).map((K) => [K, Given[K]]))));
    const Again = await NEWPAGE(gChromium.Browser, gRequests);
    await OPEN(Again, kFile, Address);
    for (const Name of kFormOrder) {
      const Value = await Again.$eval('#' + Name, (Input) => (Input.type === 'checkbox' ? Input.checked : Input.value));
      assert.equal(Value, Case[Name], `${Case.why}: ${Name} from the address`);
    }
    await EXPECTPROGRAMSFILES(Again, Given);
    await Again.close();
    await Page.close();
  }
});

test('every field has a label of its own', { timeout: 120000 }, async () => {
  const Page = await NEWPAGE(gChromium.Browser, gRequests);
  await OPEN(Page, kFile, '');
  const Labels = await Page.$$eval('input', (Inputs) => Inputs.map((Input) => [Input.id, [...Input.labels].map((L) => L.textContent.trim())]));
  assert.equal(Labels.length, kFormOrder.length);
  for (const [Id, Texts] of Labels) assert.equal(Texts.length === 1 && Texts[0] !== '', true, Id);
  await Page.close();
});

// Each wrong value, in its field: the reason shown beside it (the program's
// own, where the program has the rule, which ends its line on standard
// error), and no download until it is put right.
const k127Bytes = 'é'.repeat(64);
const kWrongCases = [
  { why: 'too many bands', field: 'bands', value: '200', program: ['-b', '200'] },
  { why: 'too few bands', field: 'bands', value: '1', program: ['-b', '1'] },
  { why: 'a radius past 16 bits', field: 'radius', value: '40000', program: ['-r', '40000'] },
  { why: 'a radius that is no integer', field: 'radius', value: '10x', program: ['-r', '10x'] },
  { why: 'no radius', field: 'radius', value: '', program: ['-r', ''] },
  { why: 'a description past the cap, in bytes', field: 'description', value: k127Bytes, program: ['-d', k127Bytes] },
  { why: 'a prefix that is no identifier', field: 'prefix', value: '1x', program: ['-p', '1x'] },
  { why: 'a header on standard output', field: 'header', value: '-', program: ['-H', '-'] },
  { why: 'a header by the file\'s name', field: 'header', value: 'sphere.c', program: ['-o', 'sphere.c', '-H', 'sphere.c'] },
  { why: 'a header by the file\'s name in other case', field: 'header', value: 'Sphere.C',
    reason: 'it is the file the mesh is written to' },
  { why: 'no name', field: 'output', value: '', reason: 'the name is empty' },
  { why: 'a folder in the name', field: 'output', value: 'out/ball.c',
    reason: 'a download takes a file\'s name alone, with no folder: no \'/\' or \'\\\'' },
  { why: 'a hidden name', field: 'output', value: '.ball.c', reason: 'starts with \'.\' or \' \', which no download\'s name keeps' },
  { why: 'a name no Windows folder takes', field: 'output', value: 'a:b.c',
    reason: 'holds one of < > : " | ? *, which no download\'s name keeps' },
  { why: 'markup in a name is text', field: 'header', value: '<b>x</b>.h',
    reason: 'holds one of < > : " | ? *, which no download\'s name keeps' },
  { why: 'standard output', field: 'output', value: '-',
    reason: '\'-\' is standard output to the program: a download needs a file\'s name' },
  { why: 'a name longer than a folder holds', field: 'output', value: 'n'.repeat(254) + '.c',
    reason: 'longer than 255 bytes, the most a folder\'s name holds' },
  // No key types a NUL; an address can hold one, and no argument can.
  { why: 'a NUL in the address', field: 'description', value: 'a\0b', addressOnly: true,
    reason: 'holds a NUL byte, which no argument can' },
];

// Clears a field as a user does and types Text into it.
async function RETYPE(Page, Name, Text) {
  await Page.click('#' + Name, { clickCount: 3 });
  await Page.keyboard.press('Backspace');
  await Page.keyboard.type(Text);
}

test('a wrong value gives its reason beside its field, the program\'s where it has one, and no download', { timeout: 120000 }, async () => {
  const Page = await NEWPAGE(gChromium.Browser, gRequests);
  for (const Case of kWrongCases) {
    const Expect = async (How) => {
      const What = `${Case.why}, ${How}`;
      const Why = await Page.$eval(`#${Case.field}-why`, (Span) => Span.textContent);
      if (Case.program) {
        const Program = PROGRAM(['-r', '1', '-b', '2', '-o', 'sphere.c', '-d', 'd', ...Case.program], []);
        assert.notEqual(Program.Status, 0, What);
        assert.ok(Why !== '' && Program.Err.split('\n')[0].endsWith(': ' + Why), `${What}: '${Why}' against ${Program.Err}`);
      } else {
        assert.equal(Why, Case.reason, What);
      }
      assert.equal(await Page.$eval('#' + Case.field, (Input) => Input.getAttribute('aria-invalid')), 'true', What);
      assert.equal(await Page.$$eval('a[href]', (Links) => Links.length), 0, `${What}: a download is offered`);
      assert.equal(await Page.$$eval('img, b', (Found) => Found.length), 0, What);
    };
    // Typed over a right value, whose file was offered.
    if (!Case.addressOnly) {
      await OPEN(Page, kFile, '');
      assert.equal(await Page.$$eval('#mesh-link[href]', (Links) => Links.length), 1, Case.why);
      await RETYPE(Page, Case.field, Case.value);
      await Expect('typed');
    }
    // From the address.
    await OPEN(Page, kFile, '?' + Case.field + '=' + encodeURIComponent(Case.value));
    await Expect('in the address');
    // Put right, the file is offered again.
    await RETYPE(Page, Case.field, { output: 'ok.c', header: 'ok.h', prefix: 'ok_' }[Case.field] ?? '9');
    assert.equal(await Page.$eval(`#${Case.field}-why`, (Span) => Span.textContent), '', Case.why);
    assert.equal(await Page.$$eval('#mesh-link[href]', (Links) => Links.length), 1, Case.why);
  }
  await Page.close();
});

// A digest of the picture's pixels, once it is drawn, and how many are not
// the background's.
async function PICTURE(Page) {
  await Page.evaluate(() => new Promise((Resolve) => requestAnimationFrame(() => requestAnimationFrame(Resolve))));
  return Page.$eval('#picture', (Canvas) => {
    const Pixels = Canvas.getContext('2d').getImageData(0, 0, Canvas.width, Canvas.height).data;
    let Digest = 0;
    let Drawn = 0;
    for (let i = 0; i < Pixels.length; i += 4) {
      Digest = (Digest * 31 + Pixels[i] * 7 + Pixels[i + 1] * 3 + Pixels[i + 2]) >>> 0;
      if (Pixels[i] !== 255 || Pixels[i + 1] !== 255 || Pixels[i + 2] !== 255) Drawn++;
    }
    return { Digest, Drawn, Size: Pixels.length / 4 };
  });
}

test('the picture is drawn, and changes with the bands, a drag and the arrow keys', { timeout: 120000 }, async () => {
  const Page = await NEWPAGE(gChromium.Browser, gRequests);
  await OPEN(Page, kFile, '?radius=100&bands=12&output=ball.c&description=A%20ball&prefix=ball_&header=ball.h');
  const First = await PICTURE(Page);
  // A disc: about pi / 4 of the square, less the margin.
  assert.ok(First.Drawn > First.Size * 0.5 && First.Drawn < First.Size * 0.8, JSON.stringify(First));
  if (process.env.SPHEREGEN_PICTURE) await Page.screenshot({ path: process.env.SPHEREGEN_PICTURE });
  const Seen = [First.Digest];
  const Changed = async (What) => {
    const Now = await PICTURE(Page);
    assert.ok(!Seen.includes(Now.Digest), What);
    assert.ok(Now.Drawn > Now.Size * 0.5, What);
    Seen.push(Now.Digest);
  };
  await Page.click('#bands', { clickCount: 3 });
  await Page.keyboard.type('5');
  await Changed('five bands');
  const Box = await (await Page.$('#picture')).boundingBox();
  await Page.mouse.move(Box.x + 100, Box.y + 180);
  await Page.mouse.down();
  await Page.mouse.move(Box.x + 160, Box.y + 150, { steps: 5 });
  await Page.mouse.up();
  await Changed('a drag');
  await Page.focus('#picture');
  await Page.keyboard.press('ArrowLeft');
  await Changed('the left arrow');
  await Page.keyboard.press('ArrowDown');
  await Changed('the down arrow');
  await Page.close();
});
