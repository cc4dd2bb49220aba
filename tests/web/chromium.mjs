// Debian's Chromium, headless, driven by puppeteer-core: WebGL on SwiftShader, nothing fetched
// from outside, a fresh profile that is removed afterwards.
import { mkdtemp, rm } from "node:fs/promises";
import { accessSync, constants } from "node:fs";
import { tmpdir } from "node:os";
import { delimiter, join } from "node:path";
import puppeteer from "puppeteer-core";

// The browser: $CHROMIUM if set, else chromium (or chromium-browser) on the PATH.
export function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const dir of (process.env.PATH || "").split(delimiter)) {
    for (const name of ["chromium", "chromium-browser"]) {
      const path = join(dir, name);
      try {
        accessSync(path, constants.X_OK);
        return path;
      } catch {}
    }
  }
  throw new Error("no Chromium: install Debian's chromium, or set CHROMIUM to the browser");
}

export async function launchChromium() {
  const profile = await mkdtemp(join(tmpdir(), "vantoquell-chromium-"));
  const args = [
    // WebGL on the CPU: ANGLE over SwiftShader (--use-gl=swiftshader gives no WebGL at all).
    "--use-angle=swiftshader",
    "--enable-unsafe-swiftshader",
    // Nothing but the test's own server is contacted.
    "--disable-background-networking",
    "--disable-component-update",
    "--disable-sync",
    "--disable-quic",
    "--no-first-run",
    "--no-default-browser-check",
    `--user-data-dir=${profile}`,
  ];
  // Chromium refuses to run as root with its sandbox.
  if (process.getuid?.() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: findChromium(),
    headless: true,
    args,
    userDataDir: profile,
  });
  return {
    browser,
    async close() {
      await browser.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}
