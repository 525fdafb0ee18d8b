// The page's figures, in headless Chromium on 127.0.0.1 (./scripts/web.sh --bench):
//  - the size of the built page (program, script and data; and gzip'd);
//  - the time from starting to load the page to its first frame (median of 5);
//  - the title tune: one pass of its 202 notes by the page's clock, against
//    the virtual time the headless clock gives the same pass;
//  - the CPU time of the page's processes over 30 s on the title, with sound;
//    on the machine waiting for a coin; and on the title in a hidden tab.
// Each screen measured is checked by what the page shows at the start and at
// the end of its span: the page's screen goes to the native screen_shows
// (built beside the pictures by ./scripts/web.sh --bench; GLACIUS_SCREEN_SHOWS
// names another), which tells the screens by the marks on them; a screen that
// is not the one named is printed NOT CONFIRMED beside its figures.
// WEB_BENCH_LOOK (sharp, pixel-perfect or crt) draws the running pages in
// that look (the page's ?look=); the page's own choice otherwise (sharp).
// Figures, not pass or fail: the goals are printed beside them.
import { execFileSync } from "node:child_process";
import { existsSync, mkdtempSync, readdirSync, readFileSync, rmSync, statSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { gzipSync } from "node:zlib";
import { openBrowser, pageDirectory, pageScreen, pageUrl, root, servePage, waitFor } from "../tests/browser/browser.mjs";

const kTuneLength = 202;
const sleep = (ms) => new Promise((done) => setTimeout(done, ms));
const screenShows = process.env.GLACIUS_SCREEN_SHOWS || join(root, "build-web", "native", "screen_shows");
const shotFolder = mkdtempSync(join(tmpdir(), "glacius-web-bench-"));

// What the page shows now, as screen_shows names it.
async function screenSeen(page) {
  if (!existsSync(screenShows)) return `not checked, no ${screenShows}`;
  const screen = await pageScreen(page);
  const file = join(shotFolder, "screen.ppm");
  writeFileSync(file, Buffer.concat([Buffer.from(`P6\n${screen.width} ${screen.height}\n255\n`), screen.rgb]));
  return execFileSync(screenShows, [file], { encoding: "utf8" }).trim().replace(/^.*: /, "");
}

// "" when every screen seen is `want`, else what was seen instead.
function notConfirmed(want, seen) {
  const wrong = seen.filter(([, s]) => s !== want).map(([when, s]) => `${when} it shows ${s}`);
  return wrong.length ? `  NOT CONFIRMED: ${wrong.join("; ")}` : "";
}

function pageSize() {
  let raw = 0;
  let zipped = 0;
  let program = 0;
  let programZipped = 0;
  for (const name of readdirSync(pageDirectory)) {
    const bytes = readFileSync(join(pageDirectory, name));
    const packed = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    zipped += packed;
    if (/^game\.(wasm|js|data)$/.test(name)) {
      program += bytes.length;
      programZipped += packed;
    }
    console.log(`  ${name.padEnd(12)} ${String(statSync(join(pageDirectory, name)).size).padStart(9)} bytes, gzip'd ${packed}`);
  }
  const mb = (n) => (n / 1e6).toFixed(3);
  console.log(`page size: wasm+js+data ${mb(program)} MB (gzip'd ${mb(programZipped)} MB); ` +
    `with the page's own files ${mb(raw)} MB (gzip'd ${mb(zipped)} MB)   [goal: under 1.5 MB]`);
}

async function firstFrame(browser, url) {
  const times = [];
  for (let i = 0; i < 5; ++i) {
    const context = await browser.createBrowserContext();
    const page = await context.newPage();
    await page.goto(pageUrl(url, { clock: "12:34:56" }));
    const status = await waitFor(page, (s) => s.firstFrameMs > 0, "the first frame");
    times.push(status.firstFrameMs);
    await context.close();
  }
  times.sort((a, b) => a - b);
  console.log(`first frame after the start of loading: median ${times[2].toFixed(1)} ms of 5 ` +
    `(${times.map((t) => t.toFixed(0)).join(", ")})   [goal: under 500 ms]`);
}

// One pass of the title tune: from the note `first` to the note 202 later.
function tunePass(notes, first, key) {
  if (first < 0 || first + kTuneLength >= notes.length) throw new Error("the note log holds no whole pass of the title tune");
  return notes[first + kTuneLength][key] - notes[first][key];
}

// CPU seconds (user and system) of every process below `root`, by process id.
function cpuBelow(root) {
  const processes = new Map();
  for (const name of readdirSync("/proc")) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, "latin1");
      const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
      const cmdline = readFileSync(`/proc/${name}/cmdline`, "latin1");
      processes.set(Number(name), { parent: Number(fields[1]), ticks: Number(fields[11]) + Number(fields[12]),
        renderer: cmdline.includes("--type=renderer") });
    } catch { /* gone meanwhile */ }
  }
  const below = new Map();
  for (const [pid, p] of processes) {
    let at = pid;
    while (at && at !== root && processes.has(at)) at = processes.get(at).parent;
    if (at === root) below.set(pid, { seconds: p.ticks / 100, renderer: p.renderer });
  }
  return below;
}

// A run in real time, started with a key, at machine time `at` or later.
async function runningPage(browser, url, keys, at) {
  const page = await browser.newPage();
  await page.bringToFront();
  const look = process.env.WEB_BENCH_LOOK ? { look: process.env.WEB_BENCH_LOOK } : {};
  await page.goto(pageUrl(url, { clock: "12:34:56", keys, bench: true, ...look }));
  await waitFor(page, (s) => s.framesShown > 0, "the first frame");
  await page.keyboard.press("Enter");  // the start
  await waitFor(page, (s) => s.time >= at, `machine time ${at} s`, 30000);
  return page;
}

