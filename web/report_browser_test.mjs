// Opens the HTML report of a check with three failures in headless Chromium, straight from the
// disk as a reviewer would: no console error and no failed load, every picture one of the files
// the run wrote or a golden (linked, never copied), the slider uncovering expected and actual,
// and the changed box outlined over the pictures.
// Usage: node web/report_browser_test.mjs TARNIC   (Chromium at /usr/bin/chromium, or CHROMIUM)
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import puppeteer from 'puppeteer-core';

const [tarnicArgument] = process.argv.slice(2);
if (!tarnicArgument) {
  console.error('usage: node web/report_browser_test.mjs TARNIC');
  process.exit(2);
}
const tarnic = path.resolve(tarnicArgument);

function scene(gain) {
  return JSON.stringify({ width: 96, height: 160, widgets: [
    { type: 'Mp3EqSlider', x: 8, y: 8, w: 80, h: 144, gain_db: gain, focused: true }] });
}

// Three scenes whose goldens were written before their gain changed; one named with markup.
function checkWithFailures(work) {
  const names = ['first', 'second', 'a<b&"c'];
  for (const name of names) fs.writeFileSync(path.join(work, `${name}.json`), scene(-6));
  const files = names.map((name) => `${name}.json`);
  execFileSync(tarnic, ['check', ...files, '-g', 'g', '--update'], { cwd: work, stdio: 'pipe' });
  names.forEach((name, k) => fs.writeFileSync(path.join(work, `${name}.json`), scene(k * 3)));
  try {
    execFileSync(tarnic, ['check', ...files, '-g', 'g', '--report-html', 'report',
                          '--report-json', 'report.json'], { cwd: work, stdio: 'pipe' });
  } catch (error) {
    if (error.status !== 1) throw error;
  }
  return JSON.parse(fs.readFileSync(path.join(work, 'report.json'), 'utf8'));
}

async function main() {
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tarnic-report-'));
  const report = checkWithFailures(work);
  const written = new Set();
  for (const entry of report.scenes.filter((each) => each.verdict !== 'passed')) {
    written.add(path.join(work, entry.golden));
    for (const file of entry.artefacts) written.add(path.join(work, file));
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-gpu'],
  });
  const failures = [];
  const check = (ok, name, detail) => {
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok ? '' : `: ${detail}`}`);
    if (!ok) failures.push(name);
  };
  try {
    const page = await browser.newPage();
    const errors = [];
    page.on('console', (message) => {
      if (message.type() === 'error') errors.push(message.text());
    });
    page.on('pageerror', (error) => errors.push(String(error)));
    page.on('requestfailed', (request) => errors.push(`failed to load ${request.url()}`));
    await page.goto(pathToFileURL(path.join(work, 'report', 'index.html')).href,
                    { waitUntil: 'load' });
    const seen = await page.evaluate(() => ({
      sections: document.querySelectorAll('section').length,
      pictures: [...document.images].map((image) => ({ src: image.src,
                                                       width: image.naturalWidth })),
      title: [...document.querySelectorAll('h2')].pop().textContent,
    }));
    check(seen.sections === 3, 'a section per failure', `${seen.sections} sections`);
    check(seen.title.startsWith('a<b&"c'), 'the strange name shown as text', seen.title);
    const pictures = seen.pictures.map((picture) => ({ ...picture,
                                                       file: fileURLToPath(picture.src) }));
    check(pictures.every((picture) => picture.width > 0), 'every picture loads',
          pictures.filter((picture) => picture.width === 0).map((picture) => picture.file));
    check(pictures.every((picture) => written.has(picture.file)),
          'every picture is a golden or a file the run wrote',
          pictures.filter((picture) => !written.has(picture.file)).map((picture) => picture.file));
    const pngs = [...written].filter((file) => file.endsWith('.png'));
    check(pngs.every((file) => pictures.some((picture) => picture.file === file)),
          'every written picture is shown', pngs);

    const clips = await page.evaluate(() => {
      const slider = document.querySelector('input[type=range]');
      const actual = document.querySelector('.compare img.actual');
      const clipAt = (value) => {
        slider.value = value;
        slider.dispatchEvent(new Event('input'));
        return getComputedStyle(actual).clipPath;
      };
      const toggled = () => {
        document.querySelector('.controls button').click();
        return getComputedStyle(actual).clipPath;
      };
      return { none: clipAt(0), all: clipAt(100), toggled: toggled() };
    });
    check(clips.none.includes('100%') && clips.all.startsWith('inset(0') &&
          !clips.all.includes('100%') && clips.toggled.includes('100%'),
          'the slider and the toggle move between expected and actual', JSON.stringify(clips));
    const boxes = await page.evaluate(() => [...document.querySelectorAll('.compare')].map(
      (compare) => {
        const outer = compare.getBoundingClientRect();
        const box = compare.querySelector('.box').getBoundingClientRect();
        return { inside: box.left >= outer.left && box.right <= outer.right &&
                         box.top >= outer.top && box.bottom <= outer.bottom,
                 width: box.width, height: box.height };
      }));
    check(boxes.length === 3 && boxes.every((box) => box.inside && box.width > 0 && box.height > 0),
          'the changed box is outlined over each comparison', JSON.stringify(boxes));
    check(errors.length === 0, 'no console error', errors.join('; '));
  } finally {
    await browser.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
  process.exit(failures.length === 0 ? 0 : 1);
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
