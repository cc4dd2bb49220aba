// The web page in real headless Chromium (WebGL 1 on ANGLE over SwiftShader): a replayed trace,
// short or over 1.31 M characters, draws what the desktop preview draws on Mesa; a long trace is
// read and played in slices with its progress shown; a bad query or trace, or a server that
// stops answering, ends in a message on the page; a lost WebGL context pauses the pond with a
// readable message and a restored one draws it on; a frame matches the CPU model of the shaders,
// the library's log lines reach the console as logcat shows them, and the page's host feeds the
// pond where it is clicked, follows the canvas's size and changes pages; the pond itself logs
// nothing.
//
// Needs the page (make web), the web build's test programs and the desktop preview. Paths can
// be given as VANTOQUELL_WEB (the page's folder), VANTOQUELL_WEB_BUILD (the web build folder)
// and VANTOQUELL_PREVIEW (the preview program); CHROMIUM names the browser.
import assert from "node:assert/strict";
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, truncate, writeFile } from "node:fs/promises";
import { createServer } from "node:net";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, before, describe, test } from "node:test";
import { fileURLToPath } from "node:url";
import { promisify } from "node:util";
import { PNG } from "pngjs";

import { serve } from "../../hosts/web/serve.mjs";
import { launchChromium } from "./chromium.mjs";

const root = resolve(dirname(fileURLToPath(import.meta.url)), "../..");
const webDir = process.env.VANTOQUELL_WEB || join(root, "out/web");
const webBuild = process.env.VANTOQUELL_WEB_BUILD || join(root, "build-web");
const preview =
  process.env.VANTOQUELL_PREVIEW || join(root, "build/hosts/preview/vantoquell-preview");

// The surface of the compared frames, phone-shaped and small.
const kWidth = 360;
const kHeight = 640;

// Chromium's and Mesa's rasterisers place a point sprite's edge a fraction of a pixel apart,
// and the membrane's edge is steep: across the whole frame every channel lies within
// kNeighbourTolerance levels of the desktop's values in the pixel's 3 x 3 neighbourhood, and
// the frames part by at most kMeanTolerance levels on average.
const kNeighbourTolerance = 8;
const kMeanTolerance = 1.0;
// Against the CPU model, as on Mesa: within 2 levels of the model's range; with the decorations, 8,
// because the model rounds every blend to 8 bits as Mesa does, while SwiftShader blends with
// more precision, and a dozen overlapping faint decorations add up to about 6 levels.
const kModelTolerance = 2;
const kModelToleranceWithDecorations = 8;

// The most bytes a trace may hold.
const kTraceLimit = 64 * 1024 * 1024;

let work, server, baseUrl, chrome;
const consoleLines = [];

before(async () => {
  work = await mkdtemp(join(tmpdir(), "vantoquell-web-test-"));
  // The desktop preview's frame after one step of a fresh pond touched at its centre, and the
  // trace of the calls that made it.
  await promisify(execFile)(preview, [
    "--size", `${kWidth}x${kHeight}`, "--warmup", "0", "--seconds", "0.034",
    "--touch", `${kWidth / 2},${kHeight / 2}@0`, "--record", join(work, "one.trace"),
    "--out", join(work, "desktop"),
  ]);
  // The same trace grown past 1.31 M characters with comment lines, more than a string
  // argument on the module's stack holds.
  const trace = await readFile(join(work, "one.trace"), "utf8");
  const comment = "# " + "-".repeat(997) + "\n";
  const header = trace.indexOf("\n") + 1;
  await writeFile(join(work, "large.trace"),
                  trace.slice(0, header) + comment.repeat(1320) + trace.slice(header));
  // 50000 steps before the first frame: more than the page plays in one slice.
  const head = trace.slice(0, trace.indexOf("\nrender\n") + 1);
  await writeFile(join(work, "steps.trace"), head + "step 0.01\n".repeat(50000) + "render\n");
  // One byte more than a trace may hold (a sparse file).
  await writeFile(join(work, "huge.trace"), "");
  await truncate(join(work, "huge.trace"), kTraceLimit + 1);
  ({ server, url: baseUrl } = await serve({
    "/": webDir,
    "/model/": join(webBuild, "tests/web"),
    "/work/": work,
  }));
  chrome = await launchChromium();
});

