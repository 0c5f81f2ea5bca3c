// The session log's page as a browser shows it: vtlcheck --log writes the page from logs made
// here (dated from today, so that they fall in the chart's 30 days), headless Chromium renders
// it, and the test reads the rendered document: the bars' drawn heights against their
// seconds, the tables, the colours in light and dark mode, and the printout's page count.
// Screenshots go to BUILD/page-shots for a person to look at.
//   VTLCHECK=build/native/vtlcheck/vtlcheck BUILD=build node --test tests/page/
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';

const vtlcheck = process.env.VTLCHECK;
const shots = path.join(process.env.BUILD ?? 'build', 'page-shots');
const header = '\uFEFFコンピューター,ユーザー,スクリプト,開始,終了,計時秒,実時間秒,終了理由,延長回数,報告回数,暗証拒否回数,時限秒\r\n';

// The browser found on PATH, as a user's setting would name it.
function chromiumPath() {
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    const found = spawnSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).stdout.trim();
    if (found) return found;
  }
  throw new Error('no Chromium on PATH');
}

// The local date `back` days before today, as the log writes it.
function day(back) {
  const d = new Date();
  d.setDate(d.getDate() - back);
  const pad = (n) => String(n).padStart(2, '0');
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())}`;
}

function line({ back = 0, at = '09:00:00', counted, wall = counted, script = 'C:\\授業\\予定表.VTL',
                user = '山田', computer = 'PC-01', reason = '時限', limit = 3600 }) {
  return [computer, user, script, `${day(back)}T${at}+09:00`, `${day(back)}T${at}+09:00`, counted, wall, reason,
          0, 0, 0, limit].join(',') + '\r\n';
}

let browser;
let folder;

before(async () => {
  assert.ok(vtlcheck, 'VTLCHECK names the native checker');
  browser = await chromium.launch({ executablePath: chromiumPath(), headless: true });
  folder = fs.mkdtempSync(path.join(os.tmpdir(), '記録ソ表-'));
  fs.mkdirSync(shots, { recursive: true });
});

after(async () => {
  await browser?.close();
  if (folder) fs.rmSync(folder, { recursive: true, force: true });
});

// Writes the log, has vtlcheck make its page, and opens that page in a fresh browser page.
async function openPage(name, log, colorScheme = 'light') {
  const logPath = path.join(folder, `${name}.log.csv`);
  fs.writeFileSync(logPath, log);
  const printed = execFileSync(vtlcheck, ['--log', logPath], { encoding: 'utf8' }).trim();
  const pagePath = path.join(folder, `${name}.log.html`);
  assert.equal(printed, pagePath, 'vtlcheck names the page it wrote');
  const page = await browser.newPage({ viewport: { width: 1000, height: 900 }, colorScheme });
  await page.goto('file://' + pagePath);
  return page;
}

// Each day group's seconds and the drawn heights of its bars, in the order drawn.
function chartOf(page) {
  return page.$$eval('svg#days g.day', (groups) => groups.map((g) => ({
    day: g.dataset.day,
    seconds: Number(g.dataset.seconds),
    left: g.getBoundingClientRect().left,
    bars: [...g.querySelectorAll('rect.bar')].map((r) => ({
      seconds: Number(r.dataset.seconds),
      script: r.dataset.script,
      height: r.getBoundingClientRect().height,
      fill: getComputedStyle(r).fill,
    })),
  })));
}

test('an empty log shows thirty empty days', async () => {
  const page = await openPage('empty', header);
  const chart = await chartOf(page);
  assert.equal(chart.length, 30);
  assert.equal(chart[29].day, day(0));
  assert.equal(chart[0].day, day(29));
  assert.ok(chart.every((d) => d.seconds === 0 && d.bars.length === 0));
  assert.ok(chart[0].left < chart[29].left, 'the days run from left to right');
  await page.screenshot({ path: path.join(shots, 'empty.png'), fullPage: true });
  await page.close();
});

test('one day: bars stacked by script, drawn in proportion to their time', async () => {
  const log = header + line({ counted: 3600 }) + line({ at: '13:00:00', counted: 1800 }) +
              line({ at: '15:00:00', counted: 1800, script: 'C:\\ゲーム\\能力.VTL', limit: 0 });
  const page = await openPage('one-day', log);
  const today = (await chartOf(page)).find((d) => d.day === day(0));
  assert.equal(today.seconds, 7200);
  assert.equal(today.bars.length, 2);
  const [first, second] = today.bars;
  assert.deepEqual([first.script, first.seconds, second.script, second.seconds],
                   ['予定表.VTL', 5400, '能力.VTL', 1800]);
  assert.ok(second.height > 0);
  const ratio = first.height / second.height;
  assert.ok(Math.abs(ratio - 3) < 0.05, `drawn heights ${first.height} and ${second.height} are 3:1`);
  assert.notEqual(first.fill, second.fill, 'each script its own colour');
  const week = await page.$$eval('#week tr', (rows) => rows.slice(1).map((r) => r.innerText));
  assert.equal(week.length, 2);
  assert.match(week[0], /1:30\s+7:00\s+21%/);
  assert.match(week[1], /0:30\s+（時限なし）/);
  const recent = await page.$$eval('#recent tr', (rows) => rows.length - 1);
  assert.equal(recent, 3);
  assert.equal(await page.$('#users'), null, 'one user on one computer needs no totals');
  await page.screenshot({ path: path.join(shots, 'one-day.png'), fullPage: true });
  await page.close();
});

// Thirty days of a room of two PCs and two pupils: the fullest page there is.
function roomLog() {
  let log = header;
  for (let back = 0; back < 31; ++back) {
    log += line({ back, counted: 600 + back * 60, user: back % 2 ? '佐藤' : '山田', computer: back % 3 ? 'PC-01' : 'PC-02' });
    log += line({ back, at: '14:00:00', counted: 900, script: '\\\\先生\\記録\\授業.VTL', user: '佐藤', computer: 'PC-02' });
  }
  return log;
}

test('thirty days of several users and computers, in light and in dark mode, printed on one sheet', async () => {
  for (const scheme of ['light', 'dark']) {
    const page = await openPage(`room-${scheme}`, roomLog(), scheme);
    const chart = await chartOf(page);
    assert.equal(chart.length, 30);
    assert.ok(chart.every((d) => d.bars.length === 2), 'every day has both scripts');
    assert.equal(chart[29].seconds, 600 + 900);
    const tallest = Math.max(...chart.map((d) => d.bars.reduce((sum, b) => sum + b.height, 0)));
    const plot = await page.$eval('svg#days', (svg) => svg.getBoundingClientRect().height);
    assert.ok(tallest > 0 && tallest < plot, 'the bars stay inside the chart');
    assert.equal(await page.$$eval('#users tr', (rows) => rows.length - 1), 2);
    assert.equal(await page.$$eval('#computers tr', (rows) => rows.length - 1), 2);
    assert.equal(await page.$$eval('#recent tr', (rows) => rows.length - 1), 15);
    const background = await page.evaluate(() => getComputedStyle(document.body).backgroundColor);
    const text = await page.evaluate(() => getComputedStyle(document.body).color);
    const light = (c) => c.match(/\d+/g).slice(0, 3).reduce((s, v) => s + Number(v), 0) / 3 > 128;
    assert.equal(light(background), scheme === 'light', `${scheme} background ${background}`);
    assert.notEqual(light(text), light(background), 'the text stands out from the background');
    await page.screenshot({ path: path.join(shots, `room-${scheme}.png`), fullPage: true });
    if (scheme === 'light') {
      const printout = await page.pdf({ preferCSSPageSize: true, printBackground: true });
      fs.writeFileSync(path.join(shots, 'room-print.pdf'), printout);
      const pdf = printout.toString('latin1');
      const sheets = (pdf.match(/\/Type\s*\/Page[^s]/g) ?? []).length;
      assert.equal(sheets, 1, 'the page prints on one sheet');
    }
    await page.close();
  }
});

test('a corrupt line is skipped and counted, and names from the log stay text', async () => {
  const log = header + 'garbage\r\n' + line({ counted: 600, user: '<img src=x onerror=alert(1)>' }) +
              '"PC-01,never closed\r\n' + line({ counted: 600 });
  const page = await openPage('corrupt', log);
  assert.equal(await page.$eval('#skipped', (s) => s.textContent), '2');
  assert.equal(await page.$('img'), null, 'a user name is never markup');
  assert.ok((await page.$eval('#recent', (t) => t.innerText)).includes('<img src=x onerror=alert(1)>'));
  assert.equal((await chartOf(page)).find((d) => d.day === day(0)).seconds, 1200);
  await page.close();
});
