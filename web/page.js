// The page's glue: the form and the address kept in step, each value checked
// and the files written by the program's own code (compiled to WebAssembly,
// mesh/webmain.cpp), the downloads offered, and the file's own vertices and
// faces drawn. Nothing typed or read from the address is ever markup: it
// reaches the page as a field's value or as text alone.
'use strict';

// The WebAssembly, in base64, put here when the page is built.
const kWasm = '@PAGE_WASM@';

// The form's fields by the long options' names, with what an address that
// leaves one out gets.
const kFields = [
  { Name: 'radius', Short: '-r', Fallback: '100' },
  { Name: 'bands', Short: '-b', Fallback: '12' },
  { Name: 'output', Short: '-o', Fallback: 'sphere.c' },
  { Name: 'description', Short: '-d', Fallback: 'A sphere' },
  { Name: 'prefix', Short: '-p', Fallback: '', Optional: true },
  { Name: 'const', Short: '--const', Flag: true },
  { Name: 'lf', Short: '--lf', Flag: true },
  { Name: 'header', Short: '-H', Fallback: '', Optional: true },
];

// The view before any turn, as examples/render has it: the sphere turned
// a little about its axis, its top tipped towards the viewer.
const kTurn = -20 * Math.PI / 180;
const kTilt = 25 * Math.PI / 180;
const kKeyStep = 5 * Math.PI / 180;
const kDragStep = 0.01;
const kPicture = 360;
const kMargin = 10;
// Shades of the flat shading, and faces filled or outlined by one call.
const kShades = 64;
const kChunk = 32;

const FIELD = (Id) => document.getElementById(Id);
let gWasm = null;
let gMesh = null;
let gYaw = 0;
let gPitch = 0;
let gDrawPending = false;
const gLinks = { mesh: null, header: null };

// What the form holds, field by field; an optional one left empty is not
// given at all.
function FORMVALUES() {
  const Values = {};
  for (const F of kFields) Values[F.Name] = F.Flag ? FIELD(F.Name).checked : FIELD(F.Name).value;
  return Values;
}

function GIVEN(F, Values) {
  return F.Flag ? Values[F.Name] : !(F.Optional && Values[F.Name] === '');
}

// The form from the address, as the long options would take it: the last
// of a repeated one holds, and a flag is set by its name alone.
function FILLFORM() {
  const Query = new URLSearchParams(location.search);
  for (const F of kFields) {
    if (F.Flag) {
      FIELD(F.Name).checked = Query.has(F.Name);
    } else {
      const All = Query.getAll(F.Name);
      FIELD(F.Name).value = All.length ? All[All.length - 1] : F.Fallback;
    }
  }
}

// The address from the form, so that the page as it stands is a link.
function QUERYOF(Values) {
  const Parts = [];
  for (const F of kFields) {
    if (!GIVEN(F, Values)) continue;
    Parts.push(F.Flag ? F.Name : F.Name + '=' + encodeURIComponent(Values[F.Name]));
  }
  return '?' + Parts.join('&');
}

function ARGUMENTSOF(Values, Only) {
  const Args = [];
  for (const F of kFields) {
    if (Only && !Only.includes(F.Name)) continue;
    if (GIVEN(F, Values)) Args.push(F.Flag ? '--' + F.Name : '--' + F.Name + '=' + Values[F.Name]);
  }
  return Args;
}

