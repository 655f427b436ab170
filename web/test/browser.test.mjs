// The browser build in headless Chromium, driven over its debugging protocol: the title draws,
// touch reaches the pages and moves the hero, saved files outlive a reload, the console stays
// clean. Run by scripts/test-web (LUMBRO_WEB_DIR names the build, LUMBRO_SHOTS where the
// screenshots go, CHROMIUM the browser).
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';

const WEB_DIR = process.env.LUMBRO_WEB_DIR;
const SHOTS = process.env.LUMBRO_SHOTS || path.join(WEB_DIR, 'screenshots');
const W = 960, H = 540;
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

let server, browser, base, profile;
const problems = [];  // console errors and uncaught exceptions, from every page

function watch(page) {
  page.on('console', (m) => {
    if (m.type() === 'error') problems.push(`console error: ${m.text()}`);
  });
  page.on('pageerror', (e) => problems.push(`uncaught: ${e.message}`));
  page.on('requestfailed', (r) => problems.push(`request failed: ${r.url()}`));
}

// A page of the game, running. `on` names another browser, `first` a script run before the page's own.
async function open(query = '', { on = browser, viewport = { width: W, height: H, hasTouch: true }, first } = {}) {
  const page = await on.newPage();
  await page.setViewport(viewport);
  watch(page);
  if (first) await page.evaluateOnNewDocument(first);
  await page.goto(base + query);
  await running(page);
  return page;
}

// A page opened and watched without touching it. Puppeteer's evaluate counts as a press of the
// player's (and browsers remember one for good), so what waits for the first tap is read through
// the debugging protocol's own evaluate instead: `read(expression)` gives the value.
async function openUntouched(query = '', { on = browser, first } = {}) {
  const page = await on.newPage();
  await page.setViewport({ width: W, height: H, hasTouch: true });
  watch(page);
  if (first) await page.evaluateOnNewDocument(first);
  const cdp = await page.createCDPSession();
  const read = async (expression) => {
    const { result, exceptionDetails } = await cdp.send('Runtime.evaluate', { expression, returnByValue: true });
    if (exceptionDetails) throw new Error(`${expression}: ${exceptionDetails.exception?.description ?? exceptionDetails.text}`);
    return result.value;
  };
  await page.goto(base + query);
  const end = Date.now() + 60000;
  const started = 'window.lumbroRunning === true && Module.ccall("lumbro_state", "string").length > 0';
  while (!(await read(started))) {
    assert.ok(Date.now() < end, 'the game did not start within a minute');
    await sleep(100);
  }
  const untouched = await read('navigator.userActivation.hasBeenActive');
  assert.equal(untouched, false, 'the page was pressed before the test pressed it');
  return { page, read };
}

function launch(extra = [], profileDir) {
  return puppeteer.launch({
    executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profileDir,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--ignore-gpu-blocklist',
           '--no-first-run', `--window-size=${W},${H}`, ...extra],
  });
}

async function running(page) {
  await page.waitForFunction('window.lumbroRunning === true', { timeout: 60000 });
  await page.waitForFunction(() => Module.ccall('lumbro_state', 'string').length > 0, { timeout: 10000 });
}

async function state(page) {
  return JSON.parse(await page.evaluate(() => Module.ccall('lumbro_state', 'string')));
}

async function waitFor(page, what, predicate, ms = 10000) {
  const end = Date.now() + ms;
  let s;
  while (Date.now() < end) {
    s = await state(page);
    if (predicate(s)) return s;
    await sleep(100);
  }
  assert.fail(`${what}: not within ${ms} ms; last state ${JSON.stringify(s)}`);
}

// The buttons a tap can press on the screen shown (the game's --list-ui), with their boxes in the
// page's CSS pixels: the canvas counts device pixels.
async function buttons(page) {
  return page.evaluate(() => {
    const ui = JSON.parse(Module.ccall('lumbro_ui', 'string'));
    const box = Module.canvas.getBoundingClientRect();
    const sx = box.width / ui.width, sy = box.height / ui.height;
    return {
      page: ui.page,
      ui: ui.ui.map((b) => ({ name: b.name, x: box.left + b.x * sx, y: box.top + b.y * sy, w: b.w * sx, h: b.h * sy })),
    };
  });
}

