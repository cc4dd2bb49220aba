// A static file server for the page, on 127.0.0.1 only: the page fetches its .wasm (and a
// trace), which a browser does not do for files opened from disk.
//
//   node hosts/web/serve.mjs [FOLDER] [PORT]     (defaults: out/web, 8000; port 0 picks a free one)
//
// It serves only regular files inside its folders (no path or link leads out of them, a FIFO is
// refused without waiting on it), answers a request it cannot read with 400 and goes on serving.
// Also imported by the browser test, which serves more than one folder.
import { createServer } from "node:http";
import { constants } from "node:fs";
import { open, realpath } from "node:fs/promises";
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
  const server = createServer((request, response) => {
    answer(roots, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.end();
    });
  });
  return new Promise((done, failed) => {
    server.once("error", failed);
    server.listen(port, "127.0.0.1", () => done({ server, url: `http://127.0.0.1:${server.address().port}` }));
  });
}

const within = (file, folder) => file === folder || file.startsWith(folder + sep);

// The file a URL path names under its folder, or null when it names none there: a path that
// climbs out, or a link (anywhere on the way) to something outside the folder.
async function fileOf(roots, path) {
  const match = roots.find(([prefix]) => path.startsWith(prefix));
  if (!match) return null;
  const relative = normalize(path.slice(match[0].length));
  const file = join(match[1], relative === "." || relative === "" ? "index.html" : relative);
  if (!within(file, match[1])) return null;
  try {
    const [real, folder] = await Promise.all([realpath(file), realpath(match[1])]);
    return within(real, folder) ? real : null;
  } catch {
    return null;
  }
}

// The bytes of a regular file, or null for anything else. Opened without waiting, so a FIFO in
// the folder is refused at once instead of holding one of the few threads that read files.
async function regularFileBytes(file) {
  let handle = null;
  try {
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
    return (await handle.stat()).isFile() ? await handle.readFile() : null;
  } catch {
    return null;
  } finally {
    await handle?.close();
  }
}

async function answer(roots, request, response) {
  if (request.method !== "GET" && request.method !== "HEAD") {
    response.writeHead(405, { Allow: "GET, HEAD" }).end("only GET and HEAD");
    return;
  }
  // A path that does not decode (a lone "%") or that holds a NUL names no file.
  let path = null;
  try {
    path = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
  } catch {}
  if (path === null || path.includes("\0")) {
    response.writeHead(400).end("malformed request");
    return;
  }
  const file = await fileOf(roots, path);
  const body = file === null ? null : await regularFileBytes(file);
  if (body === null) {
    response.writeHead(404).end("not found");
    return;
  }
  response.writeHead(200, {
    "Content-Type": types[extname(file)] || "application/octet-stream",
    "Cache-Control": "no-store",
  });
  response.end(request.method === "HEAD" ? undefined : body);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "out/web";
  const { url } = await serve({ "/": folder }, Number(process.argv[3] || 8000));
  console.log(`Serving ${folder} on ${url}/ (Ctrl-C stops it)`);
}
