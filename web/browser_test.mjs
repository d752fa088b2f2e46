// Drives the playground page in headless Chromium: clicks, drags, turns the wheel and types on
// several widgets of the combined scene, then checks that the canvas shows exactly the pixels
// `tarnic render --stored` paints for the same scene with the events the page forwarded, that
// the page's PNG download has that file's bytes, and that its exported scene file renders to them
// too, also after fields were edited in the panel. Once the page draws texts, `tarnic render` is
// run with `--text`; the module with text is held back until the first events are played without
// it, so that the page's switch to it is checked too. Presses must land on the canvas pixel under the
// pointer at device pixel ratios 1 and 2, scaled to fit or 1:1, scrolled or not, in a window
// smaller than the scene; the layout must keep the panel in view and the canvas in place.
// Prints the modules' sizes and timings, and saves screenshots at 1280 x 800 and 1024 x 600.
// Usage: node web/browser_test.mjs PLAYGROUND_DIR TARNIC [SCREENSHOT.png]
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import http from 'node:http';
import os from 'node:os';
import path from 'node:path';
import zlib from 'node:zlib';
import puppeteer from 'puppeteer-core';

const [playgroundDir, tarnicArgument, screenshotPath] = process.argv.slice(2);
if (!playgroundDir || !tarnicArgument) {
  console.error('usage: node web/browser_test.mjs PLAYGROUND_DIR TARNIC [SCREENSHOT.png]');
  process.exit(2);
}
const tarnic = path.resolve(tarnicArgument);
const PLAIN_FILES = ['tarnic-playground.js', 'tarnic-playground.wasm'];
const TEXT_FILES = ['tarnic-playground-text.js', 'tarnic-playground-text.wasm'];
const FONT_FILE = 'DejaVuSans.ttf';
const PAGE_FILES = ['index.html', 'playground.js', ...PLAIN_FILES, ...TEXT_FILES, FONT_FILE];
const docsScenes = path.join(path.dirname(new URL(import.meta.url).pathname), '..', 'docs',
                             'scenes');
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.ttf': 'font/ttf' };

// A static server of the playground folder on the loopback address, on a port the system picks.
function serve(dir) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://x').pathname.slice(1));
    const file = PAGE_FILES.includes(name || 'index.html') ? name || 'index.html' : null;
    if (!file) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] });
    response.end(fs.readFileSync(path.join(dir, file)));
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// The RGB bytes of a PNG the core writes: 8-bit RGB rows, each with filter byte 0.
function pngPixels(bytes) {
  let offset = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (offset < bytes.length) {
    const length = bytes.readUInt32BE(offset);
    const type = bytes.toString('latin1', offset + 4, offset + 8);
    const body = bytes.subarray(offset + 8, offset + 8 + length);
    if (type === 'IHDR') [width, height] = [body.readUInt32BE(0), body.readUInt32BE(4)];
    if (type === 'IDAT') data.push(body);
    offset += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rgb = Buffer.alloc(width * height * 3);
  for (let y = 0; y < height; ++y) {
    const row = y * (width * 3 + 1);
    if (raw[row] !== 0) throw new Error(`row ${y} has filter ${raw[row]}`);
    raw.copy(rgb, y * width * 3, row + 1, row + 1 + width * 3);
  }
  return { width, height, rgb };
}

const centre = (w) => [w.x + Math.floor(w.w / 2), w.y + Math.floor(w.h / 2)];

// What the page shows: the canvas's RGB pixels, the download's bytes, its log and timings.
function readPage(page) {
  return page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const rgba = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height).data;
    const rgb = new Uint8Array(canvas.width * canvas.height * 3);
    for (let i = 0, j = 0; i < rgba.length; i += 4, j += 3) rgb.set(rgba.subarray(i, i + 3), j);
    const toBase64 = (bytes) => {
      let text = '';
      for (let i = 0; i < bytes.length; i += 0x8000) {
        text += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      }
      return btoa(text);
    };
    const { stats } = window.playground;
    return {
      width: canvas.width,
      height: canvas.height,
      rgb: toBase64(rgb),
      png: toBase64(window.playground.pngBytes()),
      forwarded: [...stats.forwarded],
      eventTimes: [...stats.eventTimes],
      firstPaintAt: stats.firstPaintAt,
      textShownAt: stats.textShownAt,
      textEventsFrom: stats.textEventsFrom,
      text: window.playground.text,
      ratio: window.devicePixelRatio,
      cssWidth: canvas.getBoundingClientRect().width,
      panel: document.getElementById('focused').textContent,
      exported: window.playground.exportScene(),
    };
  });
}

