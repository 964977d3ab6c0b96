// The page in a real browser (the system's Chromium, headless, driven by puppeteer-core):
// a game played through the page's controls ends with every data-field equal to
// fornaval-sim's dump of the same actions; the controls stand where the layout table puts
// them; save, open, the boxes and the automatic run; the figures of the measures.
// usage: node browser.mjs SITE_DIR NATIVE_FORNAVAL_SIM [--measure] [--shots DIR]
import { spawnSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize, resolve } from "node:path";
import { test, after, before } from "node:test";
import assert from "node:assert/strict";
import { createRequire } from "node:module";
import puppeteer from "puppeteer-core";

const [site, sim] = process.argv.slice(2).map((p) => resolve(p));
const measure = process.argv.includes("--measure");
const shotsAt = process.argv.indexOf("--shots");
const shots = shotsAt > 0 ? process.argv[shotsAt + 1] : null;
const types = { ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".wasm": "application/wasm",
  ".svg": "image/svg+xml" };

// A static server on the loopback, as any school's web space would serve the folder.
const server = createServer((req, res) => {
  const path = normalize(decodeURIComponent(new URL(req.url, "http://x").pathname)).replace(/^(\.\.[/\\])+/, "");
  try {
    const file = join(site, path === "/" ? "index.html" : path);
    const body = readFileSync(file);
    res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
    res.end(body);
  } catch {
    res.writeHead(404);
    res.end();
  }
});
let base, browser, profile, layout;

// The engine itself, headless under node: the layout table the desktop windows are built from.
async function engineLayout() {
  const factory = createRequire(import.meta.url)(join(site, "engine.js"));
  const engine = await factory({ noInitialRun: true, wasmBinary: readFileSync(join(site, "engine.wasm")) });
  return JSON.parse(engine.layout());
}

before(async () => {
  layout = await engineLayout();
  await new Promise((r) => server.listen(0, "127.0.0.1", r));
  base = `http://127.0.0.1:${server.address().port}/`;
  profile = mkdtempSync(join(tmpdir(), "fornaval-chromium-"));
  browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args: ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
      "--disable-component-update", "--disable-sync", "--no-first-run", `--user-data-dir=${profile}`],
  });
});

after(async () => {
  await browser?.close();
  server.close();
  rmSync(profile, { recursive: true, force: true });
});

// A page of its own browser context, whose storage no other test's game reaches, unless
// the context is given; it goes with the page.
async function newPage(size, context) {
  const own = context ? null : await browser.createBrowserContext();
  const page = await (context || own).newPage();
  if (own) page.once("close", () => { own.close().catch(() => {}); });
  await page.setViewport(size);
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  return { page, errors };
}

async function open(query = "", size = { width: 1280, height: 900 }, context = null) {
  lastBox = 0;
  const { page, errors } = await newPage(size, context);
  const t0 = Date.now();
  await page.goto(base + query);
  await page.waitForFunction(() => window.fornaval && document.querySelector("[data-field=Dati]")?.dataset.value === "shown");
  const loaded = Date.now() - t0;
  await page.evaluate(() => window.fornaval.ready);
  return { page, errors, loaded };
}

// fornaval-sim's dump of a script, as NAME -> VALUE.
function dump(script, seed) {
  const dir = mkdtempSync(join(tmpdir(), "fornaval-dump-"));
  writeFileSync(join(dir, "s.script"), script + "\ndump\n");
  const r = spawnSync(sim, ["script", "--seed", String(seed), join(dir, "s.script")], { encoding: "utf8" });
  rmSync(dir, { recursive: true });
  assert.equal(r.status, 0, r.stderr);
  const out = {};
  for (const line of r.stdout.split("\n")) {
    const eq = line.indexOf("=");
    if (eq > 0 && !line.startsWith("message:") && !line.startsWith("error:")) out[line.slice(0, eq)] = line.slice(eq + 1);
  }
  return { fields: out, text: r.stdout };
}

