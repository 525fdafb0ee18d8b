// The page in a real browser: headless Chromium, driven by puppeteer-core,
// against the native program. Run by ./scripts/web.sh --test (and CI).
//  1. Screens at several times of a fixed run (intro, title, machine after a
//     spin, name entry, quit dialog) are the native --headless screenshots of
//     the same run, pixel for pixel in the palette colours.
//  2. Real key events reach the game: the start gesture, Enter on the title
//     to the machine, Space for a coin and a spin, and a touch button on a
//     phone-sized page; and the sound node renders sound. Frames drawn by
//     their changed lines make the canvas a whole drawing makes; a hidden
//     page stands still and takes up where it stood.
//  3. A new best score is kept in the browser's storage: after a reload the
//     title shows it, as the native title does with the same record.
//  4. Recordings go both ways: a native recording replays in the page (as
//     fast as it goes, and in real time) to the native replay's screens and
//     last line, never touching the stored best score; a session played in
//     the page with real keys and saved with "Save recording" replays
//     natively to the screen the page showed, and to the same last line.
//     A replay's end offers the same replay again and a new game. The
//     recordings kept in tests/recordings replay in the page to the outcome
//     they hold, as natively; one whose outcome was changed is told, with
//     status 5, on the end screen too; one made by an earlier version plays
//     after the line that says so.
//  5. The page as an app (page_app_test.mjs): every screen size, the
//     browser's keys, a damaged record, the page's volume, offline play,
//     the stored record's bytes, a key script in the address's fragment.
import { mkdirSync, mkdtempSync, readdirSync, readFileSync, copyFileSync, writeFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { compareScreens, newContext, openBrowser, pageScreen, pageStatus, pageUrl, pressUntil, readPng, root, runNative,
  servePage, waitFor } from "./browser.mjs";
import { pageAppChecks } from "./page_app_test.mjs";

const clock = "12:34:56";
// Skip the intro, start a game, a coin, the lever (a spin), end the game,
// go on to the name entry, type a name, then Esc on the title: quit dialog.
// Game over discards keys at the top of each pass, so a single Space is
// taken only about half the time: ten within half a second get through (the
// fanfare and the name entry drop those left over).
const taps = Array.from({ length: 10 }, (_, i) => `${(26 + i * 0.05).toFixed(2)} Space`);
const keys = ["4 Space", "8 Enter", "12 Space", "15 Space", "22 Esc", ...taps, "32 a", "34 b", "36 c", "41 Esc"]
  .join("\n");
const shots = [
  { at: 3, what: "the intro" },
  { at: 7, what: "the title" },
  { at: 20, what: "the machine after a spin" },
  { at: 34, what: "the name entry" },
  { at: 39, what: "the title with the new best score" },
  { at: 44, what: "the quit dialog" },
];
const pictures = ["pingmove", "pingwale", "pingsurp", "pingfrom", "pingtitl", "pingplay"];

let failures = 0;
function check(ok, what, detail = "") {
  console.log(`${ok ? "ok  " : "FAIL"} ${what}${detail ? ": " + detail : ""}`);
  if (!ok) ++failures;
}

// A directory where the native program finds the picture files.
function nativeDirectory() {
  const directory = mkdtempSync(join(tmpdir(), "glacius-browser-"));
  for (const name of pictures) copyFileSync(join(root, "build-web", "pictures", `${name}.pix`), join(directory, `${name}.pix`));
  return directory;
}

// A screen that differs, with the native one, where a person can look at both.
function keepForLooking(screen, native, name) {
  const directory = join(root, "build-web", "test-failures");
  mkdirSync(directory, { recursive: true });
  writeFileSync(join(directory, `${name}-page.ppm`),
    Buffer.concat([Buffer.from(`P6 ${screen.width} ${screen.height} 255\n`), screen.rgb]));
  copyFileSync(join(native, `${name}.png`), join(directory, `${name}-native.png`));
  console.log(`     (both screens are in build-web/test-failures/${name}-*)`);
}

async function fastRun(context, base, options) {
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  await page.goto(pageUrl(base, { headless: true, clock, ...options }));
  const status = await waitFor(page, (s) => s.ended, `the end of the run at ${options.until} s`, 120000);
  return { page, status };
}

async function sameScreens(browser, base, native) {
  for (const shot of shots) {
    const context = await newContext(browser);  // with an empty storage, as the native run
    const { page, status } = await fastRun(context, base, { keys, until: shot.at });
    const screen = await pageScreen(page);
    const difference = compareScreens(screen, readPng(join(native, `shot-${shot.at}.png`)));
    if (difference !== null) keepForLooking(screen, native, `shot-${shot.at}`);
    check(difference === null && status.exitStatus === 0, `${shot.what} at ${shot.at} s is the native screen`,
      difference || "");
    await context.close();
  }
}

async function screenIs(page, expected, what, timeoutMs) {
  const start = Date.now();
  let difference = "";
  while (Date.now() - start < timeoutMs) {
    difference = compareScreens(await pageScreen(page), expected);
    if (difference === null) return true;
    await new Promise((done) => setTimeout(done, 100));
  }
  check(false, what, difference);
  return false;
}

// Presses Enter (or taps it, `press`) on the title until the game takes it:
// the title throws away the keys that came before it, and shows the same
// picture until a key is taken. Then the machine comes up.
async function enterOnTheTitle(page, press, title, machine, what) {
  const taken = await pressUntil(page, press, async () => compareScreens(await pageScreen(page), title) !== null,
    "a key taken on the title").catch((e) => e.message);
  if (typeof taken === "string") check(false, what, taken);
  else if (await screenIs(page, machine, what, 15000)) check(true, what, `${taken.presses} press(es)`);
}

async function realKeys(browser, base, native) {
  const context = await newContext(browser);
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  await page.bringToFront();
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.time === 0 && s.framesShown > 0, "the first frame");
  // Nothing to wait for here: the run must stay where it is. It is looked at
  // again after long enough for it to have gone on by itself (the page asks
  // every 30 ms whether the player came).
  await new Promise((done) => setTimeout(done, 300));
  const waiting = await pageStatus(page);
  check(!waiting.started && waiting.time === 0, "the run waits at time 0 for a key or a click");

  await page.keyboard.press("Enter");  // the gesture: it starts the run and goes no further
  const running = await waitFor(page, (s) => s.time > 1, "the run to start");
  check(running.started && running.keysPressed === 0, "a key starts the run and is not the game's");

  const title = readPng(join(native, "title.png"));
  if (await screenIs(page, title, "the intro runs on to the title", 15000)) check(true, "the intro runs on to the title");
  // A square page: the 4:3 picture fills its width, black bars above and below.
  // The canvas takes the page's size and is drawn again in one go.
  await page.setViewport({ width: 600, height: 640 });
  await page.waitForFunction(() => document.getElementById("canvas").width === 600, { timeout: 10000 })
    .catch(() => {});
  const look = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("2d");
    const row = (y) => [...context.getImageData(0, y, canvas.width, 1).data].filter((v, i) => i % 4 !== 3 && v !== 0).length;
    const frameHeight = Math.round(canvas.width * 3 / 4);
    const top = Math.floor((canvas.height - frameHeight) / 2);
    return { width: canvas.width, height: canvas.height, above: row(Math.max(0, top - 2)),
      inside: row(top + Math.floor(frameHeight / 2)), below: row(Math.min(canvas.height - 1, top + frameHeight + 1)) };
  });
  check(look.width === 600 && look.above === 0 && look.below === 0 && look.inside > 0,
    "the picture follows the page's size, letterboxed", JSON.stringify(look));
  const sound = await waitFor(page, (s) => s.audio.frames > 0, "the sound node", 10000).catch((e) => e.message);
  check(typeof sound === "object" && sound.audio.soundingFrames > 0 && sound.audio.peak > 0.01,
    "the sound node renders sound after a key", JSON.stringify(typeof sound === "object" ? sound.audio : sound));

  const machine = readPng(join(native, "machine.png"));
  await enterOnTheTitle(page, () => page.keyboard.press("Enter"), title, machine, "Enter starts a game: the machine");

  // Silent there, the sound node rests; the coin's sound starts it again.
  const resting = await waitFor(page, (st) => st.audioState === "suspended", "the sound node to rest", 15000)
    .catch(() => pageStatus(page));
  // A coin: its sound. The start phase throws away waiting keys at the top
  // of every pass, so a single press is now and then lost, as on the PC:
  // Space again while no coin has sounded.
  const woken = await pressUntil(page, () => page.keyboard.press("Space"),
    async (st) => st.audioRunning && st.audio.soundingFrames > resting.audio.soundingFrames && st,
    "coin's sound", { gameSeconds: 3 }).catch((e) => e.message);
  check(resting.audioState === "suspended" && typeof woken === "object" && woken.value.soundRestEndsMs.length > 0,
    "the silent machine rests the sound node, and the coin's sound starts it again",
    `${resting.audioState}, then ${typeof woken === "object" ?
      `${JSON.stringify(woken.value.soundRestEndsMs)} (${woken.presses} press(es) of Space)` : woken}`);
  // And the reels spin: the screen changes, look after look, away from the
  // machine at rest.
  const spinFrom = (await pageStatus(page)).time;
  let last = await pageScreen(page);
  let changes = 0;
  let looks = 1;
  while (changes < 2 && (await pageStatus(page)).time < spinFrom + 3) {
    await new Promise((done) => setTimeout(done, 50));
    const screen = await pageScreen(page);
    ++looks;
    if (compareScreens(screen, last) !== null) ++changes;
    last = screen;
  }
  check(compareScreens(last, machine) !== null && changes >= 2, "Space inserts a coin and the reels spin",
    `${changes} changes in ${looks} looks`);
  // The page draws only the lines that changed; the canvas is the one a
  // whole drawing of the same picture gives.
  const drawing = await page.evaluate(() => {
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("2d");
    const before = context.getImageData(0, 0, canvas.width, canvas.height).data;
    const status = window.glacius.status();
    Module._glacius_redraw();
    const after = context.getImageData(0, 0, canvas.width, canvas.height).data;
    let differing = 0;
    for (let i = 0; i < before.length; ++i) if (before[i] !== after[i]) ++differing;
    return { differing, linesSent: status.linesSent, framesShown: status.framesShown };
  });
  check(drawing.differing === 0 && drawing.linesSent < 200 * drawing.framesShown,
    "frames drawn line by line as they changed make the canvas a whole drawing makes", JSON.stringify(drawing));
  const prevented = await page.evaluate(() => {
    const event = new KeyboardEvent("keydown", { key: "ArrowDown", cancelable: true, bubbles: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  check(prevented, "the game's keys are kept from the browser");
  await context.close();
}

// Keys given other roles in the page's options: stored, and applied at
// once and after a reload; a key given the enter role starts a game as Enter
// does, and the help role's F1 is kept from the browser.
async function movedKeys(browser, base, native) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.bringToFront();
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.evaluate(() => Module.glaciusPage.optionsChanged('{"keys": {"enter": "ControlLeft"}}'));
  await page.reload();
  await waitFor(page, (s) => s.framesShown > 0, "the first frame after a reload");
  const stored = await page.evaluate(() => window.localStorage.getItem("glacius-options"));
  check(stored !== null && JSON.parse(stored).keys.enter === "ControlLeft", "the page stores the keys given", stored);
  await page.keyboard.press("Enter");  // the gesture
  await waitFor(page, (s) => s.time > 1, "the run to start");
  const title = readPng(join(native, "title.png"));
  await screenIs(page, title, "the title, keys moved", 15000);
  const f1 = await page.evaluate(() => {
    const event = new KeyboardEvent("keydown", { key: "F1", code: "F1", cancelable: true, bubbles: true });
    window.dispatchEvent(event);
    return event.defaultPrevented;
  });
  check(f1, "the help role's F1 is kept from the browser");
  await waitFor(page, (s) => s.overlay === "help", "the help after F1", 5000);
  await page.keyboard.press("Escape");
  await waitFor(page, (s) => s.overlay === "closed", "the help closed", 5000);
  await enterOnTheTitle(page, () => page.keyboard.press("ControlLeft"), title, readPng(join(native, "machine.png")),
    "Ctrl, given the enter role, starts a game");
  await context.close();
}

// A hidden page stands still and its sound is suspended; seen again, both go
// on from where they stood, without a jump in the sound. (Headless Chromium
// hides no page, so the page is told as a browser tells it.)
async function hiddenPage(browser, base) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.bringToFront();
  await page.goto(pageUrl(base, { clock, keys: "4 Space" }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.keyboard.press("Enter");
  await waitFor(page, (s) => s.time > 8 && s.audioRunning, "the title with its tune", 20000);
  const visibility = (hidden) => page.evaluate((hide) => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (hide ? "hidden" : "visible") });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => hide });
    document.dispatchEvent(new Event("visibilitychange"));
  }, hidden);
  await visibility(true);
  // Hidden, the game stops once its sound has: two looks in a row find it
  // where it stood.
  let previous = null;
  const hidden = await waitFor(page, (s) => {
    const still = previous !== null && s.audioState === "suspended" && s.time === previous.time &&
      s.audio.frames === previous.audio.frames;
    previous = s;
    return still;
  }, "the hidden page to stand still", 10000).catch(() => pageStatus(page));
  // Standing still is seen over a while: 1.5 s, in which a running page
  // would have gone on by as much.
  await new Promise((done) => setTimeout(done, 1500));
  const later = await pageStatus(page);
  check(later.time === hidden.time && later.audioState === "suspended" && later.audio.frames === hidden.audio.frames,
    "a hidden page stands still, its sound suspended", `${hidden.time} then ${later.time} s, ${later.audioState}`);
  await visibility(false);
  const back = await waitFor(page, (s) => s.time > later.time + 1 && s.audioRunning && s.audio.frames > later.audio.frames,
    "the page seen again to go on", 10000).catch(() => pageStatus(page));
  // No jump over the time it was hidden: the browser asks for the node's
  // buffers all at once as it starts, which the sound bridges by holding
  // (less than 85 ms), and the pacing may then put it right by a few ms.
  const skipped = back.audio.skipped - later.audio.skipped;
  const held = back.audio.held - later.audio.held;
  check(back.time > later.time + 1 && back.audioRunning && back.audio.frames > later.audio.frames && skipped <= 480 &&
    held <= 4096, "seen again, the game and its sound go on where they stood",
  `${back.time} s, ${skipped} samples skipped, ${held} held`);
  await context.close();
}

