// A plain static web server for the built page: node scripts/serve.mjs DIR [PORT].
// Serves DIR on 127.0.0.1 with the usual content types, compressed (brotli
// or gzip, as the browser accepts) and with validators, so that a reload
// sends only what changed. An address too long for the server gets a page
// that says so instead of a bare status.
import { createServer } from "node:http";
import { readFile, realpath, stat } from "node:fs/promises";
import { realpathSync } from "node:fs";
import { extname, join, normalize, resolve } from "node:path";
import { brotliCompressSync, constants as zlib, gzipSync } from "node:zlib";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".png": "image/png", ".json": "application/json", ".webmanifest": "application/manifest+json",
  ".ico": "image/x-icon", ".rec": "text/plain; charset=utf-8", ".txt": "text/plain; charset=utf-8",
};
// Pictures are compressed already.
const compressible = new Set([".html", ".js", ".mjs", ".css", ".wasm", ".data", ".json", ".webmanifest", ".rec",
  ".txt", ".ico"]);

// The longest request head (address and headers) the server reads.
export const kMostHeaderBytes = 16 * 1024;

const tooLongPage = `<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>GLACIUS: the address is too long</title></head>
<body style="background:#000;color:#ddd;font:16px system-ui,sans-serif;margin:2em">
<h1 style="color:#55ffff">The address is too long</h1>
<p>This server reads at most ${kMostHeaderBytes / 1024} KB of an address and its headers, and this request
had more. A long key script belongs after a <code>#</code>, which the browser never sends to the server:
<code>index.html#keys=...</code> instead of <code>index.html?keys=...</code>.</p>
</body></html>
`;

// The body to send for an encoding, made once per file version. Brotli's
// quality 9 comes within an eighth of its best for the program at a tenth
// of the time, so that the first request does not wait seconds.
const packed = new Map();
function encoded(file, version, body, encoding) {
  const key = `${file}\n${version}\n${encoding}`;
  let bytes = packed.get(key);
  if (!bytes) {
    bytes = encoding === "br"
      ? brotliCompressSync(body, { params: { [zlib.BROTLI_PARAM_QUALITY]: 9, [zlib.BROTLI_PARAM_SIZE_HINT]: body.length } })
      : gzipSync(body, { level: 9 });
    for (const old of packed.keys()) if (old.startsWith(`${file}\n`)) packed.delete(old);
    packed.set(key, bytes);
  }
  return bytes;
}

// The best encoding that the request accepts (brotli before gzip), or null.
export function chooseEncoding(acceptEncoding) {
  const accepted = new Map();
  for (const part of (acceptEncoding || "").split(",")) {
    const [name, ...parameters] = part.trim().toLowerCase().split(";");
    if (!name) continue;
    const q = parameters.map((p) => p.trim()).find((p) => p.startsWith("q="));
    accepted.set(name, q ? Number(q.slice(2)) : 1);
  }
  const weight = (name) => accepted.get(name) ?? (accepted.has("*") ? accepted.get("*") : 0);
  for (const name of ["br", "gzip"]) if (weight(name) > 0) return name;
  return null;
}

export function serve(directory, port) {
  // The folder by its real path: a file is served only when its own real
  // path lies inside it, so that a link never leads out of the folder.
  const root = realpathSync(resolve(directory));
  const server = createServer({ maxHeaderSize: kMostHeaderBytes }, async (request, response) => {
    let path;
    try {
      path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    } catch {
      response.writeHead(400, { "Content-Type": "text/plain" }).end("bad address\n");
      return;
    }
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (!file.startsWith(root + "/")) {
      response.writeHead(403).end();
      return;
    }
    let body;
    let version;
    try {
      if (!(await realpath(file)).startsWith(root + "/")) {
        response.writeHead(403).end();
        return;
      }
      const info = await stat(file);
      if (!info.isFile()) throw new Error("not a file");
      version = `${info.size.toString(16)}-${Math.floor(info.mtimeMs).toString(16)}`;
      body = await readFile(file);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
      return;
    }
    const extension = extname(file);
    const encoding = compressible.has(extension) ? chooseEncoding(request.headers["accept-encoding"]) : null;
    // The files keep their names from build to build, so a browser asks
    // each time whether its copy is still the one (and gets 304 if so).
    const headers = {
      "Content-Type": types[extension] || "application/octet-stream",
      "Cache-Control": "no-cache",
      "ETag": `"${version}${encoding ? "-" + encoding : ""}"`,
      "Vary": "Accept-Encoding",
    };
    const tags = (request.headers["if-none-match"] || "").split(",").map((t) => t.trim().replace(/^W\//, ""));
    if (tags.includes(headers.ETag)) {
      response.writeHead(304, headers).end();
      return;
    }
    if (encoding) {
      body = encoded(file, version, body, encoding);
      headers["Content-Encoding"] = encoding;
    }
    headers["Content-Length"] = body.length;
    response.writeHead(200, headers);
    response.end(request.method === "HEAD" ? undefined : body);
  });
  // Node answers a request whose head is too long before any handler runs;
  // this is where it can be given a page.
  server.on("clientError", (error, socket) => {
    if (!socket.writable) return;
    if (error.code === "HPE_HEADER_OVERFLOW") {
      const body = Buffer.from(tooLongPage);
      socket.end(`HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/html; charset=utf-8\r\n` +
        `Content-Length: ${body.length}\r\nConnection: close\r\n\r\n${body}`);
    } else {
      socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    }
  });
  return new Promise((done, fail) => {
    server.once("error", fail);
    server.listen(port, "127.0.0.1", () => done(server));
  });
}

if (import.meta.url === `file://${process.argv[1]}`) {
  const [directory, port = "8000"] = process.argv.slice(2);
  if (!directory) {
    console.error("usage: node scripts/serve.mjs DIR [PORT]");
    process.exit(2);
  }
  serve(directory, Number(port)).then(
    (server) => console.log(`glacius: serving ${directory} on http://127.0.0.1:${server.address().port}/`),
    (error) => { console.error(`glacius: cannot serve on port ${port}: ${error.message}`); process.exit(1); });
}
