// What the browser test and the page's benchmark share: the page served on
// 127.0.0.1, headless Chromium driven by puppeteer-core, the native program
// for comparison, and a reader for its PNG screenshots.
import { execFileSync } from "node:child_process";
import { existsSync, readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { inflateSync } from "node:zlib";
import puppeteer from "puppeteer-core";
import { serve } from "../../scripts/serve.mjs";

export const root = join(dirname(fileURLToPath(import.meta.url)), "..", "..");
export const pageDirectory = join(root, "build-web", "page");

const browsers = ["/usr/bin/chromium-headless-shell", "/usr/lib/chromium/chromium-headless-shell",
  "/usr/bin/chromium"];

export async function openBrowser() {
  const executablePath = process.env.GLACIUS_CHROMIUM || browsers.find((path) => existsSync(path));
  if (!executablePath) throw new Error("no Chromium found (install chromium-headless-shell)");
  // A page that a test drives is never a background page, whose timers the
  // browser would slow down.
  const args = ["--disable-gpu", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
    "--disable-backgrounding-occluded-windows"];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");  // Chromium refuses root otherwise
  return puppeteer.launch({ executablePath, headless: "shell", args });
}

// A browser context of its own. Chromium may answer the request with the
// error of another that a target just closed had sent (its answer lacks
// the session's id, so it is taken for this one's): asked again then.
export async function newContext(browser, options) {
  for (let attempt = 1; ; ++attempt) {
    try {
      return await browser.createBrowserContext(options);
    } catch (error) {
      if (attempt >= 3 || !/Session with given id not found/.test(error.message)) throw error;
      await new Promise((done) => setTimeout(done, 100));
    }
  }
}

// Serves the built page on a free port; returns { server, url }.
export async function servePage() {
  if (!existsSync(join(pageDirectory, "game.wasm"))) throw new Error("the page is not built: ./scripts/web.sh --build");
  const server = await serve(pageDirectory, 0);
  return { server, url: `http://127.0.0.1:${server.address().port}/` };
}

// The page's address with options (clock, keys, until, headless).
export function pageUrl(base, options) {
  const query = new URLSearchParams();
  for (const [name, value] of Object.entries(options)) query.set(name, value === true ? "" : String(value));
  return `${base}?${query.toString().replace(/headless=(&|$)/, "headless$1")}`;
}

// The page's glacius.status(), or null before the page has made it.
export async function pageStatus(page) {
  return page.evaluate(() => window.glacius && window.glacius.status());
}

export async function waitFor(page, test, what, timeoutMs = 30000) {
  const start = Date.now();
  for (;;) {
    const status = await pageStatus(page);
    if (status && test(status)) return status;
    if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(status)}`);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// Presses a key (`press`, an async function) until `reached` (an async
// function of the page's status) gives a value; returns { value, presses }.
// Some of the game's waiting loops throw away the keys that wait at the top
// of every pass, as on the PC, so a press can be lost: a press counts as
// lost once the game's own clock has gone `gameSeconds` past it with
// nothing reached, and the key is pressed again, at most `presses` times.
export async function pressUntil(page, press, reached, what,
  { presses = 5, gameSeconds = 1.5, timeoutMs = 30000 } = {}) {
  const start = Date.now();
  let status = null;
  for (let n = 1; n <= presses; ++n) {
    const pressedAt = (await pageStatus(page)).time;
    await press();
    for (;;) {
      status = await pageStatus(page);
      const value = await reached(status);
      if (value) return { value, presses: n };
      if (status.time >= pressedAt + gameSeconds) break;
      if (Date.now() - start > timeoutMs) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(status)}`);
      await new Promise((done) => setTimeout(done, 50));
    }
  }
  throw new Error(`no ${what} after ${presses} presses: ${JSON.stringify(status)}`);
}

// The page's screen now, as { width, height, rgb: Buffer of 3 bytes a pixel }.
export async function pageScreen(page) {
  const shot = await page.evaluate(() => {
    const s = window.glacius.screenshot();
    if (!s) return null;
    let text = "";
    for (let i = 0; i < s.data.length; i += 4) text += String.fromCharCode(s.data[i], s.data[i + 1], s.data[i + 2]);
    return { width: s.width, height: s.height, rgb: btoa(text) };
  });
  if (!shot) throw new Error("the page has no screen");
  return { width: shot.width, height: shot.height, rgb: Buffer.from(shot.rgb, "base64") };
}

// The native program, built by ./scripts/test.sh or ./scripts/play.sh.
export function nativeProgram() {
  const program = process.env.GLACIUS_NATIVE || join(root, "build", "glacius");
  if (!existsSync(program)) throw new Error(`no native program at ${program}: build it with ./scripts/setup.sh game`);
  return program;
}

export function runNative(args, cwd) {
  return execFileSync(nativeProgram(), args, { cwd, stdio: ["ignore", "pipe", "pipe"] });
}

// An 8-bit RGB PNG without interlacing, as the native screenshots are.
export function readPng(file) {
  const bytes = readFileSync(file);
  let at = 8;
  let width = 0;
  let height = 0;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString("latin1", at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === "IHDR") {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      if (body[8] !== 8 || body[9] !== 2 || body[12] !== 0) throw new Error(`${file}: not an 8-bit RGB PNG`);
    } else if (type === "IDAT") data.push(body);
    at += 12 + length;
  }
  const raw = inflateSync(Buffer.concat(data));
  const stride = width * 3;
  const rgb = Buffer.alloc(stride * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (stride + 1)];
    const line = raw.subarray(y * (stride + 1) + 1, (y + 1) * (stride + 1));
    for (let x = 0; x < stride; ++x) {
      const a = x >= 3 ? rgb[y * stride + x - 3] : 0;
      const b = y > 0 ? rgb[(y - 1) * stride + x] : 0;
      const c = x >= 3 && y > 0 ? rgb[(y - 1) * stride + x - 3] : 0;
      let value = line[x];
      if (filter === 1) value += a;
      else if (filter === 2) value += b;
      else if (filter === 3) value += (a + b) >> 1;
      else if (filter === 4) {
        const p = a + b - c;
        const pa = Math.abs(p - a), pb = Math.abs(p - b), pc = Math.abs(p - c);
        value += pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
      } else if (filter !== 0) throw new Error(`${file}: bad PNG filter ${filter}`);
      rgb[y * stride + x] = value & 255;
    }
  }
  return { width, height, rgb };
}

// How two screens differ: null when identical, else where the first
// difference is and how many pixels differ.
export function compareScreens(a, b) {
  if (a.width !== b.width || a.height !== b.height) return `size ${a.width}x${a.height} against ${b.width}x${b.height}`;
  let differing = 0;
  let first = null;
  for (let i = 0; i < a.rgb.length; i += 3) {
    if (a.rgb[i] !== b.rgb[i] || a.rgb[i + 1] !== b.rgb[i + 1] || a.rgb[i + 2] !== b.rgb[i + 2]) {
      if (first === null) first = i / 3;
      ++differing;
    }
  }
  if (differing === 0) return null;
  const hex = (s, i) => s.rgb.subarray(i * 3, i * 3 + 3).toString("hex");
  return `${differing} pixels differ, the first at (${first % a.width}, ${Math.floor(first / a.width)}): ` +
    `${hex(a, first)} against ${hex(b, first)}`;
}
