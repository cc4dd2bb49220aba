// A static file server for the page, on 127.0.0.1 only: the page fetches its .wasm (and a
// trace), which a browser does not do for files opened from disk.
//
//   node web/serve.mjs [FOLDER] [PORT]     (defaults: out/web, 8000; port 0 picks a free one)
//
// Also imported by the browser test, which serves more than one folder.
import { createServer } from "node:http";
import { readFile } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";

const types = {
  ".html": "text/html; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".mjs": "text/javascript; charset=utf-8",
  ".wasm": "application/wasm",
  ".png": "image/png",
  ".txt": "text/plain; charset=utf-8",
  ".trace": "text/plain; charset=utf-8",
};

// Serves each URL prefix from its folder: { "/": "out/web", "/model/": "build-web/..." }.
// Resolves with the server and its base URL once it listens.
export function serve(folders, port = 0) {
  const roots = Object.entries(folders)
    .map(([prefix, folder]) => [prefix, resolve(folder)])
    .sort((a, b) => b[0].length - a[0].length);
  const server = createServer(async (request, response) => {
    const path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    const match = roots.find(([prefix]) => path.startsWith(prefix));
    const relative = match ? normalize(path.slice(match[0].length)) : "";
    const file = match ? join(match[1], relative === "." || relative === "" ? "index.html" : relative) : "";
    if (!match || !(file === match[1] || file.startsWith(match[1] + sep))) {
      response.writeHead(404).end("not found");
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, {
        "Content-Type": types[extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store",
      });
      response.end(body);
    } catch {
      response.writeHead(404).end("not found");
    }
  });
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => done({ server, url: `http://127.0.0.1:${server.address().port}` }));
  });
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "out/web";
  const { url } = await serve({ "/": folder }, Number(process.argv[3] || 8000));
  console.log(`Serving ${folder} on ${url}/ (Ctrl-C stops it)`);
}