// F1 and the Help and Options buttons show the overlay over the game: the
// game stands still and takes no key while it shows, its arrows page the
// help, the options change the page's volume and keep a key given to a role
// (one that types a character is refused, with the word why) across a reload.
async function overlayInThePage(browser, base) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.bringToFront();
  await page.setViewport({ width: 960, height: 760 });
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.keyboard.press("Enter");
  await waitFor(page, (s) => s.time > 8, "the title", 20000);
  await page.keyboard.press("F1");
  const help = await waitFor(page, (s) => s.overlay === "help", "the help after F1", 5000).catch(() => pageStatus(page));
  check(help.overlay === "help" && help.overlayRows[1] === " KEYS: THE TITLE" && help.overlayRows[3] === " Enter      start a game",
    "F1 shows the keys of the title", JSON.stringify(help.overlayRows && help.overlayRows.slice(0, 4)));
  // It stands still: two looks a while apart find it where it stood.
  let previous = null;
  const still = await waitFor(page, (s) => {
    const same = previous !== null && s.time === previous.time;
    previous = s;
    return same;
  }, "the game to stand still", 5000).catch(() => pageStatus(page));
  await page.keyboard.press("Space");
  await new Promise((done) => setTimeout(done, 1500));
  const later = await pageStatus(page);
  check(later.time === still.time && later.keysPressed === still.keysPressed,
    "while the help shows, the game stands still and takes no key", `${still.time} then ${later.time} s`);
  mkdirSync(join(root, "build-web", "shots"), { recursive: true });
  await page.screenshot({ path: join(root, "build-web", "shots", "overlay-help-page.png") }).catch(() => {});
  await page.keyboard.press("ArrowRight");
  const paged = await waitFor(page, (s) => s.overlayRows[1] === " A COIN", "the next page", 5000).catch(() => pageStatus(page));
  check(paged.overlayRows[1] === " A COIN", "Right pages the help on", paged.overlayRows[1]);
  await page.keyboard.press("Escape");
  const closed = await waitFor(page, (s) => s.overlay === "closed" && s.time > later.time + 0.5, "the game to go on", 5000)
    .catch(() => pageStatus(page));
  check(closed.overlay === "closed" && closed.time > later.time, "Esc closes it and the game goes on", `${closed.time} s`);

  await page.click("#options");
  const options = await waitFor(page, (s) => s.overlay === "options", "the options", 5000).catch(() => pageStatus(page));
  check(options.overlay === "options" && options.overlayRows[1].includes("Volume"), "the Options button shows the options",
    options.overlayRows && options.overlayRows[1]);
  await page.keyboard.press("ArrowLeft");
  const volume = await page.waitForFunction(() => document.getElementById("volume").value === "95", { timeout: 5000 })
    .then(() => true).catch(() => false);
  check(volume, "Left in the options turns the page's volume down by 5");
  for (let i = 0; i < 5; ++i) await page.keyboard.press("ArrowDown");  // the Space role
  await page.keyboard.press("Enter");
  await page.keyboard.press("KeyA");
  const refused = await pageStatus(page);
  check(refused.overlayRows[21] === " KeyA: no, it types a character.", "a key that types a character is refused",
    refused.overlayRows[21]);
  await page.keyboard.press("Enter");
  await page.keyboard.press("Insert");
  const given = await pageStatus(page);
  check(given.overlayRows[7] === "  Space       Insert", "a key that types none is given", given.overlayRows[7]);
  await page.screenshot({ path: join(root, "build-web", "shots", "overlay-options-page.png") }).catch(() => {});
  await page.click("#options");
  const shut = await waitFor(page, (s) => s.overlay === "closed", "the options closed", 5000).catch(() => pageStatus(page));
  check(shut.overlay === "closed", "the Options button closes them again");
  await page.reload();
  await waitFor(page, (s) => s.framesShown > 0, "the first frame after the reload");
  await page.keyboard.press("Enter");
  await waitFor(page, (s) => s.time > 1, "the run after the reload", 20000);
  await page.click("#help");
  await waitFor(page, (s) => s.overlay === "help", "the help from its button", 5000).catch(() => {});
  await page.keyboard.press("F2");
  const kept = await waitFor(page, (s) => s.overlay === "options", "the options after F2", 5000).catch(() => pageStatus(page));
  check(kept.overlayRows && kept.overlayRows[7] === "  Space       Insert" && kept.overlayRows[1].includes("< 95 >"),
    "the key given and the volume are kept across a reload", kept.overlayRows && kept.overlayRows[7]);
  await context.close();
}

