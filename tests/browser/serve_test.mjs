// The page's web server (scripts/serve.mjs): compression, validators, and
// what a request that is too long or bad gets. Run with node --test (by
// ./scripts/web.sh --test); needs no browser.
import { test } from "node:test";
import assert from "node:assert/strict";
import { request } from "node:http";
import { mkdtempSync, rmSync, symlinkSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { brotliDecompressSync, gunzipSync } from "node:zlib";
import { chooseEncoding, kMostHeaderBytes, serve } from "../../scripts/serve.mjs";

const script = "console.log('glacius');\n".repeat(400);
const picture = Buffer.from([0x89, 0x50, 0x4e, 0x47, 1, 2, 3, 4]);

function get(port, path, headers = {}) {
  return new Promise((done, fail) => {
    const r = request({ host: "127.0.0.1", port, path, headers }, (response) => {
      const parts = [];
      response.on("data", (part) => parts.push(part));
      response.on("end", () => done({ status: response.statusCode, headers: response.headers, body: Buffer.concat(parts) }));
    });
    r.on("error", fail);
    r.end();
  });
}

async function withServer(body) {
  const directory = mkdtempSync(join(tmpdir(), "glacius-serve-"));
  writeFileSync(join(directory, "index.html"), "<!doctype html><title>GLACIUS</title>\n");
  writeFileSync(join(directory, "page.js"), script);
  writeFileSync(join(directory, "icon.png"), picture);
  const server = await serve(directory, 0);
  try {
    await body(server.address().port, directory);
  } finally {
    server.close();
    rmSync(directory, { recursive: true, force: true });
  }
}

test("the encoding follows what the browser accepts, brotli first", () => {
  const cases = [
    ["gzip, deflate, br, zstd", "br"],
    ["gzip, deflate", "gzip"],
    ["br;q=0, gzip;q=0.5", "gzip"],
    ["*", "br"],
    ["identity", null],
    ["", null],
    [undefined, null],
  ];
  for (const [accepted, chosen] of cases) assert.equal(chooseEncoding(accepted), chosen, `Accept-Encoding: ${accepted}`);
});

test("a script is sent compressed as asked, a picture as it is", () =>
  withServer(async (port) => {
    const br = await get(port, "/page.js", { "Accept-Encoding": "gzip, br" });
    assert.equal(br.status, 200);
    assert.equal(br.headers["content-encoding"], "br");
    assert.equal(br.headers.vary, "Accept-Encoding");
    assert.ok(br.body.length < script.length / 10, `${br.body.length} bytes for ${script.length}`);
    assert.equal(brotliDecompressSync(br.body).toString(), script);

    const gzip = await get(port, "/page.js", { "Accept-Encoding": "gzip" });
    assert.equal(gzip.headers["content-encoding"], "gzip");
    assert.equal(gunzipSync(gzip.body).toString(), script);

    const plain = await get(port, "/page.js");
    assert.equal(plain.headers["content-encoding"], undefined);
    assert.equal(plain.body.toString(), script);

    const png = await get(port, "/icon.png", { "Accept-Encoding": "gzip, br" });
    assert.equal(png.headers["content-encoding"], undefined);
    assert.equal(png.headers["content-type"], "image/png");
    assert.deepEqual(png.body, picture);
  }));

test("a copy the browser holds is confirmed with 304, per encoding", () =>
  withServer(async (port) => {
    const first = await get(port, "/", { "Accept-Encoding": "br" });
    assert.equal(first.headers["cache-control"], "no-cache");
    assert.ok(first.headers.etag);
    const again = await get(port, "/", { "Accept-Encoding": "br", "If-None-Match": first.headers.etag });
    assert.equal(again.status, 304);
    assert.equal(again.body.length, 0);
    // The same tag does not stand for the gzip'd body.
    const other = await get(port, "/", { "Accept-Encoding": "gzip", "If-None-Match": first.headers.etag });
    assert.equal(other.status, 200);
  }));

test("what is not there, outside, or malformed is refused with its status", () =>
  withServer(async (port) => {
    for (const [path, status] of [["/missing.js", 404], ["/..%2f..%2fetc/passwd", 403], ["/%E0%A4%A", 400]])
      assert.equal((await get(port, path)).status, status, path);
  }));

test("a link that leads out of the folder is not followed", () =>
  withServer(async (port, directory) => {
    const outside = mkdtempSync(join(tmpdir(), "glacius-outside-"));
    try {
      writeFileSync(join(outside, "secret.txt"), "not the page's\n");
      symlinkSync(join(outside, "secret.txt"), join(directory, "secret.txt"));
      symlinkSync(outside, join(directory, "settings"));
      symlinkSync("page.js", join(directory, "same.js"));
      for (const [path, status] of [["/secret.txt", 403], ["/settings/secret.txt", 403], ["/same.js", 200]])
        assert.equal((await get(port, path)).status, status, path);
    } finally {
      rmSync(outside, { recursive: true, force: true });
    }
  }));

test("an address too long for the server gets a page that says why", () =>
  withServer(async (port) => {
    const keys = encodeURIComponent(Array.from({ length: 2000 }, (_, i) => `${i + 4} Space`).join("\n"));
    assert.ok(keys.length > kMostHeaderBytes);
    const response = await get(port, `/?keys=${keys}`);
    assert.equal(response.status, 431);
    assert.match(response.headers["content-type"], /text\/html/);
    const page = response.body.toString();
    assert.match(page, /address is too long/);
    assert.match(page, /#keys=/);
  }));
