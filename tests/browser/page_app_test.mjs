// The page as a player's app, in headless Chromium: it fits every screen,
// leaves the browser its keys, gets out of a damaged best score, keeps its
// own volume apart from the game's sound switch, installs and plays offline,
// reads the stored record's bytes as the native program reads the file, and
// takes a key script longer than any server would in the address's fragment;
// a run that cannot begin says why and leads to a normal game.
// Part of the browser test (browser_test.mjs); also runs alone:
//   node tests/browser/page_app_test.mjs
import { execFileSync } from "node:child_process";
import { appendFileSync, copyFileSync, cpSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync }
  from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve } from "../../scripts/serve.mjs";
import { compareScreens, newContext, openBrowser, pageDirectory, pageScreen, pageUrl, readPng, root, runNative, servePage,
  waitFor } from "./browser.mjs";

const clock = "12:34:56";
const pictures = ["pingmove", "pingwale", "pingsurp", "pingfrom", "pingtitl", "pingplay"];
const recordKey = "glacius/glacius.hgh";
const firstRunRecord = '0,"GLACIUS"\r\n';
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));

// The screens a player holds: phones upright and sideways, a tablet
// upright, a laptop; and the smallest and largest the page is made for.
// On a phone the toolbar is one row (`oneRow`), and upright the picture is
// the page's whole width.
const viewports = [
  { name: "phone-upright", width: 390, height: 844, touch: true, look: true, oneRow: true },
  { name: "phone-sideways", width: 844, height: 390, touch: true, look: true, oneRow: true },
  { name: "tablet-upright", width: 768, height: 1024, touch: true, look: true },
  { name: "laptop", width: 1280, height: 800, touch: false, look: true },
  { name: "small-phone-upright", width: 320, height: 480, touch: true, oneRow: true },
  { name: "small-phone-sideways", width: 480, height: 320, touch: true, oneRow: true },
  { name: "tablet-sideways", width: 1024, height: 768, touch: true },
  { name: "desktop-upright", width: 1080, height: 1920, touch: false },
  { name: "wide-desktop", width: 2560, height: 1440, touch: false },
];

// A folder where the native program finds the picture files.
function nativeFolder() {
  const folder = mkdtempSync(join(tmpdir(), "glacius-app-"));
  for (const name of pictures) copyFileSync(join(root, "build-web", "pictures", `${name}.pix`), join(folder, `${name}.pix`));
  return folder;
}

// The native title at 7 s with the high-score file holding `bytes` (none: no file).
function nativeTitle(folder, bytes) {
  rmSync(join(folder, "glacius.hgh"), { force: true });
  if (bytes !== null) writeFileSync(join(folder, "glacius.hgh"), bytes);
  rmSync(join(folder, "title.png"), { force: true });
  runNative(["--headless", "--clock", clock, "--until", "7", "--screenshot", "7:title.png"], folder);
  return readPng(join(folder, "title.png"));
}

// A page of its own (an empty storage), with what it says logged.
async function newPage(browser) {
  const context = await newContext(browser);
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  return { context, page };
}

// The stored record, set before the page's program reads it.
async function storeRecord(page, base, text) {
  await page.goto(`${base}manifest.webmanifest`);  // the page's origin, without running the game
  await page.evaluate((key, value) => {
    if (value === null) window.localStorage.removeItem(key);
    else window.localStorage.setItem(key, value);
  }, recordKey, text);
}