// What the page shows for every data-field: an input's value, an element's text, or the
// position, left edge, visibility or showing of bars, trucks, flags and the window.
function shown(page) {
  return page.evaluate(() => {
    const out = {};
    for (const el of document.querySelectorAll("[data-field]")) {
      const v = el.dataset.value !== undefined ? el.dataset.value : el.tagName === "INPUT" ? el.value : el.textContent;
      out[el.dataset.field] = v;
    }
    return out;
  });
}

async function typeInto(page, field, text) {
  const sel = `[data-field="${field}"]`;
  await page.click(sel, { clickCount: 3 });
  await page.keyboard.press("Backspace");
  if (text) await page.type(sel, text);
}

// Answers the question about unsaved days, if the page asks it.
async function answer(page, button) {
  await new Promise((r) => setTimeout(r, 100));
  const b = await page.$(`[data-box='${button}']`);
  if (b && await b.isVisible()) await b.click();
}

// Waits for the next box, closes it with OK and returns its text.
let lastBox = 0;
async function okBox(page) {
  await page.waitForFunction((last) => {
    const box = window.fornaval.state().box;
    return box && box.serial > last && !document.getElementById("box-layer").hidden;
  }, {}, lastBox);
  const [serial, text] = await page.evaluate(() => {
    const box = window.fornaval.state().box;
    document.querySelector("[data-box=OK]").click();
    return [box.serial, document.getElementById("box-text").textContent];
  });
  lastBox = serial;
  return text;
}

async function settle(page) { return page.evaluate(() => window.fornaval.idle()); }

test("a game played through the page's controls ends as fornaval-sim's dump of the same actions", async () => {
  const { page, errors } = await open("?seed=4242");
  // The user: planning mode on, a shorter game, confirm; orders typed; days played; 'S'.
  const script = [];
  await typeInto(page, "Dati.durata", "30"); script.push("type Dati.durata 30");
  await typeInto(page, "Dati.venditemax", "6"); script.push("type Dati.venditemax 6");
  await page.focus("[data-control=conferma]");
  await page.keyboard.press("p"); script.push("key conferma p");
  await page.click("[data-control=conferma]"); script.push("click conferma");
  await settle(page);
  await typeInto(page, "MenuGEN.ordine_N1", "12"); script.push("type MenuGEN.ordine_N1 1", "type MenuGEN.ordine_N1 12");
  await typeInto(page, "MenuGEN.ordine_M", "x"); script.push("type MenuGEN.ordine_M ", "type MenuGEN.ordine_M x");
  await page.click("[data-control=calcolo]"); script.push("click calcolo");
  await settle(page);
  // The error box for the bad order, closed with its button.
  assert.match(await page.$eval("#box-text", (e) => e.textContent), /''x'' is not a valid integer value/);
  await page.click("[data-box=OK]");
  await typeInto(page, "MenuGEN.ordine_M", "40"); script.push("type MenuGEN.ordine_M ", "type MenuGEN.ordine_M 4", "type MenuGEN.ordine_M 40");
  for (let i = 0; i < 3; ++i) { await page.click("[data-control=calcolo]"); script.push("click calcolo"); }
  await settle(page);
  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("s"); script.push("key calcolo s");
  await page.click("[data-control=calcolo]"); script.push("click calcolo");
  await page.click("[data-control=VediDati]"); script.push("click VediDati");
  await settle(page);
  await typeInto(page, "Dati.R_pezzo", "120"); script.push("type Dati.R_pezzo ", "type Dati.R_pezzo 1", "type Dati.R_pezzo 12", "type Dati.R_pezzo 120");
  await page.click("[data-control=close]"); script.push("click close");
  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("A"); script.push("key calcolo A");
  await settle(page);
  const expected = dump(script.join("\n"), 4242).fields;
  const got = await shown(page);
  for (const [name, value] of Object.entries(expected)) assert.equal(got[name], value, name);
  assert.equal(got["MenuGEN.giorno"], "30");
  assert.deepEqual(errors, []);
  await page.close();
});