// Renders `scene` (an object, or a scene file's text) with the native tool, with its texts where
// the page drew them, and compares the page's `shown` with it.
function compareWithNative(shown, scene, label) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnic-browser-'));
  const sceneFile = path.join(work, 'scene.json');
  const nativePng = path.join(work, 'native.png');
  fs.writeFileSync(sceneFile, typeof scene === 'string' ? scene : JSON.stringify(scene));
  execFileSync(tarnic, ['render', sceneFile, '--stored', ...(shown.text ? ['--text'] : []),
                        '-o', nativePng]);
  label += shown.text ? ' with text' : ' without text';
  const nativeBytes = fs.readFileSync(nativePng);
  fs.rmSync(work, { recursive: true });
  const native = pngPixels(nativeBytes);
  const canvasRgb = Buffer.from(shown.rgb, 'base64');
  const pagePng = Buffer.from(shown.png, 'base64');
  return [
    [`${label}: canvas size as tarnic render`,
     shown.width === native.width && shown.height === native.height,
     `${shown.width}x${shown.height} vs ${native.width}x${native.height}`],
    [`${label}: canvas pixels as tarnic render`, canvasRgb.equals(native.rgb),
     `${countDiffering(canvasRgb, native.rgb)} of ${native.width * native.height} pixels differ`],
    [`${label}: downloaded PNG has the bytes of tarnic render --stored`,
     pagePng.equals(nativeBytes), `${pagePng.length} vs ${nativeBytes.length} bytes`],
  ];
}

// What the native tool prints on standard error for the scene file `text` named `name`.
function nativeFailure(text, name) {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnic-browser-'));
  try {
    fs.writeFileSync(path.join(work, name), text);
    execFileSync(tarnic, ['render', name, '-o', 'out.png'], { cwd: work, stdio: 'pipe' });
    return '';
  } catch (error) {
    return String(error.stderr);
  } finally {
    fs.rmSync(work, { recursive: true });
  }
}

// The page's address on the test's server.
let pageUrl = '';

async function openPage(page) {
  await page.goto(pageUrl);
  await page.waitForFunction(() => window.playground && window.playground.ready);
  // Downloads are kept for the test instead of being saved.
  await page.evaluate(() => {
    window.downloads = [];
    HTMLAnchorElement.prototype.click = function keep() {
      window.downloads.push(this.download);
    };
  });
}

// A function from a canvas pixel to the middle of it in the page's CSS pixels, through the
// canvas's box as it is now.
async function pointAt(page) {
  const box = await page.evaluate(() => {
    const canvas = document.getElementById('canvas');
    const { left, top, width, height } = canvas.getBoundingClientRect();
    return { left, top, sx: width / canvas.width, sy: height / canvas.height };
  });
  return ([x, y]) => [box.left + (x + 0.5) * box.sx, box.top + (y + 0.5) * box.sy];
}

// Types `text` into the panel's input of field `name` and presses Enter.
async function editField(page, name, text) {
  const input = await page.$(`#fields input[data-field="${name}"]`);
  if (!input) throw new Error(`no input for field ${name}`);
  await input.click({ clickCount: 3 });
  await page.keyboard.type(text);
  await page.keyboard.press('Enter');
}