// How the page is laid out: the picture against the space that the toolbar
// and the touch buttons leave it, and whatever overlaps or spills over.
function layoutInPage() {
  const box = (e) => e.getBoundingClientRect();
  const shown = (e) => box(e).width > 0 && box(e).height > 0;
  const p = window.glacius.pictureRect();
  const picture = { left: p.left, top: p.top, right: p.left + p.width, bottom: p.top + p.height };
  const bar = box(document.getElementById("bar"));
  const pads = [...document.querySelectorAll(".pad")].filter(shown).map(box);
  const keys = [...document.querySelectorAll(".key")].filter(shown).map(box);
  const controls = [...document.querySelectorAll("#bar button, #bar input")].filter(shown).map(box);
  const width = window.innerWidth;
  const height = window.innerHeight;
  const below = pads.length > 0 && pads.every((pad) => pad.top >= picture.bottom - 1);
  let spaceWidth = width;
  let spaceHeight = height - bar.bottom;
  if (below) spaceHeight -= Math.max(...pads.map((pad) => pad.height));
  else spaceWidth -= pads.reduce((sum, pad) => sum + pad.width, 0);
  const fill = Math.max(p.width / spaceWidth, p.height / spaceHeight);

  const problems = [];
  const overlap = (a, b) => a.left < b.right - 0.5 && b.left < a.right - 0.5 && a.top < b.bottom - 0.5 && b.top < a.bottom - 0.5;
  const inside = (r) => r.left >= -0.5 && r.top >= -0.5 && r.right <= width + 0.5 && r.bottom <= height + 0.5;
  keys.forEach((k, i) => {
    if (overlap(k, picture)) problems.push(`touch button ${i} over the picture`);
    if (!inside(k)) problems.push(`touch button ${i} outside the page`);
    keys.slice(i + 1).forEach((other, j) => { if (overlap(k, other)) problems.push(`touch buttons ${i} and ${i + j + 1} overlap`); });
  });
  controls.forEach((c, i) => {
    if (overlap(c, picture)) problems.push(`toolbar control ${i} over the picture`);
    if (!inside(c)) problems.push(`toolbar control ${i} outside the page`);
    controls.slice(i + 1).forEach((other, j) => { if (overlap(c, other)) problems.push(`toolbar controls ${i} and ${i + j + 1} overlap`); });
  });
  if (!inside(picture)) problems.push("the picture is outside the page");
  // The toolbar's rows: its controls, by the heights their middles stand at.
  const middles = [...document.querySelectorAll("#bar > *, #more-items > *")].filter(shown).map(box)
    .map((r) => (r.top + r.bottom) / 2).sort((a, b) => a - b);
  const rows = middles.filter((m, i) => i === 0 || m - middles[i - 1] > 8).length;
  for (const id of ["help", "options"]) {
    const button = document.getElementById(id);
    if (!button || !shown(button)) problems.push(`no ${id} button in the toolbar`);
  }
  const mute = document.getElementById("mute");
  const style = getComputedStyle(mute);
  const lines = (mute.clientHeight - parseFloat(style.paddingTop) - parseFloat(style.paddingBottom)) /
    parseFloat(style.lineHeight === "normal" ? "18" : style.lineHeight);
  if (lines > 1.5) problems.push(`the volume button takes ${lines.toFixed(1)} lines`);
  if (document.documentElement.scrollWidth > width || document.documentElement.scrollHeight > height)
    problems.push("the page scrolls");
  return { fill: Number(fill.toFixed(3)), padsBelow: below, pads: pads.length, rows, pictureWidth: p.width,
    picture: `${p.width.toFixed(0)}x${p.height.toFixed(0)}`, space: `${spaceWidth.toFixed(0)}x${spaceHeight.toFixed(0)}`, problems };
}

async function everyViewport(browser, base, check) {
  const shots = join(root, "build-web", "viewports");
  mkdirSync(shots, { recursive: true });
  for (const viewport of viewports) {
    const { context, page } = await newPage(browser);
    await page.setViewport({ width: viewport.width, height: viewport.height, deviceScaleFactor: viewport.touch ? 2 : 1,
      isMobile: viewport.touch, hasTouch: viewport.touch, isLandscape: viewport.width > viewport.height });
    await page.goto(pageUrl(base, { headless: true, clock, until: 7 }));
    await waitFor(page, (s) => s.ended, "the title", 60000);
    // The last resize drawn: the canvas has its box's size in device pixels.
    await page.waitForFunction(() => {
      const canvas = document.getElementById("canvas");
      const ratio = window.devicePixelRatio || 1;
      return canvas.width === Math.max(1, Math.round(canvas.clientWidth * ratio)) &&
        canvas.height === Math.max(1, Math.round(canvas.clientHeight * ratio));
    }, { timeout: 10000 }).catch(() => {});
    const layout = await page.evaluate(layoutInPage);
    const upright = viewport.height > viewport.width;
    check(layout.fill >= 0.9 && layout.problems.length === 0 && (!viewport.touch || layout.padsBelow === upright),
      `${viewport.width}x${viewport.height}: the picture fills the space the pads leave, nothing overlaps`,
      JSON.stringify(layout));
    if (viewport.oneRow) {
      const whole = !upright || Math.abs(layout.pictureWidth - viewport.width) < 0.5;
      check(layout.rows === 1 && whole, `${viewport.width}x${viewport.height}: the toolbar is one row` +
        (upright ? ", and the picture the whole width" : ""), JSON.stringify({ rows: layout.rows, picture: layout.picture }));
    }
    if (viewport.look) await page.screenshot({ path: join(shots, `${viewport.name}-${viewport.width}x${viewport.height}.png`) });
    await context.close();
  }
  console.log(`     (the screenshots to look at are in build-web/viewports/)`);
}