// The centre of the named button once it can be pressed.
async function centreOf(page, name, ms = 10000) {
  const end = Date.now() + ms;
  let shown;
  while (Date.now() < end) {
    shown = await buttons(page);
    const b = shown.ui.find((u) => u.name === name);
    if (b) return { x: b.x + b.w / 2, y: b.y + b.h / 2 };
    await sleep(100);
  }
  assert.fail(`no button ${name} within ${ms} ms; ${shown.page} shows ${shown.ui.map((u) => u.name).join(', ')}`);
}

async function tap(page, name) {
  const at = await centreOf(page, name);
  await page.touchscreen.tap(at.x, at.y);
}

// The full-screen control covers none of the buttons shown.
async function controlClear(page) {
  const box = await page.$eval('#fullscreen', (e) => e.getBoundingClientRect().toJSON());
  const { page: shown, ui } = await buttons(page);
  assert.ok(box.width > 0 && ui.length > 0, `control ${JSON.stringify(box)}, buttons ${ui.length}`);
  for (const b of ui)
    assert.ok(box.right <= b.x || b.x + b.w <= box.left || box.bottom <= b.y || b.y + b.h <= box.top,
              `the control ${JSON.stringify(box)} covers ${b.name} on ${shown}`);
}

async function shot(page, name) {
  fs.mkdirSync(SHOTS, { recursive: true });
  const file = path.join(SHOTS, name);
  await page.screenshot({ path: file });
  return file;
}

// Share of the pixels in a part of a screenshot that each colour test accepts, the PNG decoded by
// the page itself.
async function colourShares(page, file, box, tests) {
  const data = fs.readFileSync(file).toString('base64');
  return page.evaluate(async (png, b, t) => {
    const img = new Image();
    img.src = 'data:image/png;base64,' + png;
    await img.decode();
    const c = document.createElement('canvas');
    c.width = img.width;
    c.height = img.height;
    const g = c.getContext('2d');
    g.drawImage(img, 0, 0);
    const px = g.getImageData(b.x, b.y, b.w, b.h).data;
    const fns = Object.fromEntries(Object.entries(t).map(([k, src]) => [k, new Function('r', 'g', 'b', 'return ' + src)]));
    const counts = Object.fromEntries(Object.keys(t).map((k) => [k, 0]));
    for (let i = 0; i < px.length; i += 4)
      for (const k in fns) if (fns[k](px[i], px[i + 1], px[i + 2])) counts[k]++;
    const n = px.length / 4;
    return Object.fromEntries(Object.entries(counts).map(([k, v]) => [k, v / n]));
  }, data, box, tests);
}

async function prefsText(page) {
  return page.evaluate(() => {
    try {
      return FS.readFile('/prefs/prefs.json', { encoding: 'utf8' });
    } catch (e) {
      return '';
    }
  });
}

before(async () => {
  assert.ok(WEB_DIR && fs.existsSync(path.join(WEB_DIR, 'lumbro.wasm')), 'LUMBRO_WEB_DIR holds no built page');
  server = await serve(WEB_DIR, 0);
  base = `http://127.0.0.1:${server.address().port}/`;
  profile = fs.mkdtempSync(path.join(os.tmpdir(), 'lumbro-chromium-'));
  browser = await launch(['--autoplay-policy=no-user-gesture-required'], profile);
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  if (profile) fs.rmSync(profile, { recursive: true, force: true });
});

describe('title and pages by touch', () => {
  test('the title page draws the logo, and a tap on PLAY opens the mode page', async () => {
    const page = await open();
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage' && s.frame > 30);
    const file = await shot(page, 'title.png');
    // The logo's letters: orange bodies with yellow tops, over the light blue sky.
    const shares = await colourShares(page, file, { x: 200, y: 90, w: 560, h: 160 }, {
      orange: 'r > 200 && g > 90 && g < 170 && b < 80',
      yellow: 'r > 220 && g >= 170 && b < 110',
      sky: 'b > 200 && r < 160',
    });
    assert.ok(shares.orange > 0.08 && shares.yellow > 0.03 && shares.sky > 0.2, `logo colours: ${JSON.stringify(shares)}`);

    await tap(page, 'ButtonPlay');
    await waitFor(page, 'the mode page after a tap on PLAY', (s) => s.page === 'ModePage');
    await shot(page, 'mode.png');
    await page.close();
  });

  test('QUIT ends the game and the page says how to play again', async () => {
    const page = await open();
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage');
    await tap(page, 'ButtonQuit');
    await page.waitForFunction(() => getComputedStyle(document.getElementById('problem')).display !== 'none',
                               { timeout: 10000 });
    assert.match(await page.$eval('#problem', (e) => e.textContent), /Reload the page to play again/);
    await page.close();
  });
});

