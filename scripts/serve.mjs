// A plain static web server for the built page: node scripts/serve.mjs DIR [PORT].
// Serves DIR on 127.0.0.1 with the usual content types and nothing else.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve } from "node:path";

const types = {
  ".html": "text/html; charset=utf-8", ".js": "text/javascript; charset=utf-8", ".mjs": "text/javascript",
  ".css": "text/css; charset=utf-8", ".wasm": "application/wasm", ".data": "application/octet-stream",
  ".png": "image/png", ".json": "application/json",
};

export function serve(directory, port) {
  const root = resolve(directory);
  const server = createServer(async (request, response) => {
    let path = decodeURIComponent(new URL(request.url, "http://localhost").pathname);
    if (path.endsWith("/")) path += "index.html";
    const file = normalize(join(root, path));
    if (!file.startsWith(root)) {
      response.writeHead(403).end();
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-cache" });
      response.end(body);
    } catch {
      response.writeHead(404, { "Content-Type": "text/plain" }).end("not found\n");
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
