// The browser build played in Debian's headless Chromium through the DevTools
// protocol: the page loads from 127.0.0.1, the main menu comes up, the player
// clicks Play, a level and a truck, drives with the keys; the bot wins level 1
// (the page measures its frames), and after a reload the coins are still there.
//
//   node tests/browser/play_in_browser.js URL OUT_DIR [BUILD_DIR]
// Screenshots go to OUT_DIR; the last lines are the page's figures. With
// BUILD_DIR the download (wasm, script and packaged assets) is held to its budget.
'use strict';
const fs = require('fs');
const path = require('path');
const zlib = require('zlib');
const puppeteer = require('puppeteer-core');

const [url, out, buildDir] = process.argv.slice(2);
const kDownloadBudget = 8 * 1024 * 1024;  // bytes, gzip-compressed as a server sends them
if (!url || !out) {
  console.error('usage: node play_in_browser.js URL OUT_DIR');
  process.exit(2);
}
fs.mkdirSync(out, { recursive: true });

const failures = [];
let passed = 0;
function check(ok, what) {
  console.log((ok ? 'ok    ' : 'FAIL  ') + what);
  if (ok) passed++;
  else failures.push(what);
}

const figures = (page) => page.evaluate(() => window.bindayFigures);
async function waitFor(page, what, test, seconds) {
  try {
    await page.waitForFunction(test, { timeout: seconds * 1000, polling: 100 });
    return true;
  } catch (e) {
    const f = await figures(page).catch(() => ({}));
    console.log(`  (waited ${seconds} s for ${what}; the page: scene ${f.scene}, ended ${f.ended})`);
    return false;
  }
}
const sceneIs = (name) => new Function(`return window.bindayFigures && window.bindayFigures.scene === ${JSON.stringify(name)}`);
const pause = (ms) => new Promise((r) => setTimeout(r, ms));
// The menus are laid out on a 1280 x 720 canvas, as big as the viewport here.
async function click(page, x, y) {
  await page.mouse.move(x, y);
  await page.mouse.down();
  await pause(80);
  await page.mouse.up();
}
function median(values) {
  const v = [...values].sort((a, b) => a - b);
  return v.length ? v[Math.floor((v.length - 1) / 2)] : NaN;
}