// On a small phone the toolbar's other buttons wait behind "More": it opens
// a menu of them inside the page, a choice closes it (Settings opens its
// panel), and so do Esc, with no key reaching the game, and a tap elsewhere.
async function moreMenu(browser, base, check) {
  const { context, page } = await newPage(browser);
  await page.setViewport({ width: 320, height: 480, deviceScaleFactor: 2, isMobile: true, hasTouch: true });
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.tap("#start");
  await waitFor(page, (s) => s.started && s.time > 0.5, "the start");
  const menu = () => page.evaluate(() => {
    const items = document.getElementById("more-items");
    const shown = [...items.querySelectorAll("button")].filter((b) => b.getClientRects().length > 0);
    return { open: items.classList.contains("open"), expanded: document.getElementById("more").getAttribute("aria-expanded"),
      shown: shown.map((b) => b.id),
      inside: shown.every((b) => { const r = b.getBoundingClientRect(); return r.left >= 0 && r.right <= innerWidth && r.bottom <= innerHeight; }),
      settings: !document.getElementById("settings").classList.contains("hidden"),
      keys: window.glacius.status().keysPressed };
  });
  const closed = await menu();
  await page.tap("#more");
  const open = await menu();
  await page.tap("#settings-button");
  const chosen = await menu();
  check(closed.shown.length === 0 && open.open && open.expanded === "true" && open.inside &&
    ["shot", "save-recording", "open-recording", "settings-button"].every((id) => open.shown.includes(id)) &&
    !chosen.open && chosen.expanded === "false" && chosen.settings,
  "320x480: More opens a menu of the other buttons, and Settings there opens its panel",
  JSON.stringify({ closed, open, chosen }));
  await page.click("#settings-close");
  await page.tap("#more");
  await page.keyboard.press("Escape");
  const escaped = await menu();
  await page.tap("#more");
  await page.tap("#canvas");
  const tapped = await menu();
  check(!escaped.open && escaped.keys === open.keys && !tapped.open,
    "Esc closes the menu without reaching the game, and so does a tap elsewhere", JSON.stringify({ escaped, tapped }));
  await context.close();
}