after(async () => {
  await chrome?.close();
  server?.close();
  if (work) await rm(work, { recursive: true, force: true });
});

// A new tab of the given CSS size and device pixel ratio, at path; its console is kept.
async function open(path, { width = kWidth, height = kHeight, ratio = 1 } = {}) {
  const page = await chrome.browser.newPage();
  page.on("console", message => consoleLines.push(message.text()));
  page.on("pageerror", error => consoleLines.push("page error: " + error.message));
  await page.setViewport({ width, height, deviceScaleFactor: ratio });
  await page.goto(baseUrl + path);
  return page;
}

// A frame from the page as { width, height, pixels }, rows from the bottom.
async function frameOf(page, expression) {
  const frame = await page.evaluate(async expression => {
    const f = await eval(expression);
    return { width: f.width, height: f.height, pixels: Array.from(f.pixels) };
  }, expression);
  return { ...frame, at: (x, y) => 4 * (y * frame.width + x) };
}

// The desktop preview's PNG, turned to rows from the bottom like a WebGL read.
async function desktopFrame(path) {
  const png = PNG.sync.read(await readFile(path));
  const pixels = new Uint8Array(png.data.length);
  const row = 4 * png.width;
  for (let y = 0; y < png.height; ++y) {
    pixels.set(png.data.subarray((png.height - 1 - y) * row, (png.height - y) * row), y * row);
  }
  return { width: png.width, height: png.height, pixels };
}

// How far each channel of a lies outside the range of b's values around the same pixel, at
// worst, and the mean difference.
function neighbourhoodDifference(a, b) {
  let worst = 0, where = null, sum = 0;
  for (let y = 0; y < a.height; ++y) {
    for (let x = 0; x < a.width; ++x) {
      for (let c = 0; c < 4; ++c) {
        const v = a.pixels[4 * (y * a.width + x) + c];
        let lo = 255, hi = 0;
        for (let ny = Math.max(0, y - 1); ny <= Math.min(a.height - 1, y + 1); ++ny) {
          for (let nx = Math.max(0, x - 1); nx <= Math.min(a.width - 1, x + 1); ++nx) {
            const u = b.pixels[4 * (ny * b.width + nx) + c];
            lo = Math.min(lo, u);
            hi = Math.max(hi, u);
          }
        }
        const outside = Math.max(0, lo - v, v - hi);
        if (outside > worst) {
          worst = outside;
          where = { x, y, channel: c, web: v, desktop: [lo, hi] };
        }
        sum += Math.abs(v - b.pixels[4 * (y * a.width + x) + c]);
      }
    }
  }
  return { worst, where, mean: sum / (a.width * a.height * 4) };
}

// Pixels that are food-white (every channel bright) within half a food scatter of canvas
// point x, y (y down).
function whiteNear(frame, x, y, reach = 45) {
  let count = 0;
  for (let py = Math.max(0, y - reach); py <= Math.min(frame.height - 1, y + reach); ++py) {
    for (let px = Math.max(0, x - reach); px <= Math.min(frame.width - 1, x + reach); ++px) {
      const i = 4 * ((frame.height - 1 - py) * frame.width + px);
      const p = frame.pixels;
      count += Math.min(p[i], p[i + 1], p[i + 2]) >= 200 ? 1 : 0;
    }
  }
  return count;
}