(async () => {
  if (buildDir) {
    let bytes = 0;
    for (const name of ['binday.wasm', 'binday.data', 'binday.js', 'index.html']) {
      bytes += zlib.gzipSync(fs.readFileSync(path.join(buildDir, name)), { level: 9 }).length;
    }
    console.log(`download_kb=${(bytes / 1024).toFixed(0)} (compressed)`);
    check(bytes < kDownloadBudget, 'the page and everything it loads fit in 8 MB compressed');
  }
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--autoplay-policy=no-user-gesture-required', '--window-size=1280,720'],
  });
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1280, height: 720 });
    page.on('console', (m) => { if (m.type() === 'error') console.log('  page: ' + m.text()); });
    page.on('pageerror', (e) => console.log('  page error: ' + e.message));

    // A first visit: the menu, then Play, level 1 and the first truck.
    await page.goto(url + '?quality=low', { waitUntil: 'load' });
    check(await waitFor(page, 'the game to start', () => window.bindayFigures && window.bindayFigures.started, 30),
          'the page starts the game');
    const first = await figures(page);
    console.log(`  first frame ${first.firstFrameMs ? first.firstFrameMs.toFixed(0) : '?'} ms after navigation`);
    check(await waitFor(page, 'the main menu', sceneIs('Mainmenu'), 40), 'the main menu comes up');
    await pause(1500);
    await page.screenshot({ path: path.join(out, 'menu.png') });
    await click(page, 640, 320);
    check(await waitFor(page, 'the level selection', sceneIs('levelselection'), 20), 'Play opens the level selection');
    await pause(1000);
    await click(page, 640, 380);
    check(await waitFor(page, 'the store', sceneIs('store'), 20), 'level 1 opens the truck store');
    await pause(1000);
    await click(page, 640, 655);  // the store's Drive this one, along the bottom
    check(await waitFor(page, 'the level', sceneIs('gameplay'), 40), 'the truck drives into level 1');
    // The steering choice and the tutorial's pages, then the keys drive.
    await pause(1500);
    for (const [x, y] of [[420, 360], [640, 520], [640, 520], [640, 520]]) {
      await click(page, x, y);
      await pause(400);
    }
    await page.keyboard.down('ArrowUp');
    await pause(2500);
    await page.keyboard.up('ArrowUp');
    await page.screenshot({ path: path.join(out, 'driving.png') });
    const warned = (await figures(page)).warnings;
    check(!warned.some((w) => w.includes('sound')), 'the sound starts' + (warned.length ? ` (${warned.join('; ')})` : ''));
    const coinsBefore = await page.evaluate(() => Module.ccall('binday_pref_int', 'number', ['string'], ['coin']));

    // The bot wins level 1 while the page times its frames.
    await page.goto(url + '?quality=low&autoplay=1', { waitUntil: 'load' });
    check(await waitFor(page, 'the level', sceneIs('gameplay'), 60), 'the bot\'s level starts');
    await page.evaluate(() => { window.bindayFigures.frameMs = []; window.bindayFigures.intervalMs = []; });
    check(await waitFor(page, 'the bot to win', () => window.bindayFigures.bot === 'won', 240), 'the bot wins level 1');
    const played = await figures(page);
    await page.screenshot({ path: path.join(out, 'won.png') });
    const coinsWon = await page.evaluate(() => Module.ccall('binday_pref_int', 'number', ['string'], ['coin']));
    check(coinsWon > coinsBefore, `the win pays coins (${coinsBefore} before, ${coinsWon} after)`);
    // The store writes within a few seconds; the page syncs each write to IndexedDB.
    await pause(4000);
    await page.goto(url + '?quality=low', { waitUntil: 'load' });
    check(await waitFor(page, 'the main menu', sceneIs('Mainmenu'), 40), 'the reloaded page comes to the menu');
    const coinsKept = await page.evaluate(() => Module.ccall('binday_pref_int', 'number', ['string'], ['coin']));
    check(coinsKept === coinsWon, `a reload keeps the coins (${coinsKept})`);
    await page.screenshot({ path: path.join(out, 'menu_after_reload.png') });
    // Quit and its Yes end the game on the page's closing screen, which offers another go.
    await click(page, 1156, 660);
    await pause(800);
    await click(page, 510, 452);  // the dialog's Yes
    check(await waitFor(page, 'the game to end', () => window.bindayFigures.ended === 'quit', 20), 'Quit ends the game');
    const closing = await page.evaluate(() => getComputedStyle(document.getElementById('closed')).display);
    check(closing === 'flex', 'the closing screen offers to play again');
    await page.screenshot({ path: path.join(out, 'closed.png') });

    // A fresh page on a touch screen with a gamepad: A presses the focused button (Play).
    await page.setViewport({ width: 1280, height: 720, hasTouch: true });
    await page.evaluateOnNewDocument(() => {
      const button = () => ({ pressed: false, touched: false, value: 0 });
      window.fakePad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', timestamp: 0,
                         axes: [0, 0, 0, 0], buttons: Array.from({ length: 17 }, button) };
      navigator.getGamepads = () => [window.fakePad];
    });
    await page.goto(url + '?quality=low', { waitUntil: 'load' });
    check(await waitFor(page, 'the main menu', sceneIs('Mainmenu'), 40), 'the page with a gamepad comes to the menu');
    await pause(1000);
    const pressA = (down) => page.evaluate((d) => {
      window.fakePad.buttons[0] = { pressed: d, touched: d, value: d ? 1 : 0 };
      window.fakePad.timestamp = performance.now();
    }, down);
    await pressA(true);
    await pause(300);
    await pressA(false);
    check(await waitFor(page, 'the level selection', sceneIs('levelselection'), 20), 'the gamepad\'s A presses Play');
    // A finger on the touch screen picks level 1.
    await pause(1000);
    await page.touchscreen.tap(640, 380);
    check(await waitFor(page, 'the store', sceneIs('store'), 20), 'a touch picks level 1');

    console.log(`first_frame_ms=${first.firstFrameMs ? first.firstFrameMs.toFixed(1) : 'none'}`);
    console.log(`frame_ms_median=${median(played.frameMs).toFixed(2)} (the game's own time, level 1 on low, ${played.frameMs.length} frames)`);
    console.log(`frame_interval_ms_median=${median(played.intervalMs).toFixed(2)} (from frame to frame, drawing included)`);
  } finally {
    await browser.close();
  }
  // A browser without WebGL2 gets a message, not a black page.
  const plain = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    args: ['--no-sandbox', '--disable-webgl', '--disable-3d-apis'],
  });
  try {
    const page = await plain.newPage();
    await page.goto(url, { waitUntil: 'load' });
    await pause(1000);
    const message = await page.evaluate(() => {
      const m = document.getElementById('message');
      return getComputedStyle(m).display === 'none' ? '' : m.textContent;
    });
    check(message.includes('WebGL2'), 'without WebGL2 the page says why the game cannot run');
    await page.screenshot({ path: path.join(out, 'no_webgl2.png') });
  } finally {
    await plain.close();
  }
  if (failures.length) console.log('failed: ' + failures.join('; '));
  console.log(`browser: ${passed} passed, ${failures.length} failed`);
  process.exit(failures.length === 0 ? 0 : 1);
})().catch((e) => {
  console.error(e);
  process.exit(1);
});