describe('links', () => {
  test('MORE GAMES opens its web address in a new tab', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: W, height: H, hasTouch: true });
    watch(page);
    // The tab is only recorded: the test opens nothing outside this machine.
    await page.evaluateOnNewDocument(() => {
      window.openedTabs = [];
      window.open = (url, target) => {
        window.openedTabs.push({ url, target });
        return null;
      };
    });
    await page.goto(base);
    await running(page);
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage');
    await tap(page, 'ButtonMoreGames');
    await page.waitForFunction(() => window.openedTabs.length > 0, { timeout: 5000 });
    const [tab] = await page.evaluate(() => window.openedTabs);
    assert.match(tab.url, /^https?:\/\/[^/]/);
    assert.equal(tab.target, '_blank');
    await page.close();
  });

  test('the ad bridge answers that no video is ready, as on the desktop', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: W, height: H, hasTouch: true });
    watch(page);
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    await page.goto(base);
    await running(page);
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage');
    assert.ok(lines.some((l) => /rewarded video service initialised: no/.test(l)), lines.join('\n'));
    await page.close();
  });
});

describe('playing 1-1', () => {
  test('holding the right arrow runs the hero right on 1-1; frame times', async () => {
    const page = await open('?args=--world+1+--level+1');
    const start = await waitFor(page, 'the hero standing in 1-1',
                                (s) => s.page === 'GamePage' && s.hero && s.hero.active && s.hero.grounded && s.frame > 30);
    await page.evaluate(() => Module.ccall('lumbro_frame_times', 'string', ['number'], [1]));
    const right = await centreOf(page, 'ButtonRight');
    const since = Date.now();
    await page.touchscreen.touchStart(right.x, right.y);
    await sleep(500);  // short of the first walker
    const moving = await state(page);
    await page.touchscreen.touchEnd();
    await shot(page, 'level-1-1.png');
    assert.ok(moving.hero.x > start.hero.x + 0.8, `hero from x ${start.hero.x} to ${moving.hero.x}`);
    const stopped = await waitFor(page, 'the hero stopping after the touch ends', (s) => Math.abs(s.hero.vx) < 0.01);
    const later = await state(page);
    assert.ok(Math.abs(later.hero.x - stopped.hero.x) < 0.3, 'the hero keeps running after the finger left');

    // Three more seconds of the level, for the frame time figure.
    await sleep(3000);
    const [count, mean, max] = (await page.evaluate(() => Module.ccall('lumbro_frame_times', 'string', ['number'], [0])))
      .split(' ').map(Number);
    const rate = count / ((Date.now() - since) / 1000);
    console.log(`# frame time on 1-1 in headless Chromium: ${mean.toFixed(2)} ms mean, ${max.toFixed(2)} ms at most, ` +
                `${count} frames at ${rate.toFixed(1)} a second`);
    assert.ok(count > 60, `only ${count} frames ran`);
    await page.close();
  });

  test('the keyboard runs him too, as on the desktop', async () => {
    const page = await open('?args=--world+1+--level+1');
    const start = await waitFor(page, 'the hero standing in 1-1',
                                (s) => s.page === 'GamePage' && s.hero && s.hero.active && s.hero.grounded && s.frame > 30);
    await page.keyboard.down('ArrowRight');
    await sleep(500);
    const moving = await state(page);
    await page.keyboard.up('ArrowRight');
    assert.ok(moving.hero.x > start.hero.x + 0.8, `hero from x ${start.hero.x} to ${moving.hero.x}`);
    await page.close();
  });
});