// Keys: the game's are the game's; the browser keeps its own, and every key
// with Ctrl, Alt or Meta, before the first gesture and after it.
async function browserKeys(browser, base, check) {
  const browserOwn = [["Tab"], ["F5"], ["F11"], ["F12"], ["Home"], ["F1"], ["l", "ctrlKey"], ["r", "ctrlKey"],
    ["f", "ctrlKey"], ["Enter", "altKey"], ["ArrowLeft", "altKey"], ["r", "metaKey"], ["c", "ctrlKey"]];
  const gameOwn = [["a"], ["Z"], ["7"], ["["], ["Backspace"], ["ArrowUp"], ["ArrowRight"], ["F10"]];
  const dispatch = (page, [key, modifier]) => page.evaluate((k, m) => {
    const event = new KeyboardEvent("keydown", { key: k, [m || "shiftKey"]: !!m, bubbles: true, cancelable: true });
    document.getElementById("canvas").dispatchEvent(event);
    return event.defaultPrevented;
  }, key, modifier);
  const named = ([key, modifier]) => (modifier ? `${modifier.replace("Key", "")}+${key}` : key);

  const { context, page } = await newPage(browser);
  await page.bringToFront();
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0 && s.time === 0, "the first frame");
  const before = [];
  for (const key of browserOwn) if (await dispatch(page, key)) before.push(named(key));
  const waiting = await page.evaluate(() => window.glacius.status());
  check(before.length === 0 && !waiting.started, "before the start, the browser's keys stay the browser's and start nothing",
    before.join(", "));

  await page.keyboard.press("Enter");
  await waitFor(page, (s) => s.started && s.time > 0.5, "the start");
  const taken = [];
  const pressed = (await page.evaluate(() => window.glacius.status())).keysPressed;
  for (const key of browserOwn) if (await dispatch(page, key)) taken.push(named(key));
  const afterBrowser = (await page.evaluate(() => window.glacius.status())).keysPressed;
  const refused = [];
  for (const key of gameOwn) if (!(await dispatch(page, key))) refused.push(named(key));
  const afterGame = (await page.evaluate(() => window.glacius.status())).keysPressed;
  check(taken.length === 0 && afterBrowser === pressed, "after the start, the game takes none of the browser's keys",
    taken.join(", "));
  check(refused.length === 0 && afterGame === afterBrowser + gameOwn.length, "the game's keys go to the game",
    `${refused.join(", ")}; ${afterGame - afterBrowser} of ${gameOwn.length} pressed`);

  // A keyboard user reaches the toolbar, and a control's Enter is the control's.
  await page.focus("#canvas");
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
  const focused = await page.evaluate(() => document.activeElement.id);
  await page.keyboard.press("Enter");
  const panel = await page.evaluate(() => ({
    open: !document.getElementById("settings").classList.contains("hidden"),
    keys: window.glacius.status().keysPressed }));
  check(focused === "settings-button" && panel.open && panel.keys === afterGame,
    "Shift+Tab from the screen reaches the toolbar, and Enter there opens the settings", JSON.stringify({ focused, ...panel }));
  await context.close();
}