// On a phone sideways and upright: a tap starts the run, the touch buttons are keys.
async function touchButtons(browser, base, native, width, height) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.bringToFront();
  await page.setViewport({ width, height, isMobile: true, hasTouch: true, isLandscape: width > height });
  await page.goto(pageUrl(base, { clock }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  const fits = await page.evaluate(() => {
    const screen = document.getElementById("screen").getBoundingClientRect();
    const buttons = [...document.querySelectorAll(".key")].map((b) => b.getBoundingClientRect());
    return buttons.every((b) => b.width > 0 && b.bottom <= window.innerHeight && b.right <= window.innerWidth) &&
      screen.width >= 390 && document.documentElement.scrollHeight <= window.innerHeight;
  });
  const held = `a phone held ${width > height ? "sideways" : "upright"}`;
  check(fits, `the screen and the touch buttons fit ${held}`);
  await page.tap("#start");
  await waitFor(page, (s) => s.started && s.time > 1, "the run to start");
  const title = readPng(join(native, "title.png"));
  await screenIs(page, title, `the title on ${held}`, 15000);
  await enterOnTheTitle(page, () => page.tap(".key[data-scan='28']"), title, readPng(join(native, "machine.png")),
    `the touch button Enter starts a game on ${held}`);
  await context.close();
}

// A bad option is said on the page, and the run ends with status 2.
async function badOptions(browser, base) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.goto(pageUrl(base, { headless: true, keys: "5 Bogus", until: 10 }));
  const status = await waitFor(page, (s) => s.ended, "the end");
  const message = await page.evaluate(() => document.getElementById("message").textContent);
  check(status.exitStatus === 2 && message.includes("/keys:1"), "a bad key script is reported on the page", message);
  await context.close();
}

