// The page's static server under hostile requests: each gets its status, no file outside the
// served folder leaks through a path or a link, and the server goes on serving. Files past what
// a Node buffer holds are streamed and HEAD is answered from their size; a bad command line is
// refused at start in one line.
import assert from "node:assert/strict";
import { execFile, execFileSync } from "node:child_process";
import { request } from "node:http";
import { mkdir, mkdtemp, rm, symlink, truncate, writeFile } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, test } from "node:test";
import { fileURLToPath } from "node:url";

import { serve } from "../../hosts/web/serve.mjs";

const serveScript = resolve(dirname(fileURLToPath(import.meta.url)), "../../hosts/web/serve.mjs");

// A sparse file of 3 GiB, more than a Node buffer holds (2 GiB).
const kHugeBytes = 3 * 1024 * 1024 * 1024;

let work, server, port;

before(async () => {
  work = await mkdtemp(join(tmpdir(), "vantoquell-serve-test-"));
  const site = join(work, "site");
  await mkdir(join(site, "sub"), { recursive: true });
  await writeFile(join(site, "index.html"), "the page");
  await writeFile(join(site, "sub", "a.trace"), "a trace");
  await writeFile(join(work, "secret.txt"), "outside");
  await symlink(join(work, "secret.txt"), join(site, "out.txt"));
  await symlink(work, join(site, "up"));
  await symlink(join(site, "sub", "a.trace"), join(site, "in.trace"));
  execFileSync("mkfifo", [join(site, "pipe.trace")]);
  await writeFile(join(site, "huge.bin"), "");
  await truncate(join(site, "huge.bin"), kHugeBytes);
  let url;
  ({ server, url } = await serve({ "/": site }));
  port = new URL(url).port;
});

after(async () => {
  server?.close();
  if (work) await rm(work, { recursive: true, force: true });
});

// The raw request, path as given (no client-side normalising), and what came back.
function get(path, method = "GET") {
  return new Promise((done, failed) => {
    const req = request({ host: "127.0.0.1", port, path, method }, response => {
      let body = "";
      response.setEncoding("utf8");
      response.on("data", chunk => body += chunk);
      response.on("end", () => done({ status: response.statusCode, body }));
    });
    req.on("error", failed);
    req.end();
  });
}

test("each hostile request gets its status and the server goes on serving", async () => {
  const cases = [
    ["/%", 400],
    ["/%zz", 400],
    ["/sub/%E0%A4%A", 400],
    ["/%00", 400],
    ["/index.html%00.png", 400],
    ["/../secret.txt", 404],
    ["/..%2fsecret.txt", 404],
    ["/sub/..%2f..%2fsecret.txt", 404],
    ["/out.txt", 404],
    ["/up/secret.txt", 404],
    ["/up/site/index.html", 200],
    ["/sub", 404],
    ["/pipe.trace", 404],
    ["/none.html", 404],
    ["/in.trace", 200],
    ["/", 200],
  ];
  for (const [path, status] of cases) {
    const answer = await get(path);
    assert.equal(answer.status, status, path);
    assert.ok(!answer.body.includes("outside"), path);
    // Every request is followed by a good one.
    assert.deepEqual(await get("/sub/a.trace"), { status: 200, body: "a trace" }, "after " + path);
  }
  assert.equal((await get("/", "POST")).status, 405);
  assert.deepEqual(await get("/", "HEAD"), { status: 200, body: "" });
});

// The status and headers of a request, and the first bytes of its body, at most wanted of them;
// the rest is not read.
function start(path, method, wanted) {
  return new Promise((done, failed) => {
    const req = request({ host: "127.0.0.1", port, path, method }, response => {
      const chunks = [];
      let size = 0;
      const finish = () => {
        response.destroy();
        done({ status: response.statusCode, headers: response.headers,
               body: Buffer.concat(chunks).subarray(0, wanted) });
      };
      response.on("data", chunk => {
        chunks.push(chunk);
        size += chunk.length;
        if (size >= wanted) finish();
      });
      response.on("end", finish);
    });
    req.on("error", failed);
    req.end();
  });
}

test("a file larger than a buffer is streamed, and HEAD is answered from its size", async () => {
  const head = await start("/huge.bin", "HEAD", 1);
  assert.equal(head.status, 200);
  assert.equal(head.headers["content-length"], String(kHugeBytes));
  assert.equal(head.body.length, 0);
  const got = await start("/huge.bin", "GET", 1 << 20);
  assert.equal(got.status, 200);
  assert.equal(got.headers["content-length"], String(kHugeBytes));
  assert.equal(got.body.length, 1 << 20);
  assert.ok(got.body.every(byte => byte === 0));
  // A client that left in the middle does not stop the server.
  assert.deepEqual(await get("/sub/a.trace"), { status: 200, body: "a trace" });
  assert.equal((await start("/sub/a.trace", "GET", 100)).headers["content-length"], "7");
});

// Runs the server's command line; its exit status and what it wrote to stderr.
function runServe(args) {
  return new Promise(done => {
    execFile(process.execPath, [serveScript, ...args], { timeout: 20000 }, (error, stdout, stderr) =>
      done({ status: error ? error.code : 0, stdout, stderr }));
  });
}

test("a folder that is not there or a bad port is refused at start, in one line", async () => {
  const taken = createServer();
  await new Promise(done => taken.listen(0, "127.0.0.1", done));
  const takenPort = String(taken.address().port);
  const site = join(work, "site");
  const cases = [
    [[join(work, "none"), "0"], `serve.mjs: there is no folder ${join(work, "none")}\n`],
    [[join(site, "index.html"), "0"], `serve.mjs: ${join(site, "index.html")} is not a folder\n`],
    [[site, "http"], "serve.mjs: the port is a whole number from 0 to 65535, not 'http'\n"],
    [[site, "65536"], "serve.mjs: the port is a whole number from 0 to 65535, not '65536'\n"],
    [[site, "-1"], "serve.mjs: the port is a whole number from 0 to 65535, not '-1'\n"],
    [[site, "80.5"], "serve.mjs: the port is a whole number from 0 to 65535, not '80.5'\n"],
    [[site, takenPort], `serve.mjs: cannot listen on 127.0.0.1:${takenPort}: the port is in use\n`],
  ];
  try {
    for (const [args, message] of cases) {
      const result = await runServe(args);
      assert.equal(result.status, 2, args.join(" "));
      assert.equal(result.stderr, message, args.join(" "));
      assert.equal(result.stdout, "", args.join(" "));
    }
  } finally {
    taken.close();
  }
});