test("every control stands where the desktop board's layout table puts it", async () => {
  const { page } = await open();
  const mismatches = await page.evaluate(async (layout) => {
    const wrong = [];
    const check = (root, name, want) => {
      const el = root.querySelector(name);
      if (!el) { wrong.push(name + " missing"); return; }
      const r = el.getBoundingClientRect(), o = root.getBoundingClientRect();
      const got = [Math.round(r.left - o.left), Math.round(r.top - o.top), Math.round(r.width), Math.round(r.height)];
      if (got.join() !== want.join()) wrong.push(`${name}: ${got} instead of ${want}`);
    };
    const board = document.getElementById("board");
    for (const e of layout.board.edits) check(board, `[data-field="MenuGEN.${e.field}"]`, [e.left, e.top, e.width, e.height]);
    for (const b of layout.board.buttons) if (!b.hidden) check(board, `[data-control="${b.name}"]`, [b.left, b.top, b.width, b.height]);
    for (const b of layout.board.bars) check(board, `[data-field="MenuGEN.${b.name}"]`, [b.left, b.top, b.width, b.height]);
    for (const t of layout.board.trucks) check(board, `[data-field="MenuGEN.${t.name}"]`, [t.left, t.top, t.width, t.height]);
    for (const p of layout.board.pictures) check(board, `[data-picture="${p.name}"]`, [p.left, p.top, p.width, p.height]);
    const area = document.getElementById("parameters-area");
    for (const f of layout.parameters.fields) check(area, `[data-field="Dati.${f.field}"]`, [f.left, f.top, f.width, f.height]);
    const c = layout.parameters.conferma;
    check(area, "[data-control=conferma]", [c.left, c.top, c.width, c.height]);
    const ar = area.getBoundingClientRect(), br = board.getBoundingClientRect();
    if (Math.round(br.width) !== layout.board.width || Math.round(br.height) !== layout.board.height) wrong.push("board size");
    if (Math.round(ar.width) !== layout.parameters.width || Math.round(ar.height) !== layout.parameters.height) wrong.push("parameter window size");
    return wrong;
  }, layout);
  assert.deepEqual(mismatches, []);
  // Laid out in pixels for Tahoma's widths: in a wider font the captions ran into their
  // fields ("Ordine medio Magazzino218", "Viaggi" cut by its field).
  const crossed = await page.evaluate(async () => {
    await document.fonts.ready;
    const board = document.getElementById("board");
    const boxes = [...board.querySelectorAll("input, button")].map((e) => [e, e.getBoundingClientRect()]);
    const wrong = [];
    for (const label of board.querySelectorAll(".label")) {
      if (!label.textContent.trim()) continue;
      const range = document.createRange();
      range.selectNodeContents(label);
      const l = range.getBoundingClientRect();
      for (const [e, r] of boxes) {
        // A full pixel: the advance of "1." reaches a fraction into its field, its ink does not.
      const w = Math.min(l.right, r.right) - Math.max(l.left, r.left);
        const h = Math.min(l.bottom, r.bottom) - Math.max(l.top, r.top);
        if (w >= 1 && h >= 1) wrong.push(`"${label.textContent}" over ${e.dataset.field || e.dataset.control} ${w}x${h}`);
      }
    }
    return { font: document.fonts.check('11px "Fornaval Tahoma"'), wrong };
  });
  assert.ok(crossed.font, "the page's Tahoma is not loaded");
  assert.deepEqual(crossed.wrong, []);
  await page.close();
});