// A high-score file that cannot be read: the internal-error screen. Ended
// there by ?until while a key may still come, the run's status still says
// so, as the native program's does.
async function internalErrorStatus(browser, base) {
  const context = await newContext(browser);
  const page = await context.newPage();
  await page.goto(pageUrl(base, { headless: true, clock, until: 0.5 }));
  await waitFor(page, (s) => s.ended, "the first run");
  await page.evaluate(() => window.localStorage.setItem("glacius/glacius.hgh", "1"));
  await page.goto(pageUrl(base, { headless: true, clock, keys: "1.5 Space\n20 x\n", until: 5 }));
  const status = await waitFor(page, (s) => s.ended, "the end at 5 s", 60000);
  check(status.exitStatus === 1 && status.time === 5, "?until on the internal-error screen ends with status 1",
    JSON.stringify(status));
  await context.close();
}

async function bestScoreKept(browser, base, native) {
  const context = await newContext(browser);
  const { page } = await fastRun(context, base, { keys, until: 38 });
  const stored = await page.evaluate(() => window.localStorage.getItem("glacius/glacius.hgh"));
  const record = readFileSync(join(native, "record", "glacius.hgh"), "latin1");
  check(stored === record && record.includes('"ABC"'), "the new best score is stored as the native program writes it",
    JSON.stringify(stored));
  await page.goto(pageUrl(base, { headless: true, clock, until: 7 }));  // a reload
  await waitFor(page, (s) => s.ended, "the title after the reload", 60000);
  const difference = compareScreens(await pageScreen(page), readPng(join(native, "record", "title.png")));
  check(difference === null, "after a reload the title shows the best score", difference || "");
  await context.close();
}