// Fields of the focused equaliser slider edited in the panel, with events before and after: the
// export renders to the canvas's pixels. Values the scene reader refuses are refused with its
// message, and change nothing.
const REFUSED_VALUES = [
  { field: 'gain_db', text: 'loud' },
  { field: 'clicks', text: '-1' },
  { field: 'clicks', text: '4294967296' },
  { field: 'y', text: '2.5' },
  { field: 'focused', text: 'yes' },
  { field: 'accent', text: '#12345' },
];

async function checkFieldEdits(page, at, byType) {
  const slider = byType('Mp3EqSlider');
  await page.mouse.click(...at(centre(slider)));
  await editField(page, 'gain_db', '7.5');
  await editField(page, 'accent', '#ff8800');
  await page.keyboard.press('Tab');
  await page.keyboard.press('Tab');
  await page.keyboard.down('Shift');
  await page.keyboard.press('Tab');
  await page.keyboard.up('Shift');
  await page.mouse.click(...at([slider.x + Math.floor(slider.w / 2), slider.y + 12]));
  await page.keyboard.press('ArrowUp');
  const edited = await readPage(page);
  const index = JSON.parse(edited.exported).widgets.findIndex((w) => w.type === 'Mp3EqSlider');
  const checks = [
    ['the edited fields are in the export',
     JSON.parse(edited.exported).widgets[index].accent === '#FF8800', edited.panel],
    ...compareWithNative(edited, edited.exported, 'exported scene after field edits'),
  ];
  for (const { field, text } of REFUSED_VALUES) {
    const name = `${field} = ${text}`;
    await editField(page, field, text);
    const after = await readPage(page);
    const shown = await page.evaluate(() => document.getElementById('error').textContent);
    const refused = await page.$eval(`#fields input[data-field="${field}"]`,
                                     (input) => input.classList.contains('refused'));
    const file = JSON.parse(after.exported);
    file.widgets[index][field] = jsonOf(text);
    const native = nativeFailure(JSON.stringify(file, null, 1), 'edited.json');
    checks.push(
      [`${name}: refused with the scene reader's message`,
       refused && shown.length > 0 && native.includes(shown) && shown.startsWith(`widgets[`),
       `page "${shown}", tarnic "${native}"`],
      [`${name}: changes neither the canvas nor the export`,
       after.rgb === edited.rgb && after.exported === edited.exported, ''],
    );
    await page.keyboard.press('Escape');
  }
  return checks;
}

