// The page's static server under hostile requests: each gets its status, no file outside the
// served folder leaks through a path or a link, and the server goes on serving.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { request } from "node:http";
import { mkdir, mkdtemp, rm, symlink, writeFile } from "node:fs/promises";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";

import { serve } from "../../hosts/web/serve.mjs";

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
