// The page in a real browser: Debian's Chromium, headless, driven by
// playwright-core, the built site served from 127.0.0.1. Files go in
// through the file input; what comes out is compared byte for byte with the
// command line's.
//   RTFQDOC_SITE        the built site folder (build-web/web/site)
//   RTFQDOC_BINARY      the native program
//   RTFQDOC_CHROMIUM    the browser (default /usr/bin/chromium)
//   RTFQDOC_SCREENSHOT  where to save a screenshot of the page (optional)
//   RTFQDOC_LARGE_RTF   a large RTF to convert in the page (optional)
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const http = require('node:http');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');

const site = process.env.RTFQDOC_SITE;
const binary = process.env.RTFQDOC_BINARY;
const chromiumPath = process.env.RTFQDOC_CHROMIUM || '/usr/bin/chromium';
const sample = path.join(__dirname, '..', '..', 'examples', 'sample.rtf');

let playwright = null;
try {
  playwright = require('playwright-core');
} catch {
  // Reported as the skip reason below.
}

const missing = !playwright ? 'playwright-core is not installed (npm ci in web/)'
  : !fs.existsSync(chromiumPath) ? `no Chromium at ${chromiumPath} (apt-get install chromium)`
  : !fs.existsSync(binary || '') ? `no native program at ${binary} (set RTFQDOC_BINARY)`
  : false;

const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.png': 'image/png' };

// Serves the site folder, and nothing outside it, on 127.0.0.1.
function serve(folder) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
    const file = path.join(folder, name === '/' ? 'index.html' : name);
    if (!file.startsWith(folder + path.sep) || !fs.existsSync(file) || !fs.statSync(file).isFile()) {
      response.writeHead(404).end();
      return;
    }
    response.writeHead(200, { 'Content-Type': TYPES[path.extname(file)] || 'application/octet-stream' });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

// A Palm header's dates, bytes 36 to 43, as the page wrote them into
// another database, so that two documents made at different moments compare.
function withDatesOf(bytes, datesFrom) {
  const copy = Buffer.from(bytes);
  Buffer.from(datesFrom).copy(copy, 36, 36, 44);
  return copy;
}

async function downloadBytes(page, link) {
  const [download] = await Promise.all([page.waitForEvent('download'), link.click()]);
  return { name: download.suggestedFilename(), bytes: fs.readFileSync(await download.path()) };
}

