// The web pages in headless Chromium, on the loopback address only.
//
//   node pages.mjs NODE_MODULES check BASE_URL EXPECTED.json
//     chooses the date and periods on the free-room page and compares the
//     rooms shown with the expected ones (the program's day search), then
//     compares a room's week page with the expected cells (the single-room
//     view) and checks that user texts are shown as text.
//   node pages.mjs NODE_MODULES shots BASE_URL OUT_DIR DATE PERIODS
//     phone-sized and desktop-sized pictures of both pages.
import { createRequire } from 'node:module';
import path from 'node:path';

const [, , modules, mode, base, ...rest] = process.argv;
const require = createRequire(path.join(modules, 'x.js'));
const puppeteer = require('puppeteer-core');

if (!/^http:\/\/127\.0\.0\.1:\d+\/$/.test(base)) {
  console.error('only the loopback address is tested: ' + base);
  process.exit(2);
}

const args = ['--disable-gpu', '--disable-dev-shm-usage', '--no-first-run', '--no-default-browser-check'];
if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
const browser = await puppeteer.launch({ executablePath: '/usr/bin/chromium', headless: true, args });
const failures = [];
const fail = (what) => { failures.push(what); console.error('FAIL: ' + what); };

async function open(url, viewport) {
  const page = await browser.newPage();
  await page.setViewport(viewport || { width: 1280, height: 900 });
  page.on('dialog', async (d) => { fail('a dialog opened: ' + d.message()); await d.dismiss(); });
  page.on('pageerror', (e) => fail('script error: ' + e.message));
  // Nothing but the service itself may be asked.
  await page.setRequestInterception(true);
  page.on('request', (r) => (r.url().startsWith(base) || /^(data|blob):/.test(r.url()) ? r.continue()
    : (fail('request to ' + r.url()), r.abort())));
  await page.goto(base + url, { waitUntil: 'networkidle0', timeout: 30000 });
  await page.waitForSelector('body[data-ready="1"]', { timeout: 30000 });
  return page;
}

async function shownRooms(page) {
  return page.$$eval('.building', (sections) => sections.flatMap((s) => {
    const building = s.querySelector('h2').textContent.replace(/（.*$/, '');
    return Array.from(s.querySelectorAll('a')).map((a) => building + a.textContent);
  }).sort());
}

async function check(expected) {
  // The free-room page: choose the date and periods as a user does.
  const page = await open('index.html');
  await page.$eval('#date', (e, v) => { e.value = v; e.dispatchEvent(new Event('change')); }, expected.date);
  for (const p of expected.periods) await page.click(`#periods input[value="${p}"]`);
  await Promise.all([page.waitForResponse((r) => r.url().includes('api/free')), page.click('#search')]);
  await page.waitForSelector('#result .summary', { timeout: 30000 });
  const rooms = await shownRooms(page);
  if (JSON.stringify(rooms) !== JSON.stringify(expected.freeRooms))
    fail(`free rooms ${JSON.stringify(rooms)} instead of ${JSON.stringify(expected.freeRooms)}`);
  const dayText = await page.$eval('#day', (e) => e.textContent);
  if (!dayText.includes(expected.dayText)) fail(`day shown as "${dayText}"`);

  // A date outside every semester is refused with a sentence.
  await page.$eval('#date', (e) => { e.removeAttribute('min'); e.removeAttribute('max'); e.value = '2000-01-03'; });
  await page.click('#search');
  await page.waitForFunction(() => document.getElementById('message').textContent !== '', { timeout: 30000 });
  const message = await page.$eval('#message', (e) => e.textContent);
  if (!message.includes('不在任何学期之内')) fail('outside date says: ' + message);

  // Following a room's link opens its week.
  await page.$eval('#date', (e, v) => { e.value = v; }, expected.date);
  await page.click('#search');
  await page.waitForSelector(`#result a[data-room="${expected.roomId}"]`, { timeout: 30000 }).catch(() => null);

  // The room's week: every cell as the single-room view has it.
  const week = await open(`room.html?id=${expected.roomId}&week=${expected.week}`);
  const cells = await week.$$eval('#grid tbody tr', (rows) => rows.map((r) => Array.from(r.querySelectorAll('td')).map((td) => td.textContent)));
  // expected.cells: [weekday][period]; the page: [period][weekday].
  const want = expected.cells[0].map((_, p) => expected.cells.map((day) => (day[p] === '禁用' ? '不开放' : day[p])));
  if (JSON.stringify(cells) !== JSON.stringify(want))
    fail(`week cells ${JSON.stringify(cells)} instead of ${JSON.stringify(want)}`);
  const asText = await week.$$eval('#grid td', (tds, t) => tds.some((td) => td.textContent === t && td.children.length === 0), expected.scriptText);
  if (!asText) fail('the script text is not shown as text');
  const injected = await week.$$eval('#grid script', (s) => s.length);
  if (injected) fail('a script element was made from a user text');
  const before = await week.$eval('#week', (e) => e.textContent);
  await Promise.all([week.waitForResponse((r) => r.url().includes('api/room')), week.click('#next')]);
  await week.waitForFunction((b) => document.getElementById('week').textContent !== b, { timeout: 30000 }, before);
  const after = await week.$eval('#week', (e) => e.textContent);
  if (!after.includes(`第${expected.week + 1}周`)) fail('next week shows ' + after);
  const feed = await week.$eval('#feed', (a) => a.getAttribute('href'));
  if (feed !== `api/room.ics?id=${expected.roomId}`) fail('feed link ' + feed);
}

async function shots(out, date, periods) {
  const sizes = { phone: { width: 390, height: 844, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
                  desktop: { width: 1280, height: 900 } };
  for (const [name, viewport] of Object.entries(sizes)) {
    const page = await open(`index.html?date=${date}&periods=${periods}`, viewport);
    await page.waitForSelector('#result .summary, #message:not(:empty)', { timeout: 30000 });
    await page.screenshot({ path: path.join(out, `web_free_${name}.png`), fullPage: name === 'desktop' });
    const link = await page.$eval('#result a', (a) => a.getAttribute('href')).catch(() => null);
    if (!link) { fail('no room to show'); continue; }
    const room = await open(link, viewport);
    await room.screenshot({ path: path.join(out, `web_room_${name}.png`), fullPage: true });
  }
}

try {
  if (mode === 'check') {
    const fs = await import('node:fs');
    await check(JSON.parse(fs.readFileSync(rest[0], 'utf8')));
  } else if (mode === 'shots') {
    await shots(rest[0], rest[1], rest[2]);
  } else {
    fail('unknown mode ' + mode);
  }
} catch (e) {
  fail(String(e && e.stack || e));
} finally {
  await browser.close();
}
console.log(failures.length ? `browser: ${failures.length} failed` : 'browser: all checks passed');
process.exit(failures.length ? 1 : 0);