describe('the page\'s shape', () => {
  test('a window turned 4:3 shows less of the level, as a desktop window would', async () => {
    const page = await open('?args=--world+1+--level+1');
    const wide = await waitFor(page, '1-1 at 16:9', (s) => s.page === 'GamePage' && s.frame > 10);
    await page.setViewport({ width: 720, height: 540, hasTouch: true });
    const narrow = await waitFor(page, 'the view narrowing at 4:3', (s) => s.camera.halfWidth < wide.camera.halfWidth - 1);
    assert.ok(Math.abs(narrow.camera.halfWidth / wide.camera.halfWidth - 0.75) < 0.02,
              `half widths ${wide.camera.halfWidth} then ${narrow.camera.halfWidth}`);
    await shot(page, 'level-1-1-4x3.png');
    await page.close();
  });

  test('held upright, the page asks to turn the device, and a tap plays on upright', async () => {
    const page = await browser.newPage();
    await page.setViewport({ width: 405, height: 720, hasTouch: true, isMobile: true });
    watch(page);
    await page.goto(base);
    await running(page);
    const shown = () => page.$eval('#turn', (e) => getComputedStyle(e).display !== 'none');
    assert.equal(await shown(), true);
    await shot(page, 'portrait.png');
    await page.touchscreen.tap(200, 360);
    await page.waitForFunction(() => getComputedStyle(document.getElementById('turn')).display === 'none');
    await page.close();
  });
});

describe('levels of each series load in the page', () => {
  // The maps' numbers go through the page's own number reading: a level that loads wrong shows
  // here as a hero who never lands, or no monsters.
  for (const args of ['--mode+troll+--level+1', '--mode+other+--level+1', '--world+4+--level+4']) {
    test(args.replaceAll('+', ' '), async () => {
      const page = await open('?args=' + args);
      const s = await waitFor(page, 'the hero standing in the level',
                              (t) => t.page === 'GamePage' && t.hero && t.hero.active && t.hero.grounded && t.frame > 30);
      assert.ok(s.monsters > 0 && s.time > 0, JSON.stringify(s));
      await page.close();
    });
  }
});

describe('saved files', () => {
  test('what a page load saved is there after a reload', async () => {
    const page = await open();
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage');
    await tap(page, 'ButtonPlay');
    await waitFor(page, 'the mode page', (s) => s.page === 'ModePage');
    await tap(page, 'ButtonClassicModeEarly');
    await waitFor(page, 'the page after CLASSIC', (s) => s.page !== 'ModePage');
    const saved = await prefsText(page);
    assert.match(saved, /"mode": 1/, 'choosing CLASSIC saved no mode');
    // The game's own copy to the browser's storage runs in the background: a moment for it.
    await sleep(1000);

    await page.reload();
    await running(page);
    assert.equal(await prefsText(page), saved);
    await page.close();
  });
});

describe('a damaged store', () => {
  test('gives the defaults with one warning naming the file, and the game starts', async () => {
    const page = await open();
    // Damage the stored preferences the way a half-written file would look.
    await page.evaluate(() => new Promise((resolve, reject) => {
      FS.writeFile('/prefs/prefs.json', '{"mode": 1, "CCoin');
      FS.syncfs(false, (err) => (err ? reject(err) : resolve()));
    }));
    const warnings = [];
    page.on('console', (m) => {
      if (m.type() === 'warn' && /preferences/.test(m.text())) warnings.push(m.text());
    });
    await page.reload();
    await running(page);
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage');
    assert.equal(warnings.length, 1, warnings.join('\n'));
    assert.match(warnings[0], /'\/prefs\/prefs\.json' is damaged: .*using defaults/);
    await page.close();
  });
});

describe('a browser without what the game needs', () => {
  test('a page without WebGL says so in words', async () => {
    const bare = await puppeteer.launch({
      executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--disable-webgl', '--disable-3d-apis', '--no-first-run'],
    });
    try {
      const page = await bare.newPage();
      await page.goto(base);
      const text = await page.$eval('#problem', (e) => (getComputedStyle(e).display === 'none' ? '' : e.textContent));
      assert.match(text, /cannot start: this browser has no WebGL/);
    } finally {
      await bare.close();
    }
  });

  test('a page without WebAssembly says so in words, and loads no game', async () => {
    const page = await browser.newPage();
    const asked = [];
    page.on('request', (r) => asked.push(r.url()));
    await page.evaluateOnNewDocument(() => {
      delete window.WebAssembly;
    });
    await page.goto(base);
    const text = await page.$eval('#problem', (e) => (getComputedStyle(e).display === 'none' ? '' : e.textContent));
    assert.match(text, /cannot start: this browser does not run WebAssembly/);
    assert.ok(!asked.some((u) => /\.(wasm|data)$/.test(u)), `nothing of the game is fetched: ${asked.join(' ')}`);
    await page.close();
  });
});

