// The page: builds the two windows from the engine's layout table, sends what the user
// does to the engine's event loop as lines of the script format, and shows the state the
// engine publishes. It computes no figure of its own.
"use strict";

(() => {
  const $ = (id) => document.getElementById(id);
  const pixels = (points) => Math.floor((points * 96 + 36) / 72);  // 8 pt is 11 pixels
  const fits = { natural: "none", shrink: "scale-down", scale: "contain", stretch: "fill" };

  // ---- The engine and its event queue ----------------------------------------------
  const queue = [];
  let wake = null;
  let nextId = 1;
  const pending = new Map();
  const listeners = [];
  let state = null;
  const channel = new MessageChannel();
  let yielded = null;
  channel.port1.onmessage = () => { const y = yielded; yielded = null; if (y) y(); };

  const page = {
    // Resolves when an event is queued, or after the time given (negative: never).
    wait(ms) {
      if (queue.length) return Promise.resolve();
      return new Promise((resolve) => {
        let timer = null;
        const done = () => { if (timer !== null) clearTimeout(timer); wake = null; resolve(); };
        wake = done;
        if (ms === 0) { yielded = done; channel.port2.postMessage(0); }
        else if (ms > 0) timer = setTimeout(done, ms);
      });
    },
    take() { return queue.length ? queue.shift() : null; },
    publish(json) {
      state = JSON.parse(json);
      render(state);
      for (const [id, result] of state.replies) {
        const p = pending.get(id);
        if (p) { pending.delete(id); p(result); }
      }
      for (const l of listeners) l(state);
    },
    // The game kept for the next visit (its saved game's text), or none.
    keep(text, name, unsaved) {
      try {
        if (text === null) localStorage.removeItem(kKept);
        else localStorage.setItem(kKept, JSON.stringify({ testo: text, nome: name, non_salvata: unsaved }));
      } catch {
        // Storage full or switched off: the game is only not kept.
        try { localStorage.removeItem(kKept); } catch { /* nothing to do */ }
      }
    },
  };
  const kKept = "fornaval.partita";

  // Sends one event; resolves with the engine's reply once it has taken it.
  function send(text) {
    const id = nextId++;
    queue.push(id + " " + text);
    const reply = new Promise((resolve) => pending.set(id, resolve));
    if (wake) wake();
    return reply;
  }

  // ---- Building the windows ----------------------------------------------------------
  const board = $("board");
  const area = $("parameters-area");
  const fields = new Map();  // data-field -> element
  let textLimit = 524288;  // the boxes' limit, from the layout table

  function place(el, x, y, w, h) {
    el.style.left = x + "px";
    el.style.top = y + "px";
    if (w !== undefined) { el.style.width = w + "px"; el.style.height = h + "px"; }
  }

  function picture(parent, p) {
    const img = document.createElement("img");
    img.className = "picture";
    img.src = "assets/" + p.asset;
    img.alt = "";
    img.dataset.picture = p.name;
    place(img, p.left, p.top, p.width, p.height);
    img.style.objectFit = fits[p.fit];
    parent.appendChild(img);
    return img;
  }

  function label(parent, text, x, y, points, bold, italic, colour) {
    const s = document.createElement("span");
    s.className = "label";
    s.textContent = text;
    place(s, x, y);
    s.style.fontSize = pixels(points) + "px";
    if (bold) s.style.fontWeight = "bold";
    if (italic) s.style.fontStyle = "italic";
    if (colour) s.style.color = colour;
    parent.appendChild(s);
    return s;
  }

  function edit(parent, name, x, y, w, h, points, background, colour, editable) {
    const e = document.createElement("input");
    e.className = "edit";
    e.dataset.field = name;
    e.spellcheck = false;
    e.autocomplete = "off";
    place(e, x, y, w, h);
    e.style.fontSize = pixels(points) + "px";
    if (background) e.style.background = background;
    if (colour) e.style.color = colour;
    e.readOnly = !editable;
    e.maxLength = textLimit;
    if (editable) e.addEventListener("input", () => send("type " + name + " " + e.value));
    parent.appendChild(e);
    fields.set(name, e);
    return e;
  }

  // A key typed on a focused button goes to the engine; Space and Enter click it.
  function keyButton(b, control) {
    b.addEventListener("keydown", (ev) => {
      if (ev.ctrlKey || ev.altKey || ev.metaKey) return;
      if ([...ev.key].length === 1 && ev.key.trim() !== "") send("key " + control + " " + ev.key);
    });
  }

  function build(layout) {
    const b = layout.board;
    textLimit = layout.textLimit;
    $("board-caption").textContent = b.caption;
    board.style.width = b.width + "px";
    board.style.height = b.height + "px";
    board.style.background = b.background;
    const looks = Object.fromEntries(b.looks.map((l) => [l.name, l]));
    for (const p of b.pictures) picture(board, p);
    for (const l of b.labels) label(board, l.caption, l.left, l.top, l.points, l.bold, l.italic, l.colour);
    for (const v of b.values) {
      const s = label(board, v.initial, 0, v.top, v.points, v.bold, v.italic, v.colour);
      s.dataset.field = "MenuGEN." + v.field;
      s.style.left = "";
      if (v.anchor === "right") s.style.right = (b.width - v.edge) + "px"; else s.style.left = v.edge + "px";
      fields.set(s.dataset.field, s);
    }
    for (const t of b.trucks) {
      const img = picture(board, { ...t, fit: "natural" });
      img.dataset.field = "MenuGEN." + t.name;
      fields.set(img.dataset.field, img);
    }
    picture(board, b.emblem);
    // In tab order, as on the desktop.
    const controls = [...b.edits.map((e) => ({ ...e, kind: "edit" })), ...b.buttons.map((x) => ({ ...x, kind: "button" }))];
    controls.sort((x, y) => x.tab - y.tab);
    for (const c of controls) {
      if (c.kind === "edit") {
        const look = looks[c.look];
        edit(board, "MenuGEN." + c.field, c.left, c.top, c.width, c.height, look.points, look.background, look.text, c.editable)
          .value = c.initial;
        continue;
      }
      if (c.hidden) continue;  // reached only through the planning keys
      const btn = document.createElement("button");
      btn.className = "key";
      btn.textContent = c.caption;
      btn.dataset.control = c.name;
      place(btn, c.left, c.top, c.width, c.height);
      btn.style.fontSize = pixels(c.points) + "px";
      board.appendChild(btn);
      if (c.name === "calcolo") keyButton(btn, "calcolo");
      btn.addEventListener("click", () => c.name === "Nuova" ? newGame() : send("click " + c.name));
    }
    for (const r of b.bars) {
      const bar = document.createElement("div");
      bar.className = "bar";
      bar.dataset.field = "MenuGEN." + r.name;
      bar.dataset.max = r.max;
      place(bar, r.left, r.top, r.width, r.height);
      bar.appendChild(document.createElement("div")).className = "fill";
      board.appendChild(bar);
      fields.set(bar.dataset.field, bar);
    }

    const p = layout.parameters;
    $("parameters-caption").textContent = p.caption;
    area.style.width = p.width + "px";
    area.style.height = p.height + "px";
    area.style.background = "#FFFFFF";
    for (const x of p.pictures) picture(area, x);
    for (const c of p.captions) label(area, c.caption, c.left, c.top, 8, false, false, c.colour);
    for (const l of p.lines) {
      const s = label(area, l.text, l.left, l.top, l.points, false, false, l.colour);
      if (l.wrap) { s.style.whiteSpace = "normal"; s.style.width = l.wrap + "px"; }
    }
    const list = document.createElement("datalist");
    list.id = "tipi";
    for (const item of p.items) list.appendChild(document.createElement("option")).value = item;
    area.appendChild(list);
    const items = [...p.fields.map((f) => ({ ...f, kind: "field" })), { ...p.conferma, kind: "conferma" }];
    items.sort((x, y) => x.tab - y.tab);
    for (const f of items) {
      if (f.kind === "conferma") {
        const btn = document.createElement("button");
        btn.className = "key";
        btn.textContent = f.caption;
        btn.dataset.control = "conferma";
        btn.dataset.field = "Dati.conferma";
        place(btn, f.left, f.top, f.width, f.height);
        btn.style.fontSize = pixels(8) + "px";
        keyButton(btn, "conferma");
        btn.addEventListener("click", () => send("click conferma"));
        area.appendChild(btn);
        fields.set("Dati.conferma", btn);
        continue;
      }
      const e = edit(area, "Dati." + f.field, f.left, f.top, f.width, f.height, 8, f.background, f.text, true);
      e.value = f.initial;
      if (f.list) e.setAttribute("list", "tipi");
    }
    const marker = document.createElement("div");
    marker.className = "marker";
    marker.dataset.field = "Dati.Suggerimento_IMG";
    place(marker, p.marker.left, p.marker.top, p.marker.width, p.marker.height);
    marker.style.background = p.marker.colour;
    area.appendChild(marker);
    fields.set("Dati.Suggerimento_IMG", marker);
    $("parameters").querySelector("[data-control=close]").addEventListener("click", () => send("click close"));
    $("parameters").addEventListener("keydown", (ev) => { if (ev.key === "Escape") send("click close"); });
  }

  // ---- Showing the state -------------------------------------------------------------
  let lastFocus = null;
  let wasShown = false;

  function render(s) {
    if (document.title !== s.tab) document.title = s.tab;
    if ($("board-caption").textContent !== s.title) $("board-caption").textContent = s.title;
    // The name typed in Pagella goes into the saved game; an opened game brings its own.
    if (document.activeElement !== $("student") && $("student").value !== s.student) {
      $("student").value = s.student;
      $("student").setCustomValidity("");
    }
    for (const [name, value] of Object.entries(s.fields)) {
      const el = fields.get(name);
      if (!el) continue;
      if (el.tagName === "INPUT") {
        if (el.value !== value) el.value = value;
      } else if (el.classList.contains("bar")) {
        el.dataset.value = value;
        el.firstChild.style.width = (100 * Number(value) / Number(el.dataset.max)) + "%";
      } else if (el.dataset.picture !== undefined) {
        el.dataset.value = value;
        el.style.left = value + "px";
      } else if (name === "Dati.conferma" || name === "Dati.Suggerimento_IMG") {
        el.dataset.value = value;
        el.hidden = value !== "visible";
      } else if (el.textContent !== value) {
        el.textContent = value;
      }
    }
    const shown = s.shown;
    $("parameters").dataset.value = shown ? "shown" : "hidden";
    $("parameters-layer").hidden = !shown;
    $("window").inert = shown || !!s.box;
    $("parameters").inert = !!s.box;
    if (shown && !wasShown) {
      lastFocus = document.activeElement;
      const target = fields.get("Dati.durata");
      setTimeout(() => { if (!s.box) target.focus(); }, 0);
    } else if (!shown && wasShown && lastFocus && document.contains(lastFocus)) {
      lastFocus.focus();
    }
    wasShown = shown;
    showBox(s.box);
    $("pause").hidden = !s.running;
    $("step").hidden = !s.running || !s.paused;
    $("pause").textContent = s.paused ? "Riprendi" : "Pausa";
    $("scenario-title").textContent = s.scenario ? "Scenario: " + s.scenario : "";
    charts.add(s.from, s.days);
  }

  // ---- Boxes -------------------------------------------------------------------------
  let boxShown = null;
  function showBox(box) {
    const key = box ? box.serial : null;
    if (key === boxShown) return;
    boxShown = key;
    if (!box) { $("box-layer").hidden = true; return; }
    openBox(box.kind === "error" ? "error" : "", box.text, [["OK", () => send("!dismiss")]]);
  }

  // A modal box; the text is shown as plain text, whatever it holds.
  function openBox(icon, text, buttons) {
    $("box-icon").className = icon;
    $("box-text").textContent = text;
    const row = $("box-buttons");
    row.replaceChildren();
    for (const [caption, action] of buttons) {
      const b = row.appendChild(document.createElement("button"));
      b.textContent = caption;
      b.dataset.box = caption;
      b.addEventListener("click", () => { $("box-layer").hidden = true; action(); });
    }
    $("box-layer").hidden = false;
    row.firstChild.focus();
  }

  function ask(text, buttons) {
    return new Promise((resolve) => openBox("question", text, buttons.map((b) => [b, () => resolve(b)])));
  }

  // ---- Files -------------------------------------------------------------------------
  function download(name, text, type) {
    const a = document.createElement("a");
    a.href = URL.createObjectURL(new Blob([text], { type }));
    a.download = name;
    document.body.appendChild(a);
    a.click();
    setTimeout(() => { URL.revokeObjectURL(a.href); a.remove(); }, 1000);
  }

  async function save() {
    const r = await send("!save");
    if (r.error) { openBox("error", r.heading + "\n" + r.error, [["OK", () => {}]]); return false; }
    download(r.name, r.text, "text/plain");
    return true;
  }

  // Before a game with unsaved days is lost: true to go on.
  async function askToSave() {
    if (!state || !state.unsaved) return true;
    const answer = await ask("La partita in corso ha giorni giocati che non sono stati salvati.\nSalvarla prima di continuare?",
      ["Salva", "Non salvare", "Annulla"]);
    if (answer === "Salva") return save();
    return answer === "Non salvare";
  }

  async function newGame() {
    if (await askToSave()) send("click Nuova");
  }

  async function openText(name, text) {
    const scenario = text.replace(/^\uFEFF/, "").startsWith("# Fornaval scenario");
    if (!(await askToSave())) return;
    const r = await send((scenario ? "!scenario " : "!open ") + name + "\n" + text);
    if (r && r.error) {
      openBox("error", r.heading + "\n" + r.error, [["OK", () => {}]]);
      return;
    }
    if (scenario && r.description) openBox("", r.title + "\n\n" + r.description, [["OK", () => {}]]);
  }

  async function openFile(file) {
    if (file) openText(file.name, await file.text());
  }

  $("file").addEventListener("change", () => { openFile($("file").files[0]); $("file").value = ""; });
  document.addEventListener("dragover", (e) => { e.preventDefault(); document.body.classList.add("dragging"); });
  document.addEventListener("dragleave", (e) => { if (!e.relatedTarget) document.body.classList.remove("dragging"); });
  document.addEventListener("drop", (e) => {
    e.preventDefault();
    document.body.classList.remove("dragging");
    openFile(e.dataTransfer.files[0]);
  });

  // ---- Menu ------------------------------------------------------------------------
  const menu = {
    nuova: newGame,
    apri: () => $("file").click(),
    salva: save,
    csv: async () => { const r = await send("!csv"); download(r.name, r.text, "text/csv"); },
    storico: () => { $("history").hidden = false; charts.draw(); },
    pagella: showReport,
  };
  for (const b of document.querySelectorAll("[data-menu]")) {
    b.addEventListener("click", () => { b.blur(); menu[b.dataset.menu](); });
  }
  for (const b of document.querySelectorAll("[data-close]")) b.addEventListener("click", () => { $(b.dataset.close).hidden = true; });
  $("pace").addEventListener("change", () => send("!pace " + $("pace").value));
  $("pause").addEventListener("click", () => send(state.paused ? "!resume" : "!pause"));
  $("step").addEventListener("click", () => send("!step"));
  $("print").addEventListener("click", () => window.print());
  // A name with a character that hides or turns the text around is refused: the field
  // says why, and the last name taken stays the game's.
  $("student").addEventListener("input", async () => {
    const field = $("student");
    const r = await send("!student " + field.value.replace(/[\r\n]/g, " "));
    field.setCustomValidity(r && r.error ? r.error : "");
    if (r && r.error) field.reportValidity();
  });
  document.addEventListener("keydown", (e) => {
    if (e.ctrlKey && e.key === "s") { e.preventDefault(); if (!state.shown) save(); }
    if (e.ctrlKey && e.key === "o") { e.preventDefault(); if (!state.shown) $("file").click(); }
  });

  // ---- Charts ----------------------------------------------------------------------
  const charts = (() => {
    let days = [];
    const specs = [
      { title: "Scorte e pezzi in viaggio", lines: [
        ["Magazzino", "#c05800", (d) => d.nodi[0].scorta], ["Negozio 1", "#1f6fd1", (d) => d.nodi[1].scorta],
        ["Negozio 2", "#2aa02a", (d) => d.nodi[2].scorta], ["Negozio 3", "#9b30c0", (d) => d.nodi[3].scorta],
        ["in viaggio al magazzino", "#c0580080", (d) => d.nodi[0].in_viaggio]] },
      // Demand is what was sold plus what was lost; a line of its own would hide under the sales.
      { title: "Domanda dei negozi: venduta e persa (pezzi)", lines: [
        ["venduto", "#2aa02a", (d) => d.nodi[1].venduto + d.nodi[2].venduto + d.nodi[3].venduto],
        ["perso", "#d62728", (d) => d.nodi[1].perso + d.nodi[2].perso + d.nodi[3].perso]] },
      // The two costs the orders trade against each other, on their own axis: beside the
      // purchases, a hundred times larger, they would lie flat.
      { title: "Costi degli ordini e del mantenimento, dal primo giorno (€)", lines: [
        ["ordini", "#1f6fd1", (d) => d.ordine], ["mantenimento", "#ff7f0e", (d) => d.mantenimento]] },
      { title: "Ricavo e profitto (€)", lines: [["ricavo", "#2aa02a", (d) => d.ricavo], ["profitto", "#c05800", (d) => d.profitto]] },
    ];
    function add(from, more) {
      // Days the history never had: it asks for every day again rather than draw holes.
      if (from > days.length) { send("!days"); return; }
      if (from === 0 && more.length === 0 && days.length === 0) return;
      if (from === 0) days = [];
      days.length = from;
      for (const d of more) days.push(d);
      if (more.length || from === 0) draw();
    }
    function draw() {
      if ($("history").hidden) return;
      const root = $("charts");
      root.replaceChildren();
      for (const spec of specs) {
        const box = root.appendChild(document.createElement("div"));
        box.className = "chart";
        box.appendChild(document.createElement("h3")).textContent = spec.title;
        const W = 440, H = 180, L = 48, B = 18;
        const series = spec.lines.map(([, , f]) => days.map((d) => Number(f(d))));
        let lo = Math.min(0, ...series.flat()), hi = Math.max(1, ...series.flat());
        const x = (i) => L + (W - L - 4) * (days.length > 1 ? i / (days.length - 1) : 0);
        const y = (v) => H - B - (H - B - 6) * (v - lo) / (hi - lo);
        let svg = `<svg viewBox="0 0 ${W} ${H}" xmlns="http://www.w3.org/2000/svg">`;
        svg += `<line x1="${L}" y1="${y(0)}" x2="${W}" y2="${y(0)}" stroke="#bbb"/>`;
        const whole = (v) => Math.round(v).toLocaleString("it-IT");
        svg += `<text x="2" y="12" font-size="10">${whole(hi)}</text><text x="2" y="${H - B}" font-size="10">${whole(lo)}</text>`;
        svg += `<text x="${L}" y="${H - 4}" font-size="10">giorno ${days.length ? days[0].giorno : ""}</text>`;
        svg += `<text x="${W - 60}" y="${H - 4}" font-size="10">${days.length ? days[days.length - 1].giorno : ""}</text>`;
        spec.lines.forEach(([, colour], k) => {
          const pts = series[k].map((v, i) => x(i).toFixed(1) + "," + y(v).toFixed(1)).join(" ");
          svg += `<polyline fill="none" stroke="${colour}" stroke-width="1.5" points="${pts}"/>`;
        });
        box.insertAdjacentHTML("beforeend", svg + "</svg>");
        const legend = box.appendChild(document.createElement("div"));
        legend.className = "legend";
        for (const [name, colour] of spec.lines) {
          const s = legend.appendChild(document.createElement("span"));
          s.textContent = "■ " + name;
          s.style.color = colour;
        }
      }
    }
    return { add, draw, days: () => days };
  })();

  // ---- Pagella -----------------------------------------------------------------------
  const kFindingsShown = 5;
  const euro = (x) => Number(x).toLocaleString("it-IT", { minimumFractionDigits: 2, maximumFractionDigits: 2 }) + " €";
  async function showReport() {
    const r = await send("!report");
    const body = $("report-body");
    body.replaceChildren();
    const add = (tag, text) => { const e = body.appendChild(document.createElement(tag)); if (text !== undefined) e.textContent = text; return e; };
    if (!r.indicatori) { add("p", r.errore || "Nessun dato."); $("report").hidden = false; return; }
    const ind = r.indicatori;
    add("p", `Giorni giocati: ${ind.giorni}. Profitto: ${euro(ind.profitto)}.` + (ind.scenario ? ` Scenario: ${ind.scenario} (codice ${ind.codice_scenario}).` : ""));
    const formats = {
      numero: String,
      euro,
      quota: (v) => (100 * v).toLocaleString("it-IT", { maximumFractionDigits: 1 }) + " %",
      decimale: (v) => v.toLocaleString("it-IT", { maximumFractionDigits: 2 }),
    };
    const applies = { tutti: () => true, negozi: (c) => c !== "M", magazzino: (c) => c === "M" || c === "totale" };
    const table = add("table");
    table.className = "report";
    const cols = [["Negozio 1", "N1"], ["Negozio 2", "N2"], ["Negozio 3", "N3"], ["Magazzino", "M"], ["Totale", "totale"]];
    const head = table.appendChild(document.createElement("tr"));
    for (const h of ["", ...cols.map((c) => c[0])]) head.appendChild(document.createElement("th")).textContent = h;
    for (const v of r.voci) {
      const tr = table.appendChild(document.createElement("tr"));
      const label = tr.appendChild(document.createElement("td"));
      label.textContent = v.etichetta;
      label.title = v.significato;
      for (const [, c] of cols) {
        tr.appendChild(document.createElement("td")).textContent =
          applies[v.nodi](c) ? formats[v.formato](ind.nodi[c][v.nome]) : "–";
      }
    }
    const modo = ind.modo_di_gioco;
    add("p", `Giorni giocati a mano: ${modo.a_mano}; con il suggerimento: ${modo.suggerimento}; con l'esecuzione automatica: ${modo.automatico}.`);
    const pol = r.politica;
    add("p", pol.percentuale === null
      ? `La politica di pianificazione sulla stessa domanda: profitto ${euro(pol.profitto)}.`
      : `La politica di pianificazione sulla stessa domanda: profitto ${euro(pol.profitto)}; il tuo profitto ne è il ${pol.percentuale.toLocaleString("it-IT", { maximumFractionDigits: 1 })} %.`);
    if (pol.fallimento) add("p", "La politica si è fermata: " + pol.fallimento);
    if (r.migliore) add("p", `Le impostazioni migliori trovate su questa domanda: ScortaSicurezza ${r.migliore.ScortaSicurezza}, riduzione ${r.migliore.riduzione}, moltiplicatore ${r.migliore.moltiplicatore} (profitto ${euro(r.migliore.profitto)}, ${r.migliore.provate} prove).`);
    // The costly moments, as the windows' Pagella lists them: the analysis's own sentences,
    // with what the policy did on the same day.
    const findings = r.rilievi || [];
    if (findings.length) {
      add("h3", "I rilievi più costosi");
      const listInto = (parent, from, to) => {
        const list = parent.appendChild(document.createElement("ol"));
        list.className = "findings";
        list.start = from + 1;
        findings.slice(from, to).forEach((f, k) => {
          const item = list.appendChild(document.createElement("li"));
          item.appendChild(document.createElement("strong")).textContent =
            r.intestazioni_rilievi[from + k] + " · " + euro(f.euro);
          item.appendChild(document.createElement("div")).textContent = f.testo;
          if (f.politica) {
            const policy = item.appendChild(document.createElement("div"));
            policy.className = "policy-note";
            policy.textContent = f.politica.testo;
          }
        });
      };
      listInto(body, 0, kFindingsShown);
      if (findings.length > kFindingsShown) {
        const more = add("details");
        more.appendChild(document.createElement("summary")).textContent =
          `Altri ${findings.length - kFindingsShown} rilievi, meno costosi`;
        listInto(more, kFindingsShown, findings.length);
      }
    } else if (!r.errore_analisi) {
      add("p", "Nessun rilievo: la partita non ha avuto momenti costosi da segnalare.");
    }
    if (r.errore_analisi) add("p", "Analisi non disponibile: " + r.errore_analisi);
    const gaps = r.distacco_politica || [];
    if (gaps.length) {
      add("h3", "I giorni in cui la politica ha guadagnato di più");
      const list = add("ul");
      for (const g of gaps) list.appendChild(document.createElement("li")).textContent = g.testo;
    }
    add("h3", "Parametri all'inizio");
    add("p", Object.entries(r.parametri).map(([k, v]) => k + " = " + v).join(", "));
    $("report").hidden = false;
  }

  // ---- Start -------------------------------------------------------------------------
  // The programs' interface for tests and outside checks: every action of the script
  // format, and the engine's own texts, through the same event loop as the user's.
  window.fornaval = {
    send,
    type: (field, text) => send("type " + field + " " + text),
    click: (control) => send("click " + control),
    key: (control, ch) => send("key " + control + " " + ch),
    seed: (n) => send("seed " + n),
    clock: (n) => send("clock " + n),
    fields: () => send("!fields"),
    save: async () => (await send("!save")).text,
    open: (name, text) => send("!open " + name + "\n" + text),
    scenario: (name, text) => send("!scenario " + name + "\n" + text),
    report: () => send("!report"),
    csv: async () => (await send("!csv")).text,
    pace: (ms) => send("!pace " + ms),
    state: () => state,
    days: () => charts.days(),
    // Resolves once the engine waits with nothing queued and no automatic run going on.
    idle: () => new Promise((resolve) => {
      const check = (s) => { if (!queue.length && !s.running) { listeners.splice(listeners.indexOf(check), 1); resolve(s); } };
      listeners.push(check);
      send("!fields");
    }),
    ready: null,
  };

  // Leaving a game with days not saved asks first; the game is kept for the next visit all the same.
  window.addEventListener("beforeunload", (e) => {
    if (state && state.unsaved) { e.preventDefault(); e.returnValue = ""; }
  });

  // Opened from a folder, the browser would not load the engine: the page says how to serve it.
  if (location.protocol === "file:") {
    $("window").hidden = true;
    $("no-server").hidden = false;
    window.fornaval.ready = Promise.resolve();
    return;
  }
  window.fornaval.ready = FornavalEngine({ page, noInitialRun: true }).then((engine) => {
    build(JSON.parse(engine.layout()));
    // What the engine finds before its first activation: the game kept from the last visit,
    // and the seed word of the page's address.
    const started = [];
    let kept = null;
    try { kept = JSON.parse(localStorage.getItem(kKept)); } catch { kept = null; }
    if (kept && typeof kept.testo === "string") {
      const name = String(kept.nome || "").replace(/[\r\n]/g, " ");
      started.push(send("!restore " + (kept.non_salvata ? "1" : "0") + " " + name + "\n" + kept.testo));
    }
    const seed = new URLSearchParams(location.search).get("seed");
    if (seed !== null) started.push(send("!seed\n" + seed));
    engine.callMain([]);
    return Promise.all(started);
  }, (e) => {
    $("window").hidden = true;
    $("no-engine").hidden = false;
    $("no-engine-why").textContent = String(e && e.message ? e.message : e);
  }).then(() => { window.fornavalStarted = performance.now(); });
})();