// A page that replays `text`, fetched from this site by ?replay, with the
// page's `options`. (The service worker would fetch it where the test
// cannot answer: this page goes without it.)
async function replayPage(context, base, text, options) {
  const page = await context.newPage();
  page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
  await page.setBypassServiceWorker(true);
  await page.setRequestInterception(true);
  page.on("request", (request) => {
    if (new URL(request.url()).pathname === "/shared/session.rec")
      request.respond({ status: 200, contentType: "text/plain", body: text });
    else request.continue();
  });
  await page.bringToFront();
  await page.goto(pageUrl(base, { replay: "shared/session.rec", ...options }));
  return page;
}

// The end of a replay in real time: "Replay it again" plays the same
// recording again; "New game" leaves it for a game of the player's own.
async function replayEndChoices(browser, base, native) {
  rmSync(join(native, "glacius.hgh"), { force: true });
  runNative(["--headless", "--clock", clock, "--until", "2", "--record", "brief.rec"], native);
  const summary = nativeReplay(native, "brief.rec", []);
  const context = await newContext(browser);
  const page = await replayPage(context, base, readFileSync(join(native, "brief.rec"), "latin1"), {});
  const overlays = () => page.evaluate(() => [...document.querySelectorAll(".overlay")]
    .filter((e) => !e.classList.contains("hidden")).map((e) => e.id));
  const endOfReplay = async () => {
    await waitFor(page, (s) => s.framesShown > 0, "the first frame");
    await page.keyboard.press("Enter");  // the start
    const status = await waitFor(page, (s) => s.ended, "the end of the replay", 20000);
    return { status, shown: await overlays(), ...await page.evaluate(() => ({
      choices: [...document.querySelectorAll("#ended button")].filter((b) => b.offsetParent !== null)
        .map((b) => b.textContent),
      focus: document.activeElement.textContent, text: document.getElementById("ended").innerText,
      loaded: performance.timeOrigin })) };
  };
  const first = await endOfReplay();
  // A key of the game's on it starts nothing: the player chooses.
  await page.keyboard.press("x");
  await new Promise((done) => setTimeout(done, 500));
  const loaded = await page.evaluate(() => performance.timeOrigin);
  check(first.status.replaying && first.shown.join() === "ended" && first.text.includes(summary) &&
    first.choices.join() === "Replay it again,New game" && first.focus === "Replay it again" && loaded === first.loaded,
  "a replay ends on the choice of the same replay again or a new game", JSON.stringify({ ...first, status: undefined }));
  if (first.choices.length !== 2) {
    await context.close();
    return;
  }

  await Promise.all([page.waitForNavigation(), page.click("#replay-again")]);
  const again = await endOfReplay();
  check(again.status.replaying && again.status.summary === summary && new URL(page.url()).searchParams.has("replay"),
    "\"Replay it again\" plays the same recording again", JSON.stringify({ ...again.status, audio: undefined }));

  await Promise.all([page.waitForNavigation(), page.click("#ended .new-game")]);
  await waitFor(page, (s) => s.framesShown > 0, "the first frame of the new game");
  const waiting = await overlays();
  await page.keyboard.press("Enter");  // the start
  const playing = await waitFor(page, (s) => s.started && s.time > 2.5, "the new game to play", 15000)
    .catch(() => pageStatus(page));
  check(!new URL(page.url()).searchParams.has("replay") && waiting.join() === "start" && !playing.replaying &&
    !playing.ended && playing.time > 2.5, "\"New game\" leaves the replay for a game that plays on",
  JSON.stringify({ address: page.url(), waiting, time: playing.time, replaying: playing.replaying }));
  await context.close();
}

// A native replay of `file`: its last line, its status and its stderr.
function nativeReplayEnd(directory, file) {
  try {
    return { summary: runNative(["--replay", file], directory).toString().trim(), status: 0, errors: "" };
  } catch (error) {
    return { summary: String(error.stdout).trim(), status: error.status, errors: String(error.stderr) };
  }
}