describe('sound', () => {
  // A browser that holds the sound until the player has touched the page, as phones and desktop
  // browsers do. (This Chromium lets an audio context run under user-gesture-required.)
  let strict;
  before(async () => {
    strict = await launch(['--autoplay-policy=document-user-activation-required']);
  });
  after(async () => {
    if (strict) await strict.close();
  });

  const gestures = [
    ['tap', (page) => page.touchscreen.tap(W / 2, 20)],  // the sky over the logo: no button
    ['key', (page) => page.keyboard.press('KeyX')],  // a key the game leaves alone
  ];
  for (const [gesture, act] of gestures) {
    test(`is held until the first ${gesture}, then the music plays`, async () => {
      const { page, read } = await openUntouched('', { on: strict });
      while ((await read('JSON.parse(Module.ccall("lumbro_state", "string")).frame')) < 30) await sleep(100);
      // Every block of samples the game hands the browser, and the loudest of them.
      await read(`(() => {
        const node = Module.SDL2.audio.scriptProcessorNode;
        const fill = node.onaudioprocess;
        window.heard = { blocks: 0, loudest: 0 };
        node.onaudioprocess = (e) => {
          fill(e);
          heard.blocks++;
          for (let c = 0; c < e.outputBuffer.numberOfChannels; c++)
            for (const v of e.outputBuffer.getChannelData(c)) heard.loudest = Math.max(heard.loudest, Math.abs(v));
        };
      })()`);
      await sleep(500);
      const before = await read('({ state: Module.SDL2.audioContext.state, ...heard })');
      assert.deepEqual(before, { state: 'suspended', blocks: 0, loudest: 0 });

      await act(page);
      await page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', { timeout: 5000 });
      await page.waitForFunction(() => heard.loudest > 0.01, { timeout: 5000 });
      assert.equal((await state(page)).page, 'HomePage', `the ${gesture} pressed something`);
      await page.close();
    });
  }
});

describe('full screen', () => {
  const fullElement = (page) => page.evaluate(() => (document.fullscreenElement ? document.fullscreenElement.id : null));
  const controlShown = (page) => page.$eval('#fullscreen', (e) => getComputedStyle(e).display !== 'none');

  test('the control sits clear of every button, on the title and in a level', async () => {
    for (const query of ['', '?args=--world+1+--level+1']) {
      const page = await open(query);
      await waitFor(page, 'a page with its buttons', (s) => s.frame > 60);
      await controlClear(page);
      await page.close();
    }
  });

  const asks = [
    ['the control', (page) => page.click('#fullscreen')],
    ['F11', (page) => page.keyboard.press('F11')],
  ];
  for (const [what, act] of asks) {
    test(`${what} puts the game's box in full screen and the control goes`, async () => {
      const page = await open();
      await waitFor(page, 'the title page', (s) => s.page === 'HomePage');
      assert.equal(await controlShown(page), true);
      await act(page);
      await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
      assert.equal(await fullElement(page), 'game');
      assert.equal(await controlShown(page), false);
      assert.equal((await state(page)).page, 'HomePage', `${what} pressed something in the game`);
      await page.keyboard.press('F11');
      await page.waitForFunction(() => document.fullscreenElement === null, { timeout: 5000 });
      assert.equal(await controlShown(page), true);
      await page.close();
    });
  }

  test('--fullscreen waits for the first tap; a browser without full screen shows no control', async () => {
    const { page, read } = await openUntouched('?args=--fullscreen');
    await sleep(300);
    assert.equal(await read('document.fullscreenElement'), null);
    await page.touchscreen.tap(W / 2, 20);
    await page.waitForFunction(() => document.fullscreenElement !== null, { timeout: 5000 });
    await page.close();

    const without = await open('', {
      first: () => Object.defineProperty(Document.prototype, 'fullscreenEnabled', { get: () => false }),
    });
    assert.equal(await controlShown(without), false);
    await without.close();
  });
});