function SHELLWORD(Text) {
  return /^[A-Za-z0-9_.,+\/=:@%-]+$/.test(Text) ? Text : "'" + Text.replace(/'/g, "'\\''") + "'";
}

function COMMANDOF(Values) {
  const Words = ['spheregen'];
  for (const F of kFields) {
    if (!GIVEN(F, Values)) continue;
    Words.push(F.Short);
    if (!F.Flag) Words.push(SHELLWORD(Values[F.Name]));
  }
  return Words.join(' ');
}

// The arguments into the WebAssembly's room, as mesh/webmain.cpp reads
// them: a 4-byte length, then the UTF-8 bytes, each.
function PUTARGUMENTS(Args) {
  const Encoded = Args.map((A) => new TextEncoder().encode(A));
  const Size = Encoded.reduce((Sum, E) => Sum + 4 + E.length, 0);
  const Room = gWasm.WEBARGROOM(Size);
  if (Room === 0) throw new Error('out of memory');
  const View = new DataView(gWasm.memory.buffer);
  let At = Room;
  for (const E of Encoded) {
    View.setUint32(At, E.length, true);
    new Uint8Array(gWasm.memory.buffer, At + 4, E.length).set(E);
    At += 4 + E.length;
  }
  return Args.length;
}

function REFUSAL(Args) {
  const At = gWasm.WEBREFUSAL(PUTARGUMENTS(Args));
  if (At === 0) return '';
  const Bytes = new Uint8Array(gWasm.memory.buffer);
  let End = At;
  while (Bytes[End] !== 0) End++;
  return new TextDecoder().decode(Bytes.subarray(At, End));
}

function WRITTEN(Header) {
  return new Uint8Array(gWasm.memory.buffer, gWasm.PLATFORMMEMORYBYTES(Header), gWasm.PLATFORMMEMORYLENGTH(Header));
}

function OFFER(Which, Name, Bytes) {
  const Link = FIELD(Which + '-link');
  if (gLinks[Which]) URL.revokeObjectURL(gLinks[Which]);
  gLinks[Which] = null;
  if (!Bytes) {
    Link.removeAttribute('href');
    Link.hidden = true;
    return;
  }
  // Not text, so that no browser puts an ending of its own on the name.
  gLinks[Which] = URL.createObjectURL(new Blob([Bytes], { type: 'application/octet-stream' }));
  Link.href = gLinks[Which];
  Link.download = Name;
  Link.textContent = 'Download ' + Name + ' (' + Bytes.length + ' bytes)';
  Link.hidden = false;
}

// The file's own vertices and faces, read back from its text as a compiler
// reads them: the vertex lines "{X, Y, Z}," after the vertex array's opener
// (the first line that starts "Point3 " or "const Point3 "), then every face
// line, "... = {A,B,C};", up to the face name list's opener.
function READMESH(B) {
  const N = B.length;
  const Verts = [];
  const FaceAt = [0];
  const Corners = [];
  let At = 0;
  const StartsWith = (Text) => {
    for (let i = 0; i < Text.length; i++) if (B[At + i] !== Text.charCodeAt(i)) return false;
    return true;
  };
  const NextLine = () => {
    while (At < N && B[At] !== 10) At++;
    At++;
  };
  const ReadNumber = () => {
    let Sign = 1;
    if (B[At] === 45) {
      Sign = -1;
      At++;
    }
    let Value = 0;
    while (B[At] >= 48 && B[At] <= 57) Value = Value * 10 + B[At++] - 48;
    return Sign * Value;
  };
  while (At < N && !StartsWith('Point3 ') && !StartsWith('const Point3 ')) NextLine();
  NextLine();
  while (At < N && B[At] === 123) {
    At++;
    Verts.push(ReadNumber());
    At += 2;
    Verts.push(ReadNumber());
    At += 2;
    Verts.push(ReadNumber());
    NextLine();
  }
  for (; At < N; NextLine()) {
    if (B[At] !== 115) continue;
    while (At < N && B[At] !== 123 && B[At] !== 10) At++;
    // An opener ends its line at its brace: the lists have begun.
    if (B[At] !== 123 || B[At + 1] === 13 || B[At + 1] === 10) break;
    At++;
    for (;;) {
      Corners.push(ReadNumber());
      if (B[At] !== 44) break;
      At++;
    }
    FaceAt.push(Corners.length);
  }
  const Fixed = Int32Array.from(Verts);
  // The extent, the same at every turn: the picture's scale.
  let Extent = 0;
  for (let i = 0; i < Fixed.length; i += 3) {
    Extent = Math.max(Extent, Math.hypot(Fixed[i] / 65536, Fixed[i + 1] / 65536, Fixed[i + 2] / 65536));
  }
  return { Fixed, FaceAt: Int32Array.from(FaceAt), Corners: Int32Array.from(Corners), Extent };
}

// The picture, as a program of fixed-point 3D code draws the file: the 16.16
// vertices back in model units, turned into the view (orthographic, the
// viewer on the +Z side looking down -Z), each face culled by its winding
// (they run clockwise seen from outside, so the sum of Vk x Vk+1 points
// into the sphere), flat-shaded by how squarely it faces the viewer, and
// outlined. A sphere is convex: the faces seen never cover one another.
function DRAW() {
  const Start = performance.now();
  gDrawPending = false;
  const Canvas = FIELD('picture');
  const Ratio = window.devicePixelRatio || 1;
  if (Canvas.width !== kPicture * Ratio) {
    Canvas.width = Canvas.height = kPicture * Ratio;
  }
  const C = Canvas.getContext('2d');
  C.setTransform(Ratio, 0, 0, Ratio, 0, 0);
  C.fillStyle = '#ffffff';
  C.fillRect(0, 0, kPicture, kPicture);
  if (!gMesh) return;
  const { Fixed, FaceAt, Corners, Extent } = gMesh;
  const Cy = Math.cos(kTurn + gYaw), Sy = Math.sin(kTurn + gYaw);
  const Cx = Math.cos(kTilt + gPitch), Sx = Math.sin(kTilt + gPitch);
  const Scale = Extent > 0 ? (kPicture / 2 - kMargin) / Extent : 1;
  const Half = kPicture / 2;
  // The tilt about X after the turn about Y, then onto the picture: X and Y
  // as they are drawn, Z towards the viewer.
  const P = new Float64Array(Fixed.length);
  for (let i = 0; i < Fixed.length; i += 3) {
    const X = Fixed[i] / 65536, Y = Fixed[i + 1] / 65536, Z = Fixed[i + 2] / 65536;
    const Xt = Cy * X + Sy * Z, Zt = -Sy * X + Cy * Z;
    P[i] = Half + Scale * Xt;
    P[i + 1] = Half - Scale * (Cx * Y - Sx * Zt);
    P[i + 2] = Scale * (Sx * Y + Cx * Zt);
  }
  const Faces = FaceAt.length - 1;
  const Shade = new Int16Array(Faces);
  const InShade = new Int32Array(kShades + 1);
  for (let f = 0; f < Faces; f++) {
    let Nx = 0, Ny = 0, Nz = 0;
    const First = FaceAt[f], Size = FaceAt[f + 1] - First;
    for (let k = 0; k < Size; k++) {
      const A = 3 * Corners[First + k], B = 3 * Corners[First + (k + 1) % Size];
      // In picture space Y runs down: the signs are those of the view's.
      const Ay = -P[A + 1], By = -P[B + 1];
      Nx += Ay * P[B + 2] - P[A + 2] * By;
      Ny += P[A + 2] * P[B] - P[A] * P[B + 2];
      Nz += P[A] * By - Ay * P[B];
    }
    const Length = Math.hypot(Nx, Ny, Nz);
    Shade[f] = Length === 0 || Nz >= 0 ? -1 : Math.min(kShades - 1, Math.floor((-Nz / Length) * kShades));
    if (Shade[f] >= 0) InShade[Shade[f] + 1]++;
  }
  // The faces seen, in file order within each shade.
  for (let s = 0; s < kShades; s++) InShade[s + 1] += InShade[s];
  const Order = new Int32Array(InShade[kShades]);
  const Next = InShade.slice(0, kShades);
  for (let f = 0; f < Faces; f++) if (Shade[f] >= 0) Order[Next[Shade[f]]++] = f;
  const Trace = (f) => {
    const First = FaceAt[f], End = FaceAt[f + 1];
    C.moveTo(P[3 * Corners[First]], P[3 * Corners[First] + 1]);
    for (let k = First + 1; k < End; k++) C.lineTo(P[3 * Corners[k]], P[3 * Corners[k] + 1]);
    C.closePath();
  };
  // Many faces a call, but not all: the rasteriser's time grows faster than
  // the faces of one path.
  const Paint = (From, To, Stroke) => {
    for (let i = From; i < To; i += kChunk) {
      C.beginPath();
      for (let k = i; k < Math.min(To, i + kChunk); k++) Trace(Order[k]);
      if (Stroke) C.stroke();
      else C.fill();
    }
  };
  for (let s = 0; s < kShades; s++) {
    // A face lit straight on keeps the full colour; one seen edge-on a fifth.
    const Light = 0.2 + 0.8 * ((s + 0.5) / kShades);
    C.fillStyle = `rgb(${Math.round(90 * Light)}, ${Math.round(160 * Light)}, ${Math.round(230 * Light)})`;
    Paint(InShade[s], InShade[s + 1], false);
  }
  C.strokeStyle = '#102030';
  C.lineWidth = 0.6;
  C.lineJoin = 'round';
  Paint(0, Order.length, true);
  TIMED('spheregen-draw', Start);
}

// The latest time of each step, for the benchmark (bench/web.sh), which
// watches them come.
function TIMED(Name, Start) {
  performance.clearMeasures(Name);
  performance.measure(Name, { start: Start });
}

function REDRAW() {
  if (gDrawPending) return;
  gDrawPending = true;
  requestAnimationFrame(DRAW);
}

// Every change of the form: each field checked alone, so that each shows
// its own reason; with none, the files written, offered and drawn.
function UPDATE() {
  const Values = FORMVALUES();
  // A browser that keeps a page from disk from changing its own address
  // loses the link, and nothing else.
  try {
    history.replaceState(null, '', QUERYOF(Values));
  } catch {}
  FIELD('command').textContent = COMMANDOF(Values);
  let Wrong = false;
  for (const F of kFields) {
    if (F.Flag) continue;
    let Why = REFUSAL(ARGUMENTSOF(Values, [F.Name]));
    // Only together can the header take the file's name.
    if (!Why && F.Name === 'header' && !Wrong) Why = REFUSAL(ARGUMENTSOF(Values, ['output', 'header']));
    FIELD(F.Name + '-why').textContent = Why;
    FIELD(F.Name).setAttribute('aria-invalid', Why ? 'true' : 'false');
    Wrong = Wrong || Why !== '';
  }
  const Start = performance.now();
  if (Wrong || gWasm.WEBWRITE(PUTARGUMENTS(ARGUMENTSOF(Values))) !== 0) {
    OFFER('mesh', '', null);
    OFFER('header', '', null);
    FIELD('status').textContent = 'No file while a value is wrong.';
    FIELD('counts').textContent = '';
    FIELD('picture').classList.add('stale');
    return;
  }
  TIMED('spheregen-write', Start);
  const Bytes = WRITTEN(false);
  OFFER('mesh', Values.output, Bytes);
  OFFER('header', Values.header, Values.header ? WRITTEN(true) : null);
  // The files can be had from here on.
  performance.clearMarks('spheregen-ready');
  performance.mark('spheregen-ready');
  const ReadStart = performance.now();
  gMesh = READMESH(Bytes);
  TIMED('spheregen-read', ReadStart);
  const Counts = gMesh.Fixed.length / 3 + ' vertices, ' + (gMesh.FaceAt.length - 1) + ' faces';
  FIELD('counts').textContent = Counts + '; ' + Values.output + ': ' + Bytes.length + ' bytes';
  FIELD('status').textContent = '';
  FIELD('picture').classList.remove('stale');
  REDRAW();
}

function TURN(DYaw, DPitch) {
  gYaw += DYaw;
  gPitch += DPitch;
  REDRAW();
}

function LISTEN() {
  FIELD('answers').addEventListener('input', () => {
    // Only memory running out stops a write (the WebAssembly traps).
    try {
      UPDATE();
    } catch (Failure) {
      FIELD('status').textContent = 'The page cannot write the file: ' + Failure.message;
    }
  });
  FIELD('answers').addEventListener('submit', (Submit) => Submit.preventDefault());
  const Canvas = FIELD('picture');
  let From = null;
  Canvas.addEventListener('pointerdown', (Pointer) => {
    From = { X: Pointer.clientX, Y: Pointer.clientY };
    Canvas.setPointerCapture(Pointer.pointerId);
  });
  Canvas.addEventListener('pointermove', (Pointer) => {
    if (!From) return;
    TURN((Pointer.clientX - From.X) * kDragStep, (Pointer.clientY - From.Y) * kDragStep);
    From = { X: Pointer.clientX, Y: Pointer.clientY };
  });
  const Release = () => {
    From = null;
  };
  Canvas.addEventListener('pointerup', Release);
  Canvas.addEventListener('pointercancel', Release);
  const kKeys = { ArrowLeft: [-kKeyStep, 0], ArrowRight: [kKeyStep, 0], ArrowUp: [0, -kKeyStep], ArrowDown: [0, kKeyStep] };
  Canvas.addEventListener('keydown', (Key) => {
    const Step = kKeys[Key.key];
    if (!Step) return;
    Key.preventDefault();
    TURN(Step[0], Step[1]);
  });
}

// The page has no system beneath it: a call the WebAssembly's C library
// makes of one (for random bytes) is answered here, any other refused.
function IMPORTSOF(Module, Memory) {
  const Imports = {};
  for (const { module, name } of WebAssembly.Module.imports(Module)) {
    Imports[module] = Imports[module] || {};
    Imports[module][name] =
      name === 'random_get'
        ? (At, Len) => {
            crypto.getRandomValues(new Uint8Array(Memory().buffer, At, Len));
            return 0;
          }
        : () => {
            throw new Error('the page has no ' + name);
          };
  }
  return Imports;
}

async function START() {
  FILLFORM();
  FIELD('command').textContent = COMMANDOF(FORMVALUES());
  const Bytes = Uint8Array.from(atob(kWasm), (Char) => Char.charCodeAt(0));
  const Module = await WebAssembly.compile(Bytes);
  const Instance = await WebAssembly.instantiate(Module, IMPORTSOF(Module, () => Instance.exports.memory));
  Instance.exports._initialize();
  gWasm = Instance.exports;
  LISTEN();
  UPDATE();
}

START().catch((Failure) => {
  FIELD('status').textContent = 'The page cannot run: ' + Failure.message;
});