test("save downloads a game that fornaval-sim replays to the board, and open brings it back", async () => {
  const { page } = await open("?seed=99");
  await page.focus("[data-control=conferma]");
  await page.keyboard.press("P");
  await page.click("[data-control=conferma]");
  await settle(page);
  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("a");
  await settle(page);
  const before = await shown(page);
  // The name typed in Pagella goes into the saved game and names its file.
  await page.evaluate(() => document.querySelector("[data-menu=pagella]").click());
  await page.type("#student", "Nicolò D'Amico");
  const { text: saved, name } = await page.evaluate(() => window.fornaval.send("!save"));
  assert.equal(name, "partita-Nicolò-D'Amico.fvl");
  assert.match(saved, /^# Fornaval partita\n# formato: 1\n/);
  assert.match(saved, /\n# studente: Nicolò D'Amico\n/);
  assert.match(saved, /\nseed 99\nkey conferma P\nclick conferma\nkey calcolo a\n$/);
  // A name that would not read as written (U+202E turns "issoR" round) is refused, with
  // the field saying why; the game keeps the name it had.
  await page.type("#student", "\u202Eissor");
  assert.match(await page.$eval("#student", (e) => e.validationMessage), /U\+202E/);
  assert.match((await page.evaluate(() => window.fornaval.send("!save"))).text, /\n# studente: Nicolò D'Amico\n/);
  // The saved game is a script: fornaval-sim replays it to the page's board.
  const replayed = dump(saved.split("\n").filter((l) => !l.startsWith("#")).join("\n"), 1).fields;
  for (const [name, value] of Object.entries(replayed)) assert.equal(before[name], value, name);

  // A new game, then the saved one opened: the question about unsaved days first.
  await page.click("[data-control=Nuova]");
  await answer(page, "Non salvare");
  await settle(page);
  assert.equal((await shown(page))["MenuGEN.giorno"], "0");
  await page.click("[data-control=close]");
  await settle(page);
  await page.evaluate(() => window.fornaval.send("!student "));
  const reply = await page.evaluate((t) => window.fornaval.open("partita.fvl", t), saved);
  assert.equal(reply, true);
  await settle(page);
  assert.deepEqual(await shown(page), before);
  assert.equal(await page.$eval("#student", (e) => e.value), "Nicolò D'Amico");
  // A file that is no saved game changes nothing and says why.
  const bad = await page.evaluate(() => window.fornaval.open("x.fvl", "hello"));
  assert.match(bad.error, /not a Fornaval saved game/);
  assert.deepEqual(await shown(page), before);
  // A scenario typed into the parameter window after "Nuova".
  const r = await page.evaluate(() => window.fornaval.scenario("s.fvs",
    "# Fornaval scenario\n# formato: 1\n# titolo: Prova\n# descrizione: Alta\nseed 5\ntype Dati.venditemax 8\n"));
  assert.equal(r.title, "Prova");
  await settle(page);
  const s = await shown(page);
  assert.equal(s["Dati.venditemax"], "8");
  assert.equal(s.Dati, "shown");
  await page.close();
});

// fornaval-sim report --json of a saved game's text, parsed.
function nativeReport(saved) {
  const dir = mkdtempSync(join(tmpdir(), "fornaval-report-"));
  writeFileSync(join(dir, "g.fvl"), saved);
  const r = spawnSync(sim, ["report", "--json", join(dir, "g.fvl")], { encoding: "utf8" });
  rmSync(dir, { recursive: true });
  assert.equal(r.status, 0, r.stderr);
  return JSON.parse(r.stdout);
}

test("the engine's findings, its report and Pagella's are fornaval-sim report --json's", async () => {
  const factory = createRequire(import.meta.url)(join(site, "engine.js"));
  const engine = await factory({ noInitialRun: true, wasmBinary: readFileSync(join(site, "engine.wasm")) });
  // A careless player: now and then an order of any size, for any stock point.
  const game = new engine.HeadlessGame(42);
  let x = 7;
  const next = (m) => { x = (x * 1103515245 + 12345) % 2147483648; return x % m; };
  const lines = ["click conferma"];
  for (let d = 0; d < 120; d++) {
    for (const node of ["M", "N1", "N2", "N3"]) {
      if (next(100) < (node === "M" ? 4 : 15)) lines.push(`type MenuGEN.ordine_${node} ${node === "M" ? 100 + next(300) : 5 + next(25)}`);
    }
    lines.push("click calcolo");
  }
  for (const line of lines) assert.equal(JSON.parse(game.run(line)).error, undefined, line);
  const saved = game.save();
  const native = nativeReport(saved);
  const kinds = new Set(native.analisi.map((f) => f.tipo));
  assert.ok(kinds.has("vendite_perse") && kinds.has("spedizione_sostituita"), [...kinds].join());
  assert.deepEqual(JSON.parse(game.findings()), native.analisi);
  const viaEngine = JSON.parse(engine.reportOf(saved, "g.fvl"));
  delete viaEngine.file;
  delete native.file;
  assert.deepEqual(viaEngine, native);
  game.delete();

  // The page's Pagella lists the same findings for the game it opens.
  const { page } = await open();
  await page.click("[data-control=close]");
  await settle(page);
  assert.equal(await page.evaluate((t) => window.fornaval.open("partita.fvl", t), saved), true);
  await settle(page);
  const report = await page.evaluate(() => window.fornaval.report());
  assert.deepEqual(report.rilievi, native.analisi);
  assert.deepEqual(report.distacco_politica, native.distacco_politica);
  // ...and shows them: the five costliest first, the rest folded, each with its sentence.
  await page.evaluate(() => document.querySelector("[data-menu=pagella]").click());
  await page.waitForSelector("#report:not([hidden]) ol.findings");
  const shown = await page.evaluate(() => [...document.querySelectorAll("#report ol.findings li")].map((li) => li.textContent));
  assert.equal(shown.length, native.analisi.length);
  native.analisi.forEach((f, i) => assert.ok(shown[i].includes(f.testo), `finding ${i + 1}: ${shown[i]}`));
  assert.ok(shown[0].startsWith(report.intestazioni_rilievi[0]), shown[0]);
  const folded = await page.evaluate(() => document.querySelectorAll("#report details ol.findings li").length);
  assert.equal(folded, Math.max(0, native.analisi.length - 5));
  await page.close();
});

test("the message box of the last day, the boxes' text as plain text, the run's pace", async () => {
  const { page } = await open("?seed=3");
  await typeInto(page, "Dati.durata", "203");
  await page.focus("[data-control=conferma]");
  await page.keyboard.press("P");
  await page.click("[data-control=conferma]");
  await settle(page);
  // Markup typed into a field comes back as text in the error box.
  await typeInto(page, "MenuGEN.ordine_N2", "<b>x</b>");
  await page.click("[data-control=calcolo]");
  await page.waitForFunction(() => !document.getElementById("box-layer").hidden);
  assert.equal(await page.$eval("#box-text", (e) => e.innerHTML.includes("<b>")), false);
  assert.match(await okBox(page), /<b>x<\/b>/);
  await typeInto(page, "MenuGEN.ordine_N2", "0");

  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("A");
  // Three turns past day 200: three boxes, each waiting for its OK.
  for (let i = 0; i < 3; ++i) assert.equal(await okBox(page), "Simulazione Terminata");
  await settle(page);
  assert.equal((await shown(page))["MenuGEN.giorno"], "200");
  // At 10 days a second, 5 days take about half a second and end as at "Massimo".
  await page.click("[data-control=Nuova]");
  await answer(page, "Non salvare");
  await typeInto(page, "Dati.durata", "5");
  await page.focus("[data-control=conferma]");
  await page.keyboard.press("P");
  await page.click("[data-control=conferma]");
  await settle(page);
  await page.select("#pace", "100");
  const t0 = Date.now();
  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("A");
  await settle(page);
  const took = Date.now() - t0;
  assert.ok(took >= 400 && took < 3000, `5 days at 10 a second took ${took} ms`);
  assert.equal((await shown(page))["MenuGEN.giorno"], "5");
  await page.close();
});

// The page's state as the tests read it: its title, the tab's, and the document's answers.
function titles(page) {
  return page.evaluate(() => ({ tab: document.title, bar: document.getElementById("board-caption").textContent,
    unsaved: window.fornaval.state().unsaved }));
}

async function confirmWith(page, planning) {
  if (planning) {
    await page.focus("[data-control=conferma]");
    await page.keyboard.press("P");
  }
  await page.click("[data-control=conferma]");
  await settle(page);
}

test("the page's unsaved rule is the document's: its title names the file and marks play not saved", async () => {
  const { page, errors } = await open("?seed=12");
  const caption = layout.board.caption;
  await typeInto(page, "Dati.durata", "203");
  await confirmWith(page, true);
  assert.deepEqual(await titles(page), { tab: "Fornaval", bar: caption, unsaved: false });
  await page.click("[data-control=calcolo]");
  await settle(page);
  assert.deepEqual(await titles(page), { tab: "Fornaval*", bar: caption + "*", unsaved: true });
  const { name } = await page.evaluate(() => window.fornaval.send("!save"));
  assert.equal(name, "partita.fvl");
  assert.deepEqual(await titles(page), { tab: "partita.fvl - Fornaval", bar: "partita.fvl - " + caption, unsaved: false });
  // Looking at the parameters is no play; changing one is, once the window closes.
  const view = async (price) => {
    await page.click("[data-control=VediDati]");
    await settle(page);
    if (price) await typeInto(page, "Dati.R_pezzo", price);
    assert.equal((await titles(page)).unsaved, false);
    await page.click("[data-control=close]");
    await settle(page);
    return (await titles(page)).unsaved;
  };
  assert.equal(await view(""), false);
  assert.equal(await view("101"), true);
  assert.equal((await titles(page)).tab, "partita.fvl* - Fornaval");
  await page.evaluate(() => window.fornaval.send("!save"));
  // Played to the last day by the run, and saved: past it, "Giorno successivo" only says so.
  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("A");
  for (let i = 0; i < 3; ++i) assert.equal(await okBox(page), "Simulazione Terminata");
  await settle(page);
  await page.evaluate(() => window.fornaval.send("!save"));
  await page.click("[data-control=calcolo]");
  assert.equal(await okBox(page), "Simulazione Terminata");
  await settle(page);
  assert.deepEqual(await titles(page), { tab: "partita.fvl - Fornaval", bar: "partita.fvl - " + caption, unsaved: false });
  // The student's name is kept by the saved game: a change is unsaved.
  await page.evaluate(() => document.querySelector("[data-menu=pagella]").click());
  await page.type("#student", "Ada");
  await settle(page);
  assert.equal((await titles(page)).unsaved, true);
  // "Nuova" belongs to no file, from the moment the parameter window asks for the new game.
  await page.click("[data-control=Nuova]");
  await answer(page, "Non salvare");
  await settle(page);
  assert.equal((await shown(page)).Dati, "shown");
  assert.deepEqual(await titles(page), { tab: "Fornaval", bar: caption, unsaved: false });
  assert.deepEqual(errors, []);
  await page.close();
});

test("the history has every day, and no page error, after opening a game, Nuova and a scenario", async () => {
  const { page, errors } = await open("?seed=5");
  await page.evaluate(() => document.querySelector("[data-menu=storico]").click());
  await confirmWith(page, false);
  const played = async (n) => {
    for (let i = 0; i < n; ++i) await page.click("[data-control=calcolo]");
    await settle(page);
  };
  const days = () => page.evaluate(() => window.fornaval.days().map((d) => d && d.giorno));
  const upTo = (n) => Array.from({ length: n }, (_, i) => i + 1);
  await played(5);
  assert.deepEqual(await days(), upTo(5));
  const saved = await page.evaluate(() => window.fornaval.save());
  await played(2);
  await page.click("[data-control=Nuova]");
  await answer(page, "Non salvare");
  await settle(page);
  assert.deepEqual(await days(), []);
  await page.click("[data-control=close]");
  await settle(page);
  assert.equal(await page.evaluate((t) => window.fornaval.open("partita.fvl", t), saved), true);
  await settle(page);
  assert.deepEqual(await days(), upTo(5));
  await played(10);
  assert.deepEqual(await days(), upTo(15));
  const charts = await page.evaluate(() => [...document.querySelectorAll("#charts polyline")].map((p) => p.getAttribute("points").split(" ").length));
  assert.ok(charts.length > 0 && charts.every((n) => n === 15), charts.join());
  const r = await page.evaluate(() => window.fornaval.scenario("s.fvs",
    "# Fornaval scenario\n# formato: 1\n# titolo: Prova\nseed 5\ntype Dati.venditemax 8\n"));
  assert.equal(r.title, "Prova");
  await answer(page, "Non salvare");
  await settle(page);
  assert.deepEqual(await days(), []);
  await page.click("[data-control=conferma]");
  await settle(page);
  await played(3);
  assert.deepEqual(await days(), upTo(3));
  assert.deepEqual(errors, []);
  await page.close();
});

test("every field holds at most 10,000 characters, and a box's OK stays on the screen", async () => {
  const { page, errors } = await open("", { width: 1024, height: 600 });
  const limits = await page.evaluate(() => [...document.querySelectorAll("input[data-field]")].map((e) => e.maxLength));
  assert.ok(limits.length > 20 && limits.every((n) => n === 10000), limits.join());
  // Pasted beyond the limit, a text is cut there, as the engine then holds it.
  await confirmWith(page, false);
  await page.focus("[data-field='MenuGEN.ordine_N1']");
  await page.evaluate(() => {
    document.activeElement.select();
    document.execCommand("insertText", false, "x".repeat(10005));
  });
  await settle(page);
  const typed = (await page.evaluate(() => window.fornaval.fields()))["MenuGEN.ordine_N1"];
  assert.ok(typed === "x".repeat(10000), `${typed.length} characters`);
  // Typed through the programs' interface, a longer text is refused.
  const refused = await page.evaluate(() => window.fornaval.type("MenuGEN.ordine_N1", "7".repeat(10001)));
  assert.match(refused.refused, /MenuGEN\.ordine_N1 is longer than a box holds \(10000 characters\)/);
  // A long error: its text scrolls, its OK stays in view.
  await page.click("[data-control=calcolo]");
  await page.waitForFunction(() => !document.getElementById("box-layer").hidden);
  const ok = await page.evaluate(() => {
    const b = document.querySelector("[data-box=OK]").getBoundingClientRect();
    return { top: b.top, bottom: b.bottom, height: window.innerHeight };
  });
  assert.ok(ok.top >= 0 && ok.bottom <= ok.height, JSON.stringify(ok));
  await okBox(page);
  assert.deepEqual(errors, []);
  await page.close();
});

test("a seed in the address that is not valid is said in Italian, and the game starts from the clock", async () => {
  for (const seed of ["abc", "-1", "4294967296", ""]) {
    const { page, errors } = await open("?seed=" + encodeURIComponent(seed));
    const said = await okBox(page);
    assert.match(said, /^Il seme indicato nell'indirizzo della pagina \(seed=.*\) non è valido: va da 0 a 4294967295/, seed);
    assert.ok(said.includes("seed=" + seed + ")"), said);
    assert.equal((await shown(page)).Dati, "shown");
    assert.doesNotMatch(await page.evaluate(() => window.fornaval.save()), new RegExp("\nseed " + (seed || "x") + "\n"));
    assert.deepEqual(errors, []);
    await page.close();
  }
  const { page } = await open("?seed=0042");
  assert.match(await page.evaluate(() => window.fornaval.save()), /\nseed 42\n$/);
  assert.equal(await page.evaluate(() => window.fornaval.state().box), null);
  await page.close();
});

test("a reload or a closed tab keeps the game, which comes back saying so; leaving unsaved days asks first", async () => {
  const context = await browser.createBrowserContext();
  const { page, errors } = await open("?seed=8", undefined, context);
  await confirmWith(page, false);
  for (let i = 0; i < 3; ++i) await page.click("[data-control=calcolo]");
  await settle(page);
  const before = await shown(page);
  // Leaving is asked about; the tab closes all the same once the question is answered.
  const asked = [];
  page.on("dialog", (d) => { asked.push(d.type()); d.accept(); });
  await page.close({ runBeforeUnload: true });
  await new Promise((r) => setTimeout(r, 500));
  assert.deepEqual(asked, ["beforeunload"]);
  // The next visit finds the game where it was, unsaved, and says so.
  const { page: again, errors: againErrors } = await newPage({ width: 1280, height: 900 }, context);
  lastBox = 0;
  await again.goto(base);
  const said = await okBox(again);
  assert.match(said, /ripresa, al giorno 3\.\nNon è ancora salvata in un file/);
  await settle(again);
  assert.deepEqual(await shown(again), before);
  assert.equal((await titles(again)).unsaved, true);
  // Saved, it comes back saved, and named after its file.
  await again.evaluate(() => window.fornaval.send("!save"));
  await again.reload();
  lastBox = 0;
  assert.match(await okBox(again), /ripresa, al giorno 3\.$/);
  await settle(again);
  assert.deepEqual(await titles(again), { tab: "partita.fvl - Fornaval", bar: "partita.fvl - " + layout.board.caption, unsaved: false });
  // A new game with no day played leaves nothing to bring back.
  await again.click("[data-control=Nuova]");
  await settle(again);
  await again.reload();
  await again.waitForFunction(() => document.querySelector("[data-field=Dati]")?.dataset.value === "shown");
  await again.evaluate(() => window.fornaval.ready);
  assert.equal(await again.evaluate(() => window.fornaval.state().box), null);
  assert.equal((await shown(again))["MenuGEN.giorno"], "0");
  assert.deepEqual([...errors, ...againErrors], []);
  await context.close();
});

test("index.html opened from a folder says how to serve it", async () => {
  const { page } = await newPage({ width: 1280, height: 900 });
  await page.goto("file://" + join(site, "index.html"));
  await page.waitForFunction(() => !document.getElementById("no-server").hidden);
  const text = await page.$eval("#no-server", (e) => e.innerText);
  assert.match(text, /bash scripts\/web\.sh/);
  assert.match(text, /server web statico/);
  assert.equal(await page.$eval("#window", (e) => e.hidden), true);
  await page.close();
});

test("figures and screenshots", { skip: !measure && !shots }, async () => {
  const loads = [];
  for (let i = 0; i < 5; ++i) {
    const { page, loaded } = await open();
    loads.push(loaded);
    await page.close();
  }
  const { page } = await open("?seed=1", { width: 1366, height: 768 });
  await page.focus("[data-control=conferma]");
  await page.keyboard.press("P");
  if (shots) await page.screenshot({ path: join(shots, "parametri-1366x768.png") });
  await page.click("[data-control=conferma]");
  await settle(page);
  const t0 = Date.now();
  await page.focus("[data-control=calcolo]");
  await page.keyboard.press("A");
  await settle(page);
  const run = Date.now() - t0;
  if (shots) {
    await page.screenshot({ path: join(shots, "tabellone-1366x768.png") });
    await page.evaluate(() => document.querySelector("[data-menu=storico]").click());
    await page.screenshot({ path: join(shots, "storico-1366x768.png"), fullPage: true });
    await page.evaluate(() => document.querySelector("[data-menu=pagella]").click());
    await new Promise((r) => setTimeout(r, 500));
    await page.screenshot({ path: join(shots, "pagella-1366x768.png"), fullPage: true });
    await page.setViewport({ width: 1600, height: 1000 });
    await page.evaluate(() => document.querySelector("[data-close=report]").click());
    await page.screenshot({ path: join(shots, "storico-1600x1000.png") });
  }
  loads.sort((a, b) => a - b);
  console.log(`page load to the parameter window: median ${loads[2]} ms (best ${loads[0]} ms) over 5 loads`);
  console.log(`200-day automatic run at "Massimo": ${run} ms`);
  await page.close();
});