async function keptRecordingsInThePage(browser, base, native) {
  const kept = join(root, "tests", "recordings");
  const names = readdirSync(kept).filter((name) => name.endsWith(".rec")).sort();
  check(names.length > 0, "recordings are kept in tests/recordings", kept);
  const context = await newContext(browser);
  const endIn = async (text, options, what) => {
    const page = await replayPage(context, base, text, options);
    const status = await waitFor(page, (s) => s.ended, what, 120000);
    return { page, status, message: await page.evaluate(() => document.getElementById("message").textContent) };
  };
  for (const name of names) {
    const text = readFileSync(join(kept, name), "latin1");
    const recorded = Number((/^outcome status (\d+)$/m.exec(text) || [])[1]);
    const natively = nativeReplayEnd(native, join(kept, name));
    const { page, status } = await endIn(text, { headless: true }, `the end of ${name}`);
    check(status.summary === natively.summary && status.exitStatus === recorded && natively.status === recorded &&
      status.departure === "", `${name} replays in the page to the outcome it holds, as natively`,
    JSON.stringify({ page: [status.summary, status.exitStatus, status.departure], native: natively, recorded }));
    await page.close();
  }

  // Its score changed in the recording: the replay goes the way it went,
  // and says it went another way than the recording tells, on the end
  // screen too.
  const machine = readFileSync(join(kept, "machine.rec"), "latin1");
  const score = (/^outcome score (\d+)$/m.exec(machine) || [])[1];
  const changed = machine.replace(/^outcome score (\d+)$/m, "outcome score 9$1");
  writeFileSync(join(native, "changed.rec"), changed);
  const natively = nativeReplayEnd(native, "changed.rec");
  const departure = `the replay went another way:\n  score: recorded 9${score}, replayed ${score}`;
  const fast = await endIn(changed, { headless: true }, "the end of the changed recording");
  check(natively.status === 5 && fast.status.exitStatus === 5 && fast.status.departure === departure &&
    fast.message.includes(`score: recorded 9${score}, replayed ${score}`),
  "a replay that went another way says how in the page, with status 5, as natively",
  JSON.stringify({ page: [fast.status.exitStatus, fast.status.departure, fast.message], native: natively }));
  await fast.page.close();
  // In real time, as a player watches it: a short one (10 s), changed so.
  const short = readFileSync(join(kept, "error-screen.rec"), "latin1").replace(/^outcome score 0$/m, "outcome score 90");
  const watched = await replayPage(context, base, short, {});
  await waitFor(watched, (s) => s.framesShown > 0, "the first frame");
  await watched.keyboard.press("Enter");  // the start
  const watchedStatus = await waitFor(watched, (s) => s.ended, "the end of the watched replay", 30000);
  const screen = await watched.evaluate(() => ({ title: document.getElementById("ended-title").textContent,
    text: document.getElementById("ended").innerText }));
  check(watchedStatus.exitStatus === 5 && screen.title === "The replay went another way." &&
    screen.text.includes(watchedStatus.summary) && screen.text.includes("score: recorded 90, replayed 0"),
  "its end screen says that the replay went another way, and how", JSON.stringify(screen));
  await watched.close();

  // Made by an earlier version, whose timing differs.
  const older = readFileSync(join(kept, "older", "golden-0.1.0.rec"), "latin1");
  const old = await endIn(older, { headless: true }, "the end of the older recording");
  check(old.status.exitStatus === 0 && old.status.departure === "" && old.message.includes(
    "made by glacius 0.1.0, whose timing differs from this version's: it may go another way"),
  "a recording of glacius 0.1.0 replays in the page after the line that says its timing differs",
  JSON.stringify({ status: old.status.exitStatus, message: old.message }));
  await context.close();
}

// The page's looks and its screenshots: the CRT look draws the canvas in
// sweeps with dark gaps (and back in the sharp look, whole blocks again);
// the picture as seen is 1600x1200, in the sharp look blocks of 5x6 of the
// raw picture's own pixels, in the CRT look another picture; a raw
// picture's file carries its pixels' shape (pHYs: 6 across, 5 down).
async function looksAndScreenshots(browser, base) {
  const context = await newContext(browser);
  const { page } = await fastRun(context, base, { keys: "4 Space", until: 7 });
  const result = await page.evaluate(async () => {
    const canvas = document.getElementById("canvas");
    const context = canvas.getContext("2d");
    // The brightness of each canvas row down the middle of the picture.
    const rows = () => {
      const rect = window.glacius.pictureRect();
      const box = canvas.getBoundingClientRect();
      const x = Math.round((rect.left - box.left + rect.width / 2) * canvas.width / box.width);
      const top = Math.round((rect.top - box.top) * canvas.height / box.height);
      const height = Math.round(rect.height * canvas.height / box.height);
      const data = context.getImageData(x - 40, top, 80, height).data;
      const light = [];
      for (let y = 0; y < height; ++y) {
        let sum = 0;
        for (let i = 0; i < 80; ++i) sum += data[(y * 80 + i) * 4] + data[(y * 80 + i) * 4 + 1] + data[(y * 80 + i) * 4 + 2];
        light.push(sum);
      }
      return light;
    };
    // How often the brightness turns from rising to falling down the rows.
    const turns = (light) => {
      let n = 0;
      for (let y = 1; y + 1 < light.length; ++y) if (light[y] > light[y - 1] && light[y] >= light[y + 1]) ++n;
      return n;
    };
    const sharpTurns = turns(rows());
    const asSeenSharp = window.glacius.screenshotAsSeen();
    const raw = window.glacius.screenshot();
    let blocks = asSeenSharp.width === 1600 && asSeenSharp.height === 1200;
    for (let y = 0; blocks && y < 1200; y += 7)
      for (let x = 0; x < 1600; x += 3) {
        const a = (y * 1600 + x) * 4;
        const b = (Math.floor(y / 6) * raw.width + Math.floor(x / 5)) * 4;
        if (asSeenSharp.data[a] !== raw.data[b] || asSeenSharp.data[a + 1] !== raw.data[b + 1] ||
            asSeenSharp.data[a + 2] !== raw.data[b + 2]) { blocks = false; break; }
      }
    window.Module.glaciusPage.setLook("crt");
    const crtTurns = turns(rows());
    const asSeenCrt = window.glacius.screenshotAsSeen();
    let differs = false;
    for (let i = 0; i < asSeenCrt.data.length && !differs; i += 4001) differs = asSeenCrt.data[i] !== asSeenSharp.data[i];
    window.Module.glaciusPage.setLook("sharp");
    const backTurns = turns(rows());
    // A raw picture's file, with its pixels' shape.
    const out = document.createElement("canvas");
    out.width = raw.width;
    out.height = raw.height;
    out.getContext("2d").putImageData(new ImageData(raw.data, raw.width, raw.height), 0, 0);
    const png = await new Promise((done) => out.toBlob((blob) => blob.arrayBuffer().then(done), "image/png"));
    const shaped = new DataView(await window.glacius.pixelShapedPng(png, raw.width, raw.height));
    let phys = null;
    for (let at = 8; at + 12 <= shaped.byteLength;) {
      const length = shaped.getUint32(at);
      const type = String.fromCharCode(...new Uint8Array(shaped.buffer, at + 4, 4));
      if (type === "pHYs") phys = [shaped.getUint32(at + 8), shaped.getUint32(at + 12), shaped.getUint8(at + 16)];
      at += 12 + length;
    }
    const decoded = await createImageBitmap(new Blob([shaped.buffer], { type: "image/png" }));
    return { sharpTurns, crtTurns, backTurns, blocks, differs, crtSize: [asSeenCrt.width, asSeenCrt.height], phys,
      decoded: [decoded.width, decoded.height], look: window.Module.glaciusPage.look() };
  });
  // In the CRT look every lit line of the picture is a sweep of its own, so
  // down the picture the rows turn from light to dark far more often than
  // where the picture's own shapes change.
  check(result.crtTurns > 2 * result.sharpTurns && result.backTurns === result.sharpTurns,
    "the CRT look draws the page's picture in sweeps, and the sharp look comes back",
    `turns down the picture: sharp ${result.sharpTurns}, CRT ${result.crtTurns}, sharp again ${result.backTurns}`);
  check(result.blocks && result.differs && result.crtSize.join("x") === "1600x1200",
    "the picture as seen is 1600x1200: the sharp look 5x6 blocks of the picture, the CRT look another",
    JSON.stringify(result));
  check(JSON.stringify(result.phys) === "[6,5,0]" && result.decoded.join("x") === "320x200",
    "a raw screenshot carries its pixels' shape (pHYs 6 across, 5 down, no unit) and stays a PNG",
    JSON.stringify(result.phys));
  await context.close();
}