// What the page sends for a typed value: JSON as typed, anything else as a string.
function jsonOf(text) {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

// The picker shows the hosted scene's name, and both downloads are named after it.
async function checkNames(page, name) {
  await page.click('#download');
  await page.click('#export');
  const shown = await page.evaluate(() => {
    const picker = document.getElementById('builtin');
    const downloads = window.downloads.splice(0);
    return { picked: picker.selectedOptions[0].textContent, downloads };
  });
  return [[`the picker shows "${name}" and the downloads are named after it`,
           shown.picked === name &&
           JSON.stringify(shown.downloads) === JSON.stringify([`${name}.png`, `${name}.json`]),
           JSON.stringify(shown)]];
}

// Boxes of the page's parts, in CSS pixels.
function layoutOf(page) {
  return page.evaluate(() => {
    const box = (selector) => {
      const { left, top, right, bottom } = document.querySelector(selector).getBoundingClientRect();
      return { left, top, right, bottom };
    };
    const canvas = document.getElementById('canvas');
    return {
      canvas: box('#canvas'), aside: box('aside'), header: box('header'),
      width: canvas.width, height: canvas.height, rendering: getComputedStyle(canvas).imageRendering,
      status: document.getElementById('status').textContent,
    };
  });
}

// At 1280 x 800 the combined scene is scaled down, nearest neighbour, beside a panel in view; at
// 800 pixels wide an event leaves the header's height and the canvas in place; 1:1 shows one
// canvas pixel per device pixel.
async function checkLayout(page, screenshotPath) {
  const checks = [];
  const shoot = async (size) => {
    if (screenshotPath) {
      await page.screenshot({ path: screenshotPath.replace(/\.png$/, `-${size}.png`) });
    }
  };
  await page.setViewport({ width: 1280, height: 800, deviceScaleFactor: 1 });
  await openPage(page);
  const laptop = await layoutOf(page);
  checks.push(['1280 x 800: the canvas is scaled down to fit, nearest neighbour',
               laptop.canvas.right <= 1280 && laptop.canvas.bottom <= 800 &&
               laptop.canvas.right - laptop.canvas.left < laptop.width &&
               laptop.rendering === 'pixelated', JSON.stringify(laptop)],
              ['1280 x 800: the side panel is in view beside it',
               laptop.aside.left >= laptop.canvas.right && laptop.aside.right <= 1280 &&
               laptop.aside.bottom > laptop.aside.top + 400, JSON.stringify(laptop)]);
  await page.mouse.click(...(await pointAt(page))([300, 200]));
  await shoot('1280x800');

  await page.setViewport({ width: 800, height: 600, deviceScaleFactor: 1 });
  await openPage(page);
  const before = await layoutOf(page);
  await page.mouse.click(...(await pointAt(page))([100, 100]));
  const after = await layoutOf(page);
  checks.push(['800 x 600: an event moves neither the header nor the canvas',
               after.status !== before.status &&
               JSON.stringify([after.header, after.canvas]) ===
               JSON.stringify([before.header, before.canvas]),
               `${JSON.stringify(before)} then ${JSON.stringify(after)}`]);

  for (const ratio of [1, 2]) {
    await page.setViewport({ width: 1024, height: 600, deviceScaleFactor: ratio });
    await openPage(page);
    await page.click('#one-to-one');
    const exact = await layoutOf(page);
    checks.push([`1:1 at ratio ${ratio}: one canvas pixel per device pixel`,
                 (exact.canvas.right - exact.canvas.left) * ratio === exact.width &&
                 (exact.canvas.bottom - exact.canvas.top) * ratio === exact.height,
                 JSON.stringify(exact)]);
  }
  await page.setViewport({ width: 1024, height: 600, deviceScaleFactor: 1 });
  await openPage(page);
  await shoot('1024x600');
  return checks;
}

// Presses on the combined scene just opened in a 1024 x 600 window, each case at a device pixel
// ratio, scaled to fit or 1:1, with the stage scrolled by `scroll` first. The targets are spread
// over the part of the canvas in view (fractions of it), each made an odd pixel.
const POINTER_CASES = [
  { ratio: 1, exact: true, scroll: [0, 0] },
  { ratio: 2, exact: true, scroll: [0, 0] },
  { ratio: 1, exact: false, scroll: [0, 0] },
  { ratio: 2, exact: false, scroll: [0, 0] },
  { ratio: 1, exact: true, scroll: [400, 300] },
  { ratio: 2, exact: true, scroll: [300, 250] },
];
const TARGETS = [[0.1, 0.95], [0.5, 0.5], [0.93, 0.07], [0.31, 0.77]];

async function checkPointer(page, { ratio, exact, scroll }) {
  const label = `ratio ${ratio}, ${exact ? '1:1' : 'fit'}, scrolled by ${scroll.join(', ')}`;
  await page.setViewport({ width: 1024, height: 600, deviceScaleFactor: ratio });
  await openPage(page);
  if (exact) await page.click('#one-to-one');
  const view = await page.evaluate(([dx, dy]) => {
    const stage = document.getElementById('stage');
    stage.scrollTo(dx, dy);
    const canvas = document.getElementById('canvas');
    const box = canvas.getBoundingClientRect();
    const inside = stage.getBoundingClientRect();
    const toPixel = (x, y) => [(x - box.left) * canvas.width / box.width,
                               (y - box.top) * canvas.height / box.height];
    const from = toPixel(Math.max(box.left, inside.left + stage.clientLeft),
                         Math.max(box.top, inside.top + stage.clientTop));
    const to = toPixel(Math.min(box.right, inside.left + stage.clientLeft + stage.clientWidth),
                       Math.min(box.bottom, inside.top + stage.clientTop + stage.clientHeight));
    return { from, to, scrolled: [stage.scrollLeft, stage.scrollTop], ratio: devicePixelRatio };
  }, scroll);
  const pixels = TARGETS.map(([fx, fy]) => [
    Math.floor(view.from[0] + fx * (view.to[0] - view.from[0] - 2)) | 1,
    Math.floor(view.from[1] + fy * (view.to[1] - view.from[1] - 2)) | 1]);
  const at = await pointAt(page);
  for (const pixel of pixels) {
    await page.mouse.move(...at(pixel));
    await page.mouse.down();
    await page.mouse.up();
  }
  const landed = await page.evaluate(() => {
    const stage = document.getElementById('stage');
    return { events: JSON.parse(window.playground.exportScene()).events,
             scrolled: [stage.scrollLeft, stage.scrollTop] };
  });
  const expected = pixels.flatMap((pixel) => [
    { type: 'motion', at: pixel }, { type: 'press', at: pixel, button: 1 },
    { type: 'release', at: pixel, button: 1 }]);
  return [[`${label}: each press lands on the canvas pixel under the pointer`,
           view.ratio === ratio && JSON.stringify(landed.events) === JSON.stringify(expected) &&
           JSON.stringify(landed.scrolled) === JSON.stringify(view.scrolled),
           `aimed at ${JSON.stringify(pixels)} in ${JSON.stringify(view)}, got ` +
           `${JSON.stringify(landed)}`]];
}

async function main() {
  const scene = JSON.parse(execFileSync(tarnic, ['scene', 'combined'], { encoding: 'utf8' }));
  const byType = (type) => {
    const widget = scene.widgets.find((w) => w.type === type);
    if (!widget) throw new Error(`no ${type} in the combined scene`);
    return widget;
  };

  const server = await serve(playgroundDir);
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });
  let failed = false;
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 2000, height: 1100, deviceScaleFactor: 1 });
    const errors = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    // The module with text waits until the first events have been played without it.
    let releaseText;
    const textAsked = new Promise((resolve) => { releaseText = resolve; });
    await page.setRequestInterception(true);
    page.on('request', (request) => {
      if (request.url().endsWith(`/${TEXT_FILES[0]}`)) {
        textAsked.then(() => request.continue());
      } else {
        request.continue();
      }
    });
    const started = Date.now();
    pageUrl = `http://127.0.0.1:${server.address().port}/`;
    await openPage(page);
    const loadMs = Date.now() - started;
    const at = await pointAt(page);

    // Interactions on several widgets: clicks, drags, the wheel, arrows and characters.
    const click = async (point) => {
      await page.mouse.move(...at(point));
      await page.mouse.down();
      await page.mouse.up();
    };
    const drag = async (from, to) => {
      await page.mouse.move(...at(from));
      await page.mouse.down();
      await page.mouse.move(...at(to), { steps: 6 });
      await page.mouse.up();
    };
    const slider = byType('Mp3EqSlider');
    await drag(centre(slider), [slider.x + Math.floor(slider.w / 2), slider.y + 10]);
    await page.keyboard.press('ArrowDown');
    const fader = byType('Mp3Crossfader');
    await drag([fader.x + 10, fader.y + Math.floor(fader.h / 2)], centre(fader));

    const beforeText = await readPage(page);
    releaseText();
    await page.waitForFunction(() => window.playground.text, { timeout: 20000 });
    const withText = await readPage(page);
    await click(centre(byType('Mp3TransportButton')));
    const seek = byType('VidSeekBar');
    await drag([seek.x + 4, seek.y + Math.floor(seek.h / 2)],
               [seek.x + Math.floor(seek.w * 0.7), seek.y + Math.floor(seek.h / 2)]);
    await page.keyboard.press('ArrowRight');
    const volume = byType('VidVolumeSlider');
    await page.mouse.move(...at(centre(volume)));
    await page.mouse.wheel({ deltaY: -100 });
    await page.mouse.wheel({ deltaY: -100 });
    await click(centre(volume));
    await page.keyboard.press('ArrowUp');
    await page.keyboard.type('m');
    await page.keyboard.press('Tab');
    await click(centre(byType('VidLayoutSwitcher')));
    await page.keyboard.press('ArrowRight');
    await click(centre(byType('Mp3PlaylistRow')));

    const result = await readPage(page);
    if (screenshotPath) await page.screenshot({ path: screenshotPath });
    const checks = [
      ['no error on the page', errors.length === 0, errors.join('; ')],
      ['one canvas pixel per device pixel where the scene fits',
       result.ratio === 1 && result.cssWidth === result.width,
       `ratio ${result.ratio}, ${result.cssWidth} CSS pixels for ${result.width}`],
      ['events reached a widget', result.forwarded.length > 20, `${result.forwarded.length}`],
      ['no text before the module with text arrives', !beforeText.text, ''],
      ['texts drawn once it arrives', withText.text && result.text, ''],
      ...compareWithNative(beforeText, { ...scene, events: beforeText.forwarded },
                           'combined scene, first events'),
      ...compareWithNative(withText, { ...scene, events: withText.forwarded },
                           'combined scene, first events, at the switch'),
      ...compareWithNative(withText, withText.exported,
                           'exported combined scene, first events, at the switch'),
      ...compareWithNative(result, { ...scene, events: result.forwarded }, 'combined scene'),
      ...compareWithNative(result, result.exported, 'exported combined scene'),
      ...await checkFieldEdits(page, at, byType),
    ];

    // The other built-in scenes, picked once the module with text is in use, with a click on
    // the widget in the middle of each one's list and a key.
    for (const name of ['mp3', 'video']) {
      const builtin = JSON.parse(execFileSync(tarnic, ['scene', name], { encoding: 'utf8' }));
      await page.evaluate((n) => window.playground.loadBuiltin(n), name);
      const atBuiltin = await pointAt(page);
      await page.mouse.click(...atBuiltin(centre(builtin.widgets[builtin.widgets.length >> 1])));
      await page.keyboard.press('ArrowUp');
      const shown = await readPage(page);
      checks.push(...compareWithNative(shown, { ...builtin, events: shown.forwarded },
                                       `${name} scene`));
    }

    // Texts that must be cut to fit, and mixed scripts: Hebrew with Latin and digits, Arabic
    // after Hebrew, combining marks.
    const mixedScripts = JSON.stringify({
      width: 280, height: 160,
      widgets: [
        { type: 'Mp3PlaylistRow', x: 8, y: 8, w: 260, h: 60, title: '\u05d0 abc 123',
          artist: '\u05e9\u05dc\u05d5\u05dd \u0645\u0631\u062d\u0628\u0627', duration: '3:07' },
        { type: 'VidPlaylistRow', x: 8, y: 84, w: 260, h: 60,
          title: 'Cafe\u0301 \u0627\u0644\u0639\u0631\u0628\u064a\u0629 x\u0302', duration: '12:00' },
      ],
    });
    const textFiles = [
      ['long-titles.json', fs.readFileSync(path.join(docsScenes, 'long-titles.json'), 'utf8')],
      ['mixed-scripts.json', mixedScripts],
    ];
    for (const [fileName, text] of textFiles) {
      await page.evaluate((t, n) => window.playground.loadScene(t, n), text, fileName);
      const atFile = await pointAt(page);
      await page.mouse.click(...atFile([40, 30]));
      const shown = await readPage(page);
      checks.push(...compareWithNative(shown, { ...JSON.parse(text), events: shown.forwarded },
                                       fileName));
    }

    // Scene files through the paste path: the same file twice, so that the second must keep the
    // palette active that the first made active too; its click on the chip's corner lands only
    // without one, whose hit test has no rounded corners. Then a broken file, which leaves the
    // picture as it was.
    const paletteScene = JSON.stringify({
      ...JSON.parse(fs.readFileSync(path.join(docsScenes, 'dark-palette.json'), 'utf8')),
      events: [{ type: 'click', at: [16, 16] }],
    }, null, 1);
    for (const round of [1, 2]) {
      const status = await page.evaluate((text) => window.playground.loadScene(text, 'dark.json'),
                                         paletteScene);
      checks.push([`scene file with a palette loads (${round})`, status === true, `${status}`]);
    }
    checks.push(...await checkNames(page, 'dark'));
    const afterPalette = await readPage(page);
    checks.push(...compareWithNative(afterPalette, JSON.parse(paletteScene),
                                     'scene file with a palette, loaded twice'),
                ...compareWithNative(afterPalette, afterPalette.exported,
                                     'exported scene file with a palette and its own events'));
    const broken = paletteScene.replace('"theme_index": 4', '"theme_index": "four"');
    if (broken === paletteScene) throw new Error('no theme_index to break');
    const loadedBroken = await page.evaluate(
      (text) => window.playground.loadScene(text, 'broken.json'), broken);
    const shownError = await page.evaluate(() => document.getElementById('error').textContent);
    const nativeError = nativeFailure(broken, 'broken.json');
    checks.push(['a broken scene file is refused', loadedBroken === false, `${loadedBroken}`],
                ['with the error tarnic prints', nativeError.includes(shownError) &&
                 shownError.length > 0, `page "${shownError}", tarnic "${nativeError}"`]);
    const afterBroken = await readPage(page);
    checks.push(['and the picture stays', afterBroken.rgb === afterPalette.rgb, ''],
                ...await checkNames(page, 'dark'));

    const layoutStarted = Date.now();
    checks.push(...await checkLayout(page, screenshotPath));
    for (const pointerCase of POINTER_CASES) checks.push(...await checkPointer(page, pointerCase));
    const layoutMs = Date.now() - layoutStarted;

    for (const [name, ok, detail] of checks) {
      console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok ? '' : `: ${detail}`}`);
      failed ||= !ok;
    }

    const sizeOf = (files) =>
      files.reduce((sum, f) => sum + fs.statSync(path.join(playgroundDir, f)).size, 0) / 1000;
    const median = (values) => {
      const sorted = [...values].sort((a, b) => a - b);
      return sorted[Math.floor(sorted.length / 2)];
    };
    const times = [...result.eventTimes].sort((a, b) => a - b);
    const quantile = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    const textTimes = result.eventTimes.slice(result.textEventsFrom);
    console.log(`module without text: ${sizeOf(PLAIN_FILES).toFixed(1)} kB, with text: ` +
                `${sizeOf(TEXT_FILES).toFixed(1)} kB (.js and .wasm), font ` +
                `${sizeOf([FONT_FILE]).toFixed(1)} kB, page ${sizeOf(PAGE_FILES).toFixed(1)} kB`);
    console.log(`first paint: ${result.firstPaintAt.toFixed(1)} ms after navigation start ` +
                `(ready seen by the test after ${loadMs} ms); texts shown at ` +
                `${result.textShownAt.toFixed(1)} ms, once the test let the module through`);
    console.log(`handled event to repainted canvas over ${times.length} events: median ` +
                `${quantile(0.5).toFixed(3)} ms, 95% ${quantile(0.95).toFixed(3)} ms, ` +
                `max ${times[times.length - 1].toFixed(3)} ms; with text, over ` +
                `${textTimes.length} events: median ${median(textTimes).toFixed(3)} ms`);
    console.log(`focused at the end: ${result.panel}; ${result.forwarded.length} events forwarded`);
    console.log(`layout and pointer cases: ${layoutMs} ms; the whole test: ${Date.now() - started} ms`);
  } finally {
    await browser.close();
    server.close();
  }
  process.exit(failed ? 1 : 0);
}

function countDiffering(a, b) {
  let count = 0;
  for (let i = 0; i + 2 < Math.min(a.length, b.length); i += 3) {
    if (a[i] !== b[i] || a[i + 1] !== b[i + 1] || a[i + 2] !== b[i + 2]) ++count;
  }
  return count;
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