test('the page converts, decodes, previews and compresses as the command line does', { skip: missing, timeout: 300000 }, async (t) => {
  const folder = path.resolve(site);
  const server = await serve(folder);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const work = fs.mkdtempSync(path.join(os.tmpdir(), 'rtfqdoc-browser-'));
  const context = await playwright.chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: chromiumPath,
    headless: true,
    acceptDownloads: true,
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const requests = [];
  context.on('request', (request) => requests.push(request.url()));
  const page = context.pages()[0] || await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(error.message));
  page.on('console', (message) => { if (message.type() === 'error') problems.push(message.text()); });

  try {
    await page.goto(`${origin}/`);
    await page.waitForSelector('#engine-state.ready');

    await t.test('an RTF file converts to the command line\'s document', async () => {
      await page.setInputFiles('#files', sample);
      const card = page.locator('.card.rtf').first();
      assert.strictEqual(await card.locator('input[name="title"]').inputValue(), 'sample');
      await card.locator('input[name="keepPictures"]').check();
      await card.locator('button[type="submit"]').click();
      const link = card.locator('.downloads a');
      await link.waitFor();
      const { name, bytes } = await downloadBytes(page, link);
      assert.strictEqual(name, 'sample.pdb');

      const native = path.join(work, 'sample.pdb');
      execFileSync(binary, ['-pp', sample, native, 'sample']);
      const expected = fs.readFileSync(native);
      // The page dates a document by the file's last change (a browser
      // knows no creation date), as the command line dates its modification.
      assert.deepStrictEqual(bytes.subarray(40, 44), expected.subarray(40, 44));
      assert.ok(bytes.equals(withDatesOf(expected, bytes)), 'the downloaded document differs from the command line\'s');
    });

    await t.test('a rich document decodes to the command line\'s RTF and is previewed with its formatting', async () => {
      const pdb = path.join(work, 'sample.pdb');
      await page.setInputFiles('#files', pdb);
      const card = page.locator('.card.pdb').first();
      await card.locator('.preview .rtfqdoc-document').waitFor();

      const preview = await card.locator('.preview').evaluate((element) => {
        const style = (selector) => {
          const found = element.querySelector(selector);
          return found && getComputedStyle(found);
        };
        const paragraphs = [...element.querySelectorAll('p')];
        return {
          text: element.textContent,
          firstAlign: getComputedStyle(paragraphs[0]).textAlign,
          firstFont: style('p span').fontFamily,
          firstSize: style('p span').fontSize,
          bold: [...element.querySelectorAll('b')].map((b) => b.textContent),
          italic: [...element.querySelectorAll('i')].map((i) => i.textContent),
          boldWeight: style('b').fontWeight,
          pictures: element.querySelectorAll('.rtfqdoc-picture').length,
          paragraphs: paragraphs.length,
        };
      });
      assert.match(preview.text, /Quillon sample document/);
      assert.strictEqual(preview.firstAlign, 'center');
      assert.match(preview.firstFont, /Arial/);
      assert.strictEqual(preview.firstSize, '24px');  // 18 points
      assert.ok(preview.bold.includes('bold'), `bold runs: ${preview.bold}`);
      assert.ok(Number(preview.boldWeight) >= 700);
      assert.ok(preview.italic.length > 0);
      assert.ok(preview.pictures > 0, 'the kept picture is shown or named');
      assert.ok(preview.paragraphs > 3);

      const facts = await card.locator('.facts').textContent();
      assert.match(facts, /sample/);

      await card.locator('[data-job="decode"]').click();
      const link = card.locator('.downloads a');
      await link.waitFor();
      const { name, bytes } = await downloadBytes(page, link);
      assert.strictEqual(name, 'sample.rtf');
      const native = path.join(work, 'native.rtf');
      execFileSync(binary, ['-d', pdb, native]);
      assert.ok(bytes.equals(fs.readFileSync(native)), 'the downloaded RTF differs from the command line\'s');
    });

    await t.test('an uncompressed database compresses as the command line compresses it', async () => {
      const pdb = path.join(work, 'uncompressed.pdb');
      execFileSync(binary, ['-n', sample, pdb, 'sample']);
      const uncompressed = fs.readFileSync(pdb);
      await page.setInputFiles('#files', { name: 'uncompressed.pdb', mimeType: 'application/octet-stream', buffer: uncompressed });
      // The page adds a card once it has read the file's first bytes: found
      // by its name, the new card is never mistaken for an earlier one.
      const card = page.locator('.card.pdb', { hasText: 'uncompressed.pdb' });
      await card.locator('.preview .rtfqdoc-document').waitFor();
      await card.locator('[data-job="compress"]').click();
      const link = card.locator('.downloads a');
      await link.waitFor();
      const { bytes } = await downloadBytes(page, link);
      execFileSync(binary, ['-c', pdb]);
      const expected = fs.readFileSync(pdb);
      assert.ok(bytes.length < uncompressed.length);
      // Both date the compressed copy by the moment it was made.
      assert.ok(bytes.equals(withDatesOf(expected, bytes)), 'the compressed copy differs from the command line\'s');
    });

    await t.test('several files at once each get a result, a broken one in words with its offset', async () => {
      const broken = { name: 'broken.rtf', mimeType: 'application/rtf', buffer: Buffer.from('{\\rtf1 {\\b unclosed') };
      const notPalm = { name: 'notes.pdb', mimeType: 'application/octet-stream', buffer: Buffer.from('just some text') };
      const before = await page.locator('.card').count();
      await page.setInputFiles('#files', [broken, notPalm]);
      await page.waitForFunction((count) => document.querySelectorAll('.card').length === count + 2, before);
      const brokenCard = page.locator('.card.rtf', { hasText: 'broken.rtf' });
      await brokenCard.locator('button[type="submit"]').click();
      await brokenCard.locator('.message.error').waitFor();
      assert.match(await brokenCard.locator('.message').textContent(), /at byte \d+/);
      const notPalmCard = page.locator('.card.pdb', { hasText: 'notes.pdb' });
      await notPalmCard.locator('.message.error').waitFor();
      assert.match(await notPalmCard.locator('.message').textContent(), /not a readable Palm/i);
      // The good cards stay as they were.
      assert.ok(await page.locator('.card[data-state="done"]').count() >= 2);
    });

    if (process.env.RTFQDOC_LARGE_RTF && fs.existsSync(process.env.RTFQDOC_LARGE_RTF)) {
      await t.test('a large RTF converts in the page', async () => {
        const large = process.env.RTFQDOC_LARGE_RTF;
        await page.setInputFiles('#files', large);
        const card = page.locator('.card.rtf', { hasText: path.basename(large) });
        await card.locator('button[type="submit"]').click();
        await card.locator('.downloads a, .message.error').first().waitFor({ timeout: 240000 });
        assert.strictEqual(await card.getAttribute('data-state'), 'done', await card.locator('.message').textContent());
      });
    }

    if (process.env.RTFQDOC_SCREENSHOT) {
      // A fresh page with a document and its RTF, for the README.
      await page.reload();
      await page.waitForSelector('#engine-state.ready');
      await page.setViewportSize({ width: 1000, height: 1500 });
      await page.setInputFiles('#files', path.join(work, 'sample.pdb'));
      await page.locator('.card.pdb .preview .rtfqdoc-document').waitFor();
      await page.setInputFiles('#files', sample);
      await page.locator('.card.rtf').waitFor();
      await page.screenshot({ path: process.env.RTFQDOC_SCREENSHOT });
    }

    await t.test('once loaded, the page opens and converts with the network gone', async () => {
      await page.evaluate(() => navigator.serviceWorker.ready);
      await context.setOffline(true);
      try {
        await page.reload();
        await page.waitForSelector('#engine-state.ready');
        await page.setInputFiles('#files', sample);
        const card = page.locator('.card.rtf').first();
        await card.locator('button[type="submit"]').click();
        await card.locator('.downloads a').waitFor();
      } finally {
        await context.setOffline(false);
      }
    });

    await t.test('no request left for another host', () => {
      const elsewhere = requests.filter((url) => !url.startsWith(origin + '/') && !/^(data|blob):/.test(url));
      assert.deepStrictEqual(elsewhere, []);
      assert.deepStrictEqual(problems, []);
    });
  } finally {
    await context.close();
    server.close();
    fs.rmSync(work, { recursive: true, force: true });
  }
});