// The line a native replay ends with, and its screenshots at `times`.
function nativeReplay(directory, file, times) {
  const args = ["--replay", file];
  for (const at of times) args.push("--screenshot", `${at}:replay-${at}.png`);
  return runNative(args, directory).toString().trim();
}

async function nativeRecordingInThePage(browser, base, native) {
  // The fixed run recorded from no high-score file; the page's storage holds
  // another best score, which the replay must neither show nor change.
  rmSync(join(native, "glacius.hgh"), { force: true });
  writeFileSync(join(native, "run.keys"), keys + "\n");
  runNative(["--headless", "--clock", clock, "--keys", "run.keys", "--until", "46", "--record", "fixed.rec"], native);
  const text = readFileSync(join(native, "fixed.rec"), "latin1");
  const times = [7, 20, 39];
  const summary = nativeReplay(native, "fixed.rec", times);
  const stored = readFileSync(join(native, "record", "glacius.hgh"), "latin1").replace('"ABC"', '"ZYX"');
  const context = await newContext(browser);
  const seed = await context.newPage();
  await seed.goto(base);
  await seed.evaluate((record) => window.localStorage.setItem("glacius/glacius.hgh", record), stored);
  await seed.close();
  for (const at of [...times, null]) {
    const page = await replayPage(context, base, text, at === null ? { headless: true } : { headless: true, until: at });
    const status = await waitFor(page, (s) => s.ended, "the end of the replay", 120000);
    if (at === null) {
      check(status.summary === summary && status.exitStatus === 0, "a native recording replays in the page to the " +
        "native replay's last line", `${JSON.stringify(status.summary)} against ${JSON.stringify(summary)}`);
      const kept = await page.evaluate(() => window.localStorage.getItem("glacius/glacius.hgh"));
      check(kept === stored, "the replay leaves the stored best score as it was", JSON.stringify(kept));
    } else {
      const difference = compareScreens(await pageScreen(page), readPng(join(native, `replay-${at}.png`)));
      check(difference === null, `the page's replay at ${at} s is the native replay's screen`, difference || "");
    }
    await page.close();
  }

  // In real time, as a player watches it: it waits for the start, takes no
  // keys, and ends with the same line on the end screen.
  rmSync(join(native, "glacius.hgh"), { force: true });
  writeFileSync(join(native, "short.keys"), "4 Space\n8 Enter\n");
  runNative(["--headless", "--clock", clock, "--keys", "short.keys", "--until", "12", "--record", "short.rec"], native);
  const shortSummary = nativeReplay(native, "short.rec", []);
  const page = await replayPage(context, base, readFileSync(join(native, "short.rec"), "latin1"), {});
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.keyboard.press("Enter");  // the start
  await waitFor(page, (s) => s.time > 9, "the replay to reach the machine", 20000);
  await page.keyboard.press("Space");  // not the replay's
  const status = await waitFor(page, (s) => s.ended, "the end of the replay", 20000);
  const ended = await page.evaluate(() => document.getElementById("ended").innerText);
  check(status.replaying && status.summary === shortSummary && status.keysPressed === 2 &&
    ended.includes(shortSummary), "a native recording replays in the page in real time, without the player's keys",
  `${JSON.stringify(status.summary)} against ${JSON.stringify(shortSummary)}, ${status.keysPressed} keys; ${JSON.stringify(ended)}`);
  await context.close();
}