// The browser's CPU over `seconds` s: the page's renderer and the whole
// browser, in per cent of a core.
async function cpuOver(browser, seconds) {
  const before = cpuBelow(browser.process().pid);
  const start = Date.now();
  await sleep(seconds * 1000);
  const after = cpuBelow(browser.process().pid);
  const elapsed = (Date.now() - start) / 1000;
  // Process by process: a page closed before (a renderer that exits
  // meanwhile) takes its earlier CPU time with it, which is not to be
  // taken off this page's.
  let all = 0;
  let renderer = 0;
  for (const [pid, p] of after) {
    const spent = p.seconds - (before.get(pid)?.seconds ?? 0);
    all += spent;
    if (p.renderer) renderer += spent;
  }
  const percent = (x) => (100 * x) / elapsed;
  return { seconds: elapsed, renderer: percent(renderer), all: percent(all) };
}

function printCpu(what, cpu, goal, status, wrong) {
  console.log(`CPU ${what} over ${cpu.seconds.toFixed(0)} s: the page's renderer ${cpu.renderer.toFixed(1)}% ` +
    `of a core, the whole browser ${cpu.all.toFixed(1)}%   [goal: ${goal}]` +
    ` (machine time ${status.time.toFixed(1)} s, ${status.framesShown} frames shown, ` +
    `${status.linesSent === undefined ? "" : `${status.linesSent} lines drawn, `}` +
    `sound node: ${status.audioRunning ? "running" : "not running"})${wrong}`);
  const ends = (status.soundRestEndsMs ?? []).slice().sort((a, b) => a - b);
  if (ends.length > 0) {
    console.log(`  the sound node rested ${ends.length === 1 ? "once" : `${ends.length} times`}; its first buffer after a sound was queued came after ` +
      `a median ${ends[ends.length >> 1].toFixed(1)} ms, at most ${ends[ends.length - 1].toFixed(1)} ms` +
      `   [a tone keeps its start within the program's lead plus 27.7 ms]`);
  }
}

async function titleFigures(browser, url) {
  // Both runs skip the intro at the same machine time, so their notes are
  // the same notes: the headless clock's virtual time, and the page's.
  const keys = "4 Space";
  const fast = await browser.newPage();
  await fast.goto(pageUrl(url, { headless: true, clock: "12:34:56", keys, until: 60, bench: true }));
  await waitFor(fast, (s) => s.ended, "the fast run", 60000);
  const virtualNotes = await fast.evaluate(() => window.glacius.notes());
  await fast.close();
  const first = virtualNotes.findIndex((n) => n.at >= 8);  // on the title
  const virtualPass = tunePass(virtualNotes, first, "at");

  const page = await runningPage(browser, url, keys, 8);
  const seen = [["at the start", await screenSeen(page)]];
  const cpu = await cpuOver(browser, 30);
  const status = await page.evaluate(() => window.glacius.status());
  seen.push(["at the end", await screenSeen(page)]);
  const notes = await page.evaluate(() => window.glacius.notes());
  const realPass = tunePass(notes, first, "seen");
  const machinePass = tunePass(notes, first, "at");
  const off = (100 * (realPass - virtualPass)) / virtualPass;
  console.log(`title tune, one pass of ${kTuneLength} notes (from note ${first}): ${realPass.toFixed(3)} s by the ` +
    `page's clock, ${machinePass.toFixed(3)} s by the machine's, ${virtualPass.toFixed(3)} s virtual (headless): ` +
    `${off >= 0 ? "+" : ""}${off.toFixed(2)}%   [goal: within 1%]`);
  printCpu("on the title, with its tune", cpu, "renderer 4%, browser 8%", status, notConfirmed("title-music", seen));

  // The same page hidden. Headless Chromium has no tab to switch to (a page
  // brought to the front leaves the others visible), so the page is told as
  // a browser tells it: the document is hidden, and visibilitychange.
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    Object.defineProperty(document, "hidden", { configurable: true, get: () => true });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  const hiddenCpu = await cpuOver(browser, 30);
  const hiddenStatus = await page.evaluate(() => window.glacius.status());
  // The page's screen as it stands, though the hidden tab draws nothing.
  printCpu("on the title in a hidden tab", hiddenCpu, "browser 1%", hiddenStatus,
    notConfirmed("title-music", [["at the end", await screenSeen(page)]]));
  await page.close();
}

// The machine after Enter on the title: the lamps flicker while it waits.
async function machineFigures(browser, url) {
  const page = await runningPage(browser, url, "4 Space\n8 Enter", 12);
  const seen = [["at the start", await screenSeen(page)]];
  const cpu = await cpuOver(browser, 30);
  const status = await page.evaluate(() => window.glacius.status());
  seen.push(["at the end", await screenSeen(page)]);
  printCpu("on the machine waiting for a coin", cpu, "renderer 4%, browser 8%", status, notConfirmed("machine-coin", seen));
  await page.close();
}

const { server, url } = await servePage();
const browser = await openBrowser();
try {
  pageSize();
  console.log(`the running pages' look: ${process.env.WEB_BENCH_LOOK || "sharp"}`);
  await firstFrame(browser, url);
  await titleFigures(browser, url);
  await machineFigures(browser, url);
} finally {
  await browser.close();
  server.close();
  rmSync(shotFolder, { recursive: true, force: true });
}