describe('a pad on a desktop', () => {
  // A standard-mapping pad as a browser reports one, seen from its gamepadconnected event on.
  function fakePad() {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 }));
    const pad = { id: 'Test pad (STANDARD GAMEPAD)', index: 0, connected: true, mapping: 'standard', timestamp: 1,
                  axes: [0, 0, 0, 0], buttons };
    let plugged = false;
    Object.defineProperty(Navigator.prototype, 'getGamepads', { value: () => (plugged ? [pad, null, null, null] : []) });
    window.testPad = {
      plug() {
        plugged = true;
        const e = new Event('gamepadconnected');
        e.gamepad = pad;
        window.dispatchEvent(e);
      },
      set(button, down) {
        buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
        pad.timestamp += 1;
      },
    };
  }
  const A = 0, RIGHT_PAD = 15;
  // Plugs the pad in and waits for the game to take it (a frame later).
  async function plug(page) {
    const taken = new Promise((resolve) => page.on('console', (m) => {
      if (/game controller connected/.test(m.text())) resolve();
    }));
    await page.evaluate(() => testPad.plug());
    await taken;
  }
  async function press(page, button, ms = 150) {
    await page.evaluate((b) => testPad.set(b, true), button);
    await sleep(ms);
    await page.evaluate((b) => testPad.set(b, false), button);
    await sleep(150);
  }

  test('A shows the focus, then presses PLAY', async () => {
    const page = await open('', { first: fakePad });
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage' && s.frame > 30);
    await plug(page);
    await press(page, A);
    assert.equal((await state(page)).page, 'HomePage', 'the first A pressed a button unseen');
    await press(page, A);
    await waitFor(page, 'the mode page after A', (s) => s.page === 'ModePage');
    await page.close();
  });

  test('the pad\'s right runs the hero right on 1-1', async () => {
    const page = await open('?args=--world+1+--level+1', { first: fakePad });
    const start = await waitFor(page, 'the hero standing in 1-1',
                                (s) => s.page === 'GamePage' && s.hero && s.hero.active && s.hero.grounded && s.frame > 30);
    await plug(page);
    await press(page, RIGHT_PAD, 500);
    const moved = await state(page);
    assert.ok(moved.hero.x > start.hero.x + 0.8, `hero from x ${start.hero.x} to ${moved.hero.x}`);
    await page.close();
  });
});

describe('a phone held sideways', () => {
  // 844x390 CSS pixels at three device pixels each, by touch.
  const phone = { width: 844, height: 390, deviceScaleFactor: 3, isMobile: true, hasTouch: true };

  test('taps find PLAY and CLASSIC, the right arrow runs the hero, the control covers no button', async () => {
    const page = await open('', { viewport: phone });
    await waitFor(page, 'the title page', (s) => s.page === 'HomePage' && s.frame > 30);
    await shot(page, 'phone-title.png');
    await controlClear(page);
    await tap(page, 'ButtonPlay');
    await waitFor(page, 'the mode page', (s) => s.page === 'ModePage');
    await tap(page, 'ButtonClassicModeEarly');
    await waitFor(page, 'the page after CLASSIC', (s) => s.page !== 'ModePage');
    await page.close();

    const level = await open('?args=--world+1+--level+1', { viewport: phone });
    const start = await waitFor(level, 'the hero standing in 1-1',
                                (s) => s.page === 'GamePage' && s.hero && s.hero.active && s.hero.grounded && s.frame > 30);
    const right = await centreOf(level, 'ButtonRight');
    await level.touchscreen.touchStart(right.x, right.y);
    await sleep(500);
    const moving = await state(level);
    await level.touchscreen.touchEnd();
    await shot(level, 'phone-level-1-1.png');
    await controlClear(level);
    assert.ok(moving.hero.x > start.hero.x + 0.8, `hero from x ${start.hero.x} to ${moving.hero.x}`);
    await level.close();
  });
});

describe('the console', () => {
  test('no page showed an error', () => {
    assert.deepEqual(problems, []);
  });
});