async function pageRecordingNatively(browser, base, native) {
  const downloads = mkdtempSync(join(tmpdir(), "glacius-downloads-"));
  const context = await newContext(browser, { downloadBehavior: { policy: "allow", downloadPath: downloads } });
  try {
    const page = await context.newPage();
    page.on("pageerror", (error) => console.log(`page error: ${error.message}`));
    await page.bringToFront();
    await page.goto(pageUrl(base, { clock }));
    await waitFor(page, (s) => s.framesShown > 0, "the first frame");
    await page.keyboard.press("Enter");  // the start
    // As the fixed run: past the intro, a game, a coin and a spin.
    for (const [at, key] of [[4, "Space"], [8, "Enter"], [12, "Space"], [15, null]]) {
      await waitFor(page, (s) => s.time > at, `machine time ${at} s`, 15000);
      if (key) await page.keyboard.press(key);
    }
    // The screen at the very moment the recording ends.
    const shot = await page.evaluate(() => {
      document.getElementById("save-recording").click();
      const s = window.glacius.screenshot();
      let text = "";
      for (let i = 0; i < s.data.length; i += 4) text += String.fromCharCode(s.data[i], s.data[i + 1], s.data[i + 2]);
      return { width: s.width, height: s.height, rgb: btoa(text) };
    });
    let names = [];
    for (let i = 0; i < 50 && !names.some((n) => n.endsWith(".rec")); ++i) {
      await new Promise((done) => setTimeout(done, 100));
      names = readdirSync(downloads);
    }
    const name = names.find((n) => n.endsWith(".rec")) || "";
    check(/^glacius-\d{8}-\d{6}\.rec$/.test(name), "Save recording downloads glacius-YYYYMMDD-HHMMSS.rec", names.join(", "));
    if (!name) return;
    const text = readFileSync(join(downloads, name), "latin1");
    const end = /^end (\d+\.\d+) stopped$/m.exec(text);
    copyFileSync(join(downloads, name), join(native, "page.rec"));
    const summary = nativeReplay(native, "page.rec", end ? [end[1]] : []);
    const screen = { width: shot.width, height: shot.height, rgb: Buffer.from(shot.rgb, "base64") };
    const difference = end ? compareScreens(screen, readPng(join(native, `replay-${end[1]}.png`))) : "no end line";
    check(difference === null && /^\d+\.\d+ Enter$/m.test(text) && /^\d+\.\d+ Space$/m.test(text),
      "a session saved in the page replays natively to the screen the page showed", difference || "");
    const replay = await replayPage(context, base, text, { headless: true });
    const status = await waitFor(replay, (s) => s.ended, "the end of the replay", 60000);
    check(status.summary === summary, "it replays in the page to the native replay's last line",
      `${JSON.stringify(status.summary)} against ${JSON.stringify(summary)}`);
  } finally {
    await context.close();
    rmSync(downloads, { recursive: true, force: true });
  }
}

// A native run from no high-score file (which the game then creates, so a
// run after another would go another way) in `directory`.
function nativeRun(directory, keyScript, until, screenshots) {
  rmSync(join(directory, "glacius.hgh"), { force: true });
  const args = ["--headless", "--clock", clock, "--until", String(until)];
  if (keyScript) {
    writeFileSync(join(directory, "run.keys"), keyScript + "\n");
    args.push("--keys", "run.keys");
  }
  for (const [at, file] of screenshots) args.push("--screenshot", `${at}:${file}`);
  runNative(args, directory);
}

const native = nativeDirectory();
try {
  nativeRun(native, keys, 46, shots.map((shot) => [shot.at, `shot-${shot.at}.png`]));
  nativeRun(native, "4 Space\n8 Enter", 12, [[7, "title.png"], [11, "machine.png"]]);
  // The title with the record that the fixed run leaves.
  nativeRun(native, keys, 38, []);
  const record = join(native, "record");
  mkdirSync(record);
  copyFileSync(join(native, "glacius.hgh"), join(record, "glacius.hgh"));
  for (const name of pictures) copyFileSync(join(native, `${name}.pix`), join(record, `${name}.pix`));
  runNative(["--headless", "--clock", clock, "--until", "7", "--screenshot", "7:title.png"], record);

  const { server, url } = await servePage();
  const browser = await openBrowser();
  try {
    await sameScreens(browser, url, native);
    await looksAndScreenshots(browser, url);
    await realKeys(browser, url, native);
    await movedKeys(browser, url, native);
    await touchButtons(browser, url, native, 844, 390);
    await touchButtons(browser, url, native, 390, 844);
    await hiddenPage(browser, url);
    await overlayInThePage(browser, url);
    await bestScoreKept(browser, url, native);
    await badOptions(browser, url);
    await internalErrorStatus(browser, url);
    await nativeRecordingInThePage(browser, url, native);
    await replayEndChoices(browser, url, native);
    await pageRecordingNatively(browser, url, native);
    await keptRecordingsInThePage(browser, url, native);
  } finally {
    await browser.close();
  }
  try {
    await pageAppChecks(url, check);
  } finally {
    server.close();
  }
} finally {
  rmSync(native, { recursive: true, force: true });
}
console.log(failures === 0 ? "browser test: all passed" : `browser test: ${failures} failed`);
process.exit(failures === 0 ? 0 : 1);