// The contrast ratio (WCAG 2) of text of colour `color` on a box of colour `background`, both
// CSS rgb() or rgba() texts, over a white page.
function contrastOnWhite(color, background) {
  const rgba = text => {
    const [r, g, b, a = 1] = text.match(/[0-9.]+/g).map(Number);
    return { rgb: [r, g, b], a };
  };
  const over = (top, under) => top.rgb.map((c, i) => c * top.a + under[i] * (1 - top.a));
  const box = over(rgba(background), [255, 255, 255]);
  const text = over(rgba(color), box);
  const luminance = rgb => {
    const [r, g, b] = rgb.map(c => {
      const s = c / 255;
      return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const [light, dark] = [luminance(box), luminance(text)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Frames until the page's view rests at the wanted offset, or about two seconds.
async function offsetAfterGlide(page) {
  let offset = await page.evaluate(() => window.pond.offset());
  for (let frame = 0; frame < 120; ++frame) {
    await page.evaluate(() => window.pond.nextFrame().then(() => {}));
    const now = await page.evaluate(() => window.pond.offset());
    if (now === offset && frame > 2) break;
    offset = now;
  }
  return offset;
}

describe("the pond in Chromium", () => {
  test("a replayed trace draws the desktop preview's frame, within rasteriser noise", async () => {
    const page = await open("/?trace=/work/one.trace");
    const web = await frameOf(page, "window.pond.replayed");
    const desktop = await desktopFrame(join(work, "desktop/pond.png"));
    assert.equal(web.width, desktop.width);
    assert.equal(web.height, desktop.height);
    const d = neighbourhoodDifference(web, desktop);
    assert.ok(d.worst <= kNeighbourTolerance, `off by ${d.worst}: ${JSON.stringify(d.where)}`);
    assert.ok(d.mean <= kMeanTolerance, `mean difference ${d.mean}`);
    // Not a black frame that matches a black frame.
    assert.ok(whiteNear(desktop, kWidth / 2, kHeight / 2) > 10);
    await page.close();
  });

  test("a trace of over 1.31 M characters replays to the same frame", async () => {
    const page = await open("/?trace=/work/large.trace");
    const web = await frameOf(page, "window.pond.replayed");
    const desktop = await desktopFrame(join(work, "desktop/pond.png"));
    const d = neighbourhoodDifference(web, desktop);
    assert.ok(d.worst <= kNeighbourTolerance, `off by ${d.worst}: ${JSON.stringify(d.where)}`);
    assert.ok(d.mean <= kMeanTolerance, `mean difference ${d.mean}`);
    await page.close();
  });

  test("a long trace is read and played in slices, with its progress shown", async () => {
    // Every text the message takes, as it takes it.
    const page = await chrome.browser.newPage();
    page.on("console", message => consoleLines.push(message.text()));
    page.on("pageerror", error => consoleLines.push("page error: " + error.message));
    await page.setViewport({ width: kWidth, height: kHeight });
    await page.evaluateOnNewDocument(() => {
      window.messages = [];
      new MutationObserver(() => {
        const text = document.getElementById("message")?.textContent;
        if (text !== undefined && text !== window.messages.at(-1)) window.messages.push(text);
      }).observe(document, { subtree: true, childList: true, characterData: true });
    });
    await page.goto(baseUrl + "/?trace=/work/steps.trace");
    const web = await frameOf(page, "window.pond.replayed");
    assert.equal(web.width, kWidth);
    assert.ok(web.pixels.some((v, i) => i % 4 !== 3 && v > 128), "a black frame");
    // The page went on between the slices, and said how far they were.
    const messages = await page.evaluate(() => window.messages);
    assert.ok(messages.some(m => /^Reading the trace\u2026 [0-9]+%$/.test(m)), messages.join("\n"));
    assert.ok(messages.some(m => /^Replaying the trace\u2026 [0-9]+%$/.test(m)), messages.join("\n"));
    assert.equal(await page.$eval("#message", m => m.hidden), true);
    await page.close();
  });

  test("a trace whose server stops answering is reported on the page", { timeout: 60000 }, async () => {
    // One server answers nothing; the other sends its headers and a line, then nothing more.
    const silent = [];
    const quiet = createServer(socket => silent.push(socket));
    const stalling = createServer(socket => {
      silent.push(socket);
      socket.once("data", () => socket.write(
        "HTTP/1.1 200 OK\r\nAccess-Control-Allow-Origin: *\r\nContent-Length: 1000\r\n\r\n" +
        "vantoquell-trace 1\n"));
    });
    const listen = server => new Promise(done => server.listen(0, "127.0.0.1", () =>
      done(`http://127.0.0.1:${server.address().port}/a.trace`)));
    const urls = [await listen(quiet), await listen(stalling)];
    try {
      const pages = await Promise.all(urls.map(url => open("/?trace=" + encodeURIComponent(url))));
      for (const [i, page] of pages.entries()) {
        const error = await page.evaluate(() => window.pond.ready.then(() => "", e => e.message));
        assert.equal(error, `cannot read ${urls[i]}: no answer for 10 s`);
        assert.equal(await page.$eval("#message", m => m.textContent), error);
        await page.close();
      }
    } finally {
      silent.forEach(socket => socket.destroy());
      quiet.close();
      stalling.close();
    }
  });

  test("a bad query or trace is reported on the page", async () => {
    const cases = [
      ["/?trace=/work/desktop/pond.png", /^\/work\/desktop\/pond\.png:1: not a trace/],
      ["/?trace=/work/none.trace", /^cannot read \/work\/none\.trace: 404/],
      ["/?trace=/%25", /^cannot read \/%: 400/],
      ["/?trace=/work/huge.trace", /^cannot read \/work\/huge\.trace: it is longer than 67108864 bytes/],
      ["/?seed=", /^\?seed= takes a whole number from -2147483648 to 2147483647, not ''$/],
      ["/?seed=0x10", /^\?seed= takes a whole number .*, not '0x10'$/],
      ["/?seed=1e3", /not '1e3'$/],
      ["/?seed=%205", /not ' 5'$/],
      ["/?seed=2147483648", /not '2147483648'$/],
    ];
    for (const [path, expected] of cases) {
      const page = await open(path);
      const error = await page.evaluate(() => window.pond.ready.then(() => "", e => e.message));
      assert.match(error, expected, path);
      assert.equal(await page.$eval("#message", m => m.hidden ? "" : m.textContent), error, path);
      await page.close();
    }
    // The seed's own limits are seeds.
    for (const seed of ["-2147483648", "2147483647"]) {
      const page = await open("/?seed=" + seed);
      await page.evaluate(() => window.pond.ready);
      await page.close();
    }
  });

  test("a lost WebGL context pauses the pond with a message, and it draws on once restored",
       async () => {
    const page = await open("/");
    await page.evaluate(() => window.pond.ready);
    await page.keyboard.press("ArrowRight");
    assert.equal(await offsetAfterGlide(page), -kWidth);
    const before = await frameOf(page, "window.pond.nextFrame()");
    await page.evaluate(() => {
      window.loseContext = document.getElementById("pond").getContext("webgl")
                             .getExtension("WEBGL_lose_context");
      window.loseContext.loseContext();
    });
    await page.waitForFunction(() => !document.getElementById("message").hidden);
    assert.match(await page.$eval("#message", m => m.textContent), /WebGL context away/);
    // Readable on the white that Chromium paints a lost context's canvas with.
    const style = await page.$eval("#message", m => {
      const s = getComputedStyle(m);
      return { color: s.color, background: s.backgroundColor };
    });
    const contrast = contrastOnWhite(style.color, style.background);
    assert.ok(contrast >= 4.5, `contrast ${contrast.toFixed(2)}: ${JSON.stringify(style)}`);
    await page.evaluate(() => window.loseContext.restoreContext());
    await page.waitForFunction(() => document.getElementById("message").hidden);
    const after = await frameOf(page, "window.pond.nextFrame()");
    // The same pond on the same page, a step on: not a new one, not a black frame. Frames of
    // the pond a step apart differ by about 4 levels on average, two ponds by about 17.
    assert.equal(await page.evaluate(() => window.pond.offset()), -kWidth);
    const d = neighbourhoodDifference(after, before);
    assert.ok(d.mean <= 8, `mean difference ${d.mean} from the frame before the loss`);
    assert.ok(after.pixels.some((v, i) => i % 4 !== 3 && v > 128), "a black frame");
    await page.close();
  });

  test("a frame matches the CPU model of the shaders", async () => {
    const page = await open("/model/model.html");
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun);
    for (const [decorations, tolerance] of [[0, kModelTolerance], [1, kModelToleranceWithDecorations]]) {
      const result = await page.evaluate(
        (w, h, m) => Module.ccall("compareFrameWithModel", "string",
                                  ["number", "number", "number"], [w, h, m]),
        kWidth, kHeight, decorations);
      const largest = Number(result.split(":")[0]);
      assert.ok(Number.isInteger(largest) && largest <= tolerance,
                `decorations ${decorations}: ${result}`);
    }
    await page.close();
  });

  test("the library's log lines reach the console in logcat's shape", async () => {
    const page = await open("/model/model.html");
    const lines = [];
    page.on("console", message => lines.push(message.text()));
    await page.waitForFunction(() => typeof Module !== "undefined" && Module.calledRun);
    await page.evaluate(w => Module.ccall("compareFrameWithModel", "string",
                                          ["number", "number", "number"], [w, w, 0]), 16);
    assert.equal(await page.evaluate(() => Module._brokenProgram()), 0);
    const logged = lines.filter(line => line.startsWith("E/vantoquell: "));
    assert.equal(logged.length, 3, lines.join("\n"));
    assert.match(logged[0], /^E\/vantoquell: Error compilering vertex shader Broken:\n.*undeclared/s);
    assert.equal(logged[1], "E/vantoquell: linking program Broken failed");
    assert.match(logged[2], /^E\/vantoquell: Error linking program:/);
    // These lines were asked for: they are not the library's own.
    for (const line of logged) consoleLines.splice(consoleLines.indexOf(line), 1);
    await page.close();
  });

  test("a click feeds the pond under the pointer, on a canvas of device pixels", async () => {
    // The canvas's element is 300 x 500 CSS pixels at a device pixel ratio of 2.
    const page = await open("/?seed=3", { width: 300, height: 500, ratio: 2 });
    await page.evaluate(() => window.pond.ready);
    const before = await frameOf(page, "window.pond.nextFrame()");
    assert.equal(before.width, 600);
    assert.equal(before.height, 1000);
    await page.mouse.click(100, 150);
    // The touch is stepped in the next frame: five particles within 35 units of (200, 300).
    const after = await frameOf(page, "window.pond.nextFrame()");
    assert.ok(whiteNear(after, 200, 300) >= whiteNear(before, 200, 300) + 10,
              `white pixels near the click: ${whiteNear(before, 200, 300)} before, ` +
              `${whiteNear(after, 200, 300)} after`);

    // A new element size reaches the library as new scroll info: the food of a click still
    // lands under the pointer.
    await page.setViewport({ width: 400, height: 300, deviceScaleFactor: 1 });
    await page.waitForFunction(() => document.getElementById("pond").width === 400);
    const resized = await frameOf(page, "window.pond.nextFrame()");
    await page.mouse.click(300, 80);
    const fed = await frameOf(page, "window.pond.nextFrame()");
    assert.equal(fed.height, 300);
    assert.ok(whiteNear(fed, 300, 80) >= whiteNear(resized, 300, 80) + 10);
    await page.close();
  });

  test("arrow keys and a swipe change the page", async () => {
    // Without ?seed=, the preview's seed.
    const page = await open("/");
    await page.evaluate(() => window.pond.ready);
    assert.equal(await page.evaluate(() => window.pond.offset()), 0);
    await page.keyboard.press("ArrowRight");
    assert.equal(await offsetAfterGlide(page), -kWidth);
    // There is no third page.
    await page.keyboard.press("ArrowRight");
    assert.equal(await offsetAfterGlide(page), -kWidth);
    await page.keyboard.press("ArrowLeft");
    assert.equal(await offsetAfterGlide(page), 0);

    // A finger swiping to the left goes to the next page.
    await page.touchscreen.touchStart(300, 300);
    await page.touchscreen.touchMove(200, 310);
    await page.touchscreen.touchMove(100, 310);
    await page.touchscreen.touchEnd();
    assert.equal(await offsetAfterGlide(page), -kWidth);
    await page.close();
  });

  test("the library logged nothing", () => {
    assert.deepEqual(consoleLines.filter(line => line.startsWith("E/vantoquell")), []);
    assert.deepEqual(consoleLines.filter(line => line.startsWith("page error")), []);
  });
});