// A stored record that cannot be read: the page offers the reset, asks once
// more, stores the first-run record and starts again; the settings panel
// resets too.
async function damagedRecord(browser, base, check, native) {
  // Which records count as unreadable: the game's own verdict at its start.
  const cases = [["hello", true], ["", true], ['120\r\n"ABC"\r\n', false], [null, false]];
  for (const [text, unreadable] of cases) {
    const { context, page } = await newPage(browser);
    await storeRecord(page, base, text);
    await page.goto(pageUrl(base, { headless: true, clock, keys: "4 Space", until: 10 }));
    const status = await waitFor(page, (s) => s.ended, "the end of the run", 60000);
    check(status.recordUnreadable === unreadable && status.exitStatus === (unreadable ? 1 : 0),
      `a stored record ${JSON.stringify(text)} is ${unreadable ? "" : "not "}reported unreadable`,
      JSON.stringify({ recordUnreadable: status.recordUnreadable, exitStatus: status.exitStatus }));
    await context.close();
  }

  const { context, page } = await newPage(browser);
  await page.bringToFront();
  await storeRecord(page, base, "hello");
  // Space ends the intro, the load fails and the error screen comes; a
  // second Space ends the run.
  await page.goto(pageUrl(base, { clock, keys: "1 Space\n3 Space" }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.keyboard.press("Enter");
  await waitFor(page, (s) => s.ended, "the end on the error screen", 30000);
  await page.waitForFunction(() => !document.getElementById("damaged").classList.contains("hidden"), { timeout: 10000 })
    .catch(() => {});
  const offered = await page.evaluate(() => ({
    damaged: !document.getElementById("damaged").classList.contains("hidden"),
    ended: !document.getElementById("ended").classList.contains("hidden"),
    focus: document.activeElement.textContent }));
  await page.keyboard.press("Space");  // no new start that would only end the same way
  await sleep(300);
  const stays = await page.evaluate(() => window.glacius.status().ended);
  check(offered.damaged && !offered.ended && offered.focus === "Reset the best score" && stays,
    "an unreadable record ends on an offer to reset the best score, not a new start", JSON.stringify(offered));

  await page.click("#damaged .reset-best");
  await page.click("#confirm-no");
  const kept = await page.evaluate((key) => window.localStorage.getItem(key), recordKey);
  await page.click("#damaged .reset-best");
  const asked = await page.evaluate(() => !document.getElementById("confirm").classList.contains("hidden"));
  // The question stands on its own: the damaged record's text does not show through it.
  const behind = await page.evaluate(() => getComputedStyle(document.getElementById("confirm")).backgroundColor);
  await Promise.all([page.waitForNavigation(), page.click("#confirm-yes")]);
  const stored = await page.evaluate((key) => window.localStorage.getItem(key), recordKey);
  check(kept === "hello" && asked && stored === firstRunRecord,
    "the reset asks first, then stores the first-run record and reloads", JSON.stringify({ kept, stored }));
  check(behind === "rgb(0, 0, 0)", "the reset's question is opaque over the damaged record's text", behind);

  // After the reset the game plays on from the first-run record, as natively.
  await page.goto(pageUrl(base, { headless: true, clock, until: 7 }));
  await waitFor(page, (s) => s.ended, "the title", 60000);
  const difference = compareScreens(await pageScreen(page), nativeTitle(native, firstRunRecord));
  check(difference === null, "after the reset the title is the native first-run title", difference || "");

  // The settings panel has the same reset.
  await storeRecord(page, base, '120\r\n"ABC"\r\n');
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.click("#settings-button");
  await page.click("#settings .reset-best");
  await Promise.all([page.waitForNavigation(), page.click("#confirm-yes")]);
  const again = await page.evaluate((key) => window.localStorage.getItem(key), recordKey);
  check(again === firstRunRecord, "the settings panel resets the best score too", JSON.stringify(again));
  await context.close();
}

// The toolbar's control is the page's own volume and mute, apart from the
// game's switch on F10; the page remembers both.
async function pageVolume(browser, base, check) {
  const { context, page } = await newPage(browser);
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  const labels = await page.evaluate(() => ({
    control: document.getElementById("volume-control").title,
    mute: document.getElementById("mute").textContent,
    f10: document.querySelector(".key[data-scan='68']").getAttribute("aria-label") }));
  check(!/sound/i.test(labels.mute) && /F10/.test(labels.control) && /game's sound switch/.test(labels.f10),
    "the toolbar's control is labelled as the page's volume, F10 as the game's switch", JSON.stringify(labels));

  await page.click("#mute");
  const mutedNow = await page.evaluate(() => window.glacius.status().audio.volume);
  await page.click("#mute");
  await page.evaluate(() => {
    const slider = document.getElementById("volume");
    slider.value = "40";
    slider.dispatchEvent(new Event("input"));
  });
  const quieter = await page.evaluate(() => window.glacius.status().audio.volume);
  await page.click("#mute");
  await page.reload();
  await waitFor(page, (s) => s.framesShown > 0, "the first frame after a reload");
  const remembered = await page.evaluate(() => ({
    slider: document.getElementById("volume").value,
    pressed: document.getElementById("mute").getAttribute("aria-pressed"),
    volume: window.glacius.status().audio.volume }));
  await page.click("#mute");
  const unmuted = await page.evaluate(() => window.glacius.status().audio.volume);
  check(mutedNow === 0 && Math.abs(quieter - 0.4) < 1e-6 && remembered.slider === "40" && remembered.pressed === "true" &&
    remembered.volume === 0 && Math.abs(unmuted - 0.4) < 1e-6,
    "mute and volume set the page's sound and are remembered after a reload",
    JSON.stringify({ mutedNow, quieter, remembered, unmuted }));
  await context.close();
}

// Installable: the manifest and its icons, a favicon, the accessible parts;
// a reload with no server plays from the service worker's copy.
async function offlineApp(browser, check, native) {
  const { server, url } = await servePage();
  const { context, page } = await newPage(browser);
  let offline = false;
  try {
    await page.bringToFront();
    await page.goto(pageUrl(url, { clock }));
    await waitFor(page, (s) => s.framesShown > 0, "the first frame");
    const app = await page.evaluate(async () => {
      const manifest = await (await fetch(document.querySelector("link[rel=manifest]").href)).json();
      const sizes = [];
      for (const icon of manifest.icons) {
        const image = new Image();
        image.src = new URL(icon.src, document.baseURI).href;
        await image.decode();
        sizes.push(`${image.naturalWidth}x${image.naturalHeight}${icon.purpose ? " " + icon.purpose : ""}`);
      }
      const favicon = await fetch(document.querySelector("link[rel=icon]").href);
      return { name: manifest.name, display: manifest.display, theme: manifest.theme_color, sizes,
        favicon: favicon.ok && favicon.headers.get("content-type"),
        live: document.getElementById("message").getAttribute("aria-live"),
        start: document.getElementById("start").tagName };
    });
    check(app.name === "GLACIUS" && app.display === "standalone" && /^#/.test(app.theme) &&
      ["192x192", "512x512", "512x512 maskable"].every((s) => app.sizes.includes(s)) && app.favicon === "image/png" &&
      app.live === "polite" && app.start === "BUTTON",
      "an installable app: manifest, icons, favicon, a live message box, a start button", JSON.stringify(app));

    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
      while (!navigator.serviceWorker.controller) await new Promise((done) => setTimeout(done, 50));
    });
    server.closeAllConnections();
    await new Promise((done) => server.close(done));
    offline = true;
    await page.reload();
    await waitFor(page, (s) => s.framesShown > 0, "the first frame offline");
    await page.keyboard.press("Enter");
    await waitFor(page, (s) => s.time > 1, "the run to start offline");
    const title = nativeTitle(native, null);
    let difference = "";
    for (let i = 0; i < 150 && (difference = compareScreens(await pageScreen(page), title)) !== null; ++i) await sleep(100);
    check(difference === null, "with the server gone, a reload plays from the kept page up to the title", difference || "");
  } finally {
    await context.close();
    if (!offline) server.close();
  }
}

