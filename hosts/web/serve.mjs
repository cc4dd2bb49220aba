// A static file server for the page, on 127.0.0.1 only: the page fetches its .wasm (and a
// trace), which a browser does not do for files opened from disk.
//
//   node hosts/web/serve.mjs [FOLDER] [PORT]     (defaults: out/web, 8000; port 0 picks a free one)
//
// It serves only regular files inside its folders (no path or link leads out of them, a FIFO is
// refused without waiting on it), answers a request it cannot read with 400 and goes on serving.
// Files are streamed, as fast as each client reads them, so a file of any size is served and a
// client that does not read holds little memory; HEAD is answered from the file's size alone.
// A folder that is not there, or a port it cannot listen on, is refused at start in one line.
// Also imported by the browser test, which serves more than one folder.
import { createServer } from "node:http";
import { constants } from "node:fs";
import { open, realpath, stat } from "node:fs/promises";
import { extname, join, normalize, resolve, sep } from "node:path";
import { fileURLToPath } from "node:url";
import { pipeline } from "node:stream/promises";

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
// Resolves with the server and its base URL once it listens; rejects with a one-line message
// when a folder is not one or the port cannot be listened on.
export async function serve(folders, port = 0) {
  if (!Number.isInteger(port) || port < 0 || port > 65535) {
    throw new Error(`the port is a whole number from 0 to 65535, not '${port}'`);
  }
  const roots = Object.entries(folders)
    .map(([prefix, folder]) => [prefix, resolve(folder)])
    .sort((a, b) => b[0].length - a[0].length);
  for (const [, folder] of roots) {
    const info = await stat(folder).catch(() => null);
    if (info === null) throw new Error(`there is no folder ${folder}`);
    if (!info.isDirectory()) throw new Error(`${folder} is not a folder`);
  }
  const server = createServer((request, response) => {
    answer(roots, request, response).catch(() => {
      if (!response.headersSent) response.writeHead(500);
      response.destroy();
    });
  });
  return new Promise((done, failed) => {
    server.once("error", error => {
      const why = error.code === "EADDRINUSE" ? "the port is in use" : error.message;
      failed(new Error(`cannot listen on 127.0.0.1:${port}: ${why}`));
    });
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

// The file opened to read with its size, or null for anything but a regular file. Opened
// without waiting, so a FIFO in the folder is refused at once instead of holding one of the few
// threads that read files.
async function openRegularFile(file) {
  let handle = null;
  try {
    handle = await open(file, constants.O_RDONLY | constants.O_NONBLOCK);
    const info = await handle.stat();
    if (info.isFile()) return { handle, size: info.size };
  } catch {}
  await handle?.close();
  return null;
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
  const opened = file === null ? null : await openRegularFile(file);
  if (opened === null) {
    response.writeHead(404).end("not found");
    return;
  }
  const { handle, size } = opened;
  response.writeHead(200, {
    "Content-Type": types[extname(file)] || "application/octet-stream",
    "Content-Length": size,
    "Cache-Control": "no-store",
  });
  if (request.method === "HEAD" || size === 0) {
    await handle.close();
    response.end();
    return;
  }
  // The bytes the length announced, no more if the file grows meanwhile; the stream closes the
  // file when it ends or the client goes away.
  await pipeline(handle.createReadStream({ start: 0, end: size - 1 }), response);
}

if (process.argv[1] === fileURLToPath(import.meta.url)) {
  const folder = process.argv[2] || "out/web";
  const portText = process.argv[3] ?? "8000";
  try {
    const port = /^[0-9]{1,5}$/.test(portText) ? Number(portText) : portText;
    const { url } = await serve({ "/": folder }, port);
    console.log(`Serving ${folder} on ${url}/ (Ctrl-C stops it)`);
  } catch (error) {
    console.error(`serve.mjs: ${error.message}`);
    process.exit(2);
  }
}