// A new build on the server: the page that is open goes on with its own,
// the new one installs meanwhile, and the next load is the new build.
async function newBuild(browser, check) {
  const folder = mkdtempSync(join(tmpdir(), "glacius-build-"));
  cpSync(pageDirectory, folder, { recursive: true });
  const server = await serve(folder, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const { context, page } = await newPage(browser);
  const controlled = () => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
    while (!navigator.serviceWorker.controller) await new Promise((done) => setTimeout(done, 50));
    return { caches: await caches.keys(),
      build: getComputedStyle(document.documentElement).getPropertyValue("--build").trim() };
  });
  try {
    await page.goto(pageUrl(url, { clock }));
    await waitFor(page, (s) => s.framesShown > 0, "the first frame");
    const first = await controlled();
    appendFileSync(join(folder, "page.css"), ':root { --build: "next"; }\n');
    execFileSync("cmake", [`-DPAGE=${folder}`, `-DTEMPLATE=${join(root, "src/host/web/service_worker.js.in")}`,
      "-P", join(root, "src/host/web/service_worker.cmake")]);
    await page.reload();
    await waitFor(page, (s) => s.framesShown > 0, "the first frame of the reload");
    const during = await controlled();
    let swapped = during;
    for (let i = 0; i < 100 && (swapped.caches.length !== 1 || swapped.caches[0] === first.caches[0]); ++i) {
      await sleep(100);
      swapped = await controlled();
    }
    await page.reload();
    const status = await waitFor(page, (s) => s.framesShown > 0, "the first frame of the new build");
    const next = await controlled();
    const built = readFileSync(join(folder, "sw.js"), "latin1").match(/const build = "(\w+)"/)[1];
    check(first.caches.length === 1 && during.build === "" && next.build === '"next"' &&
      next.caches.length === 1 && next.caches[0] === `glacius-${built}` && status.framesShown > 0,
      "a new build installs while the page plays and is the next load; the old one is dropped",
      JSON.stringify({ first, during, next }));
  } finally {
    await context.close();
    server.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

// The stored record is the file's bytes: its text when they are UTF-8, one
// character a byte behind U+FFFE otherwise. The titles are the native ones.
async function storedBytes(browser, base, check, native) {
  const cases = [
    { what: "a name in UTF-8", stored: '250\r\n"ΩÉ€"\r\n', bytes: Buffer.from('250\r\n"ΩÉ€"\r\n', "utf8") },
    { what: "a name in single bytes", stored: "\uFFFE" + '250\r\n"\xe9\x82\xff"\r\n',
      bytes: Buffer.from('250\r\n"\xe9\x82\xff"\r\n', "latin1") },
  ];
  for (const c of cases) {
    const { context, page } = await newPage(browser);
    await storeRecord(page, base, c.stored);
    await page.goto(pageUrl(base, { headless: true, clock, until: 7 }));
    await waitFor(page, (s) => s.ended, "the title", 60000);
    const difference = compareScreens(await pageScreen(page), nativeTitle(native, c.bytes));
    check(difference === null, `${c.what} shows on the title as natively`, difference || "");
    await context.close();
  }
}

// A key script longer than any server takes, in the address's fragment.
async function longFragment(browser, base, check, native) {
  const lines = ["4 Space", "8 Enter", "12 Space", "15 Space"];
  for (let i = 0; i < 20000; ++i) lines.push(`${100 + i / 100} a`);
  const { context, page } = await newPage(browser);
  await page.goto(`${pageUrl(base, { headless: true, clock, until: 20 })}#keys=${encodeURIComponent(lines.join("\n"))}`);
  const status = await waitFor(page, (s) => s.ended, "the end of the run", 60000);
  rmSync(join(native, "glacius.hgh"), { force: true });
  writeFileSync(join(native, "fragment.keys"), lines.slice(0, 4).join("\n") + "\n");
  runNative(["--headless", "--clock", clock, "--keys", "fragment.keys", "--until", "20", "--screenshot", "20:spin.png"], native);
  const difference = compareScreens(await pageScreen(page), readPng(join(native, "spin.png")));
  check(difference === null && status.exitStatus === 0, "20,000 key lines in the address's fragment play as natively",
    difference || "");
  await context.close();
}

// The overlays that the page shows, by their ids.
const overlaysShown = () => [...document.querySelectorAll(".overlay")]
  .filter((e) => !e.classList.contains("hidden")).map((e) => e.id);

// A run that ends before the game began (a bad option, a recording that is
// not there or is none): one overlay says what was wrong in the page's
// terms, and its button leads to a normal game, which plays; the options
// of other kinds stay in the address.
async function endsBeforeStart(browser, base, check) {
  const runOptions = ["clock", "keys", "until", "replay", "replay-file"];
  const keysLine = ["?keys, line 1", '"Bogus" is not a key'];
  const cases = [
    { what: "a bad ?clock", query: { clock: "25:00:00", from: "a-link" }, says: ["?clock wants", '"25:00:00"'] },
    { what: "a bad ?keys", query: { clock, keys: "5 Bogus" }, says: keysLine, byKey: true },
    { what: "a bad #keys", query: { from: "a-link" }, fragment: `keys=${encodeURIComponent("5 Bogus")}`, says: keysLine },
    { what: "a bad ?until", query: { until: "soon" }, says: ["?until wants", '"soon"'] },
    { what: "a ?replay that is not there", query: { replay: "games/none.rec" }, says: ["none.rec", "HTTP 404"] },
    { what: "a ?replay that is no recording", query: { replay: "index.html" }, says: ["index.html, line 1"] },
    // The player clicks while the recording is still on its way.
    { what: "a click before a slow ?replay fails", query: { replay: "slow.rec" }, slow: "hello\n",
      says: ["slow.rec, line 1"] },
    { what: "an opened file that is no recording", open: "notes.txt", says: ["notes.txt, line 1"] },
  ];
  const shots = join(root, "build-web", "overlays");
  mkdirSync(shots, { recursive: true });
  const files = mkdtempSync(join(tmpdir(), "glacius-open-"));
  writeFileSync(join(files, "notes.txt"), "hello\n");
  for (const [index, c] of cases.entries()) {
    const { context, page } = await newPage(browser);
    await page.bringToFront();
    await page.setViewport({ width: 1000, height: 700 });
    if (c.slow) {
      await page.setRequestInterception(true);
      page.on("request", (request) => {
        if (new URL(request.url()).pathname !== "/slow.rec") request.continue();
        else setTimeout(() => request.respond({ status: 200, contentType: "text/plain", body: c.slow }), 1500);
      });
    }
    let address = pageUrl(base, c.query || {}) + (c.fragment ? `#${c.fragment}` : "");
    await page.goto(address);
    if (c.slow) await page.click("#start");
    if (c.open) {
      await waitFor(page, (s) => s.framesShown > 0, "the first frame");
      const picker = await page.$("#recording-file");
      await Promise.all([page.waitForNavigation(), picker.uploadFile(join(files, c.open))]);
      address = page.url();
    }
    const ended = await waitFor(page, (s) => s.ended, "the end", 20000).catch(() => null);
    const shown = await page.evaluate(() => ({
      why: document.getElementById("failed-why")?.textContent,
      message: document.getElementById("message").classList.contains("hidden") ? "" :
        document.getElementById("message").textContent,
      focus: document.activeElement.tagName === "BUTTON" ? document.activeElement.textContent :
        document.activeElement.tagName }));
    shown.overlays = await page.evaluate(overlaysShown);
    const name = `${index + 1}-${c.what.replace(/[^a-z]+/gi, "-").replace(/^-|-$/g, "")}`;
    await page.screenshot({ path: join(shots, `${name}.png`) });
    check(ended !== null && ended.exitStatus === 2 && shown.overlays.join() === "failed" && shown.message === "" &&
      c.says.every((words) => shown.why?.includes(words)) && shown.focus === "Start a normal game",
      `${c.what}: one overlay says what was wrong and offers a normal game`, JSON.stringify(shown));
    if (!shown.overlays.includes("failed")) {
      await context.close();
      continue;
    }

    // Enter on the focused button, or a click.
    await Promise.all([page.waitForNavigation(),
      c.byKey ? page.keyboard.press("Enter") : page.click("#failed .new-game")]);
    const now = new URL(page.url());
    const kept = new URL(address);
    const left = runOptions.filter((o) => now.searchParams.has(o) || new URLSearchParams(now.hash.slice(1)).has(o));
    await waitFor(page, (s) => s.framesShown > 0, "the first frame of the normal game");
    const waiting = await page.evaluate(overlaysShown);
    await page.keyboard.press("Enter");  // the start
    const playing = await waitFor(page, (s) => s.started && s.time > 1.5, "the normal game to play", 15000)
      .catch(() => null);
    check(left.length === 0 && now.searchParams.get("from") === kept.searchParams.get("from") &&
      waiting.join() === "start" && playing !== null && playing.began && !playing.ended && !playing.replaying,
    `${c.what}: the button starts a normal game that plays`,
    JSON.stringify({ address: page.url(), waiting, playing: playing && { time: playing.time, ended: playing.ended } }));
    await context.close();
  }
  rmSync(files, { recursive: true, force: true });
  console.log(`     (the overlays to look at are in build-web/overlays/)`);
}

// In a browser of their own, which nothing before them has used.
export async function pageAppChecks(base, check) {
  const native = nativeFolder();
  const browser = await openBrowser();
  try {
    await everyViewport(browser, base, check);
    await moreMenu(browser, base, check);
    await browserKeys(browser, base, check);
    await damagedRecord(browser, base, check, native);
    await endsBeforeStart(browser, base, check);
    await pageVolume(browser, base, check);
    await storedBytes(browser, base, check, native);
    await longFragment(browser, base, check, native);
    await offlineApp(browser, check, native);
    await newBuild(browser, check);
  } finally {
    await browser.close();
    rmSync(native, { recursive: true, force: true });
  }
}

if (import.meta.url === `file://${process.argv[1]}`) {
  let failures = 0;
  const check = (ok, what, detail = "") => {
    console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
    if (!ok) ++failures;
  };
  const { server, url } = await servePage();
  try {
    await pageAppChecks(url, check);
  } finally {
    server.close();
  }
  console.log(failures === 0 ? "page app test: all passed" : `page app test: ${failures} failed`);
  process.exit(failures === 0 ? 0 : 1);
}
