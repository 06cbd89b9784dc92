// The page around the game: lays the canvas out at 3:4, checks the browser can play, lets one tab play,
// fetches the data packages with a progress bar (from the browser's cache on a later visit), mounts the
// save from the browser's storage and copies it back after each change, and offers finished tattoos as
// downloads. The game calls in through Module.inkPage (host/web/WebPage.cpp).
(function () {
  "use strict";

  const body = document.body;
  const canvas = document.getElementById("canvas");
  const progress = document.getElementById("progress");
  const progressBox = document.getElementById("progress-box");
  const progressText = document.getElementById("progress-text");
  const errorBox = document.getElementById("error");
  const errorText = document.getElementById("error-text");
  const retry = document.getElementById("retry");
  const CACHE = "ink-parlour-data";
  const NO_WEBGL = "This browser gives the page no WebGL, which Ink Parlour draws with. Turn on hardware acceleration in the browser's settings, or try another browser.";

  let failed = false;
  function fail(message) {
    if (failed) return;
    failed = true;
    errorText.textContent = message;
    errorBox.hidden = false;
    progressBox.hidden = true;
    body.dataset.state = "error";
  }
  retry.addEventListener("click", () => location.reload());

  // ---- layout: the largest 3:4 box in the window, centred; the body's black is the bars ----------------
  function layout() {
    const w = window.innerWidth, h = window.innerHeight;
    let cw = w, ch = Math.floor((w * 4) / 3);
    if (ch > h) {
      ch = h;
      cw = Math.floor((h * 3) / 4);
    }
    canvas.style.width = cw + "px";
    canvas.style.height = ch + "px";
    canvas.style.left = Math.floor((w - cw) / 2) + "px";
    canvas.style.top = Math.floor((h - ch) / 2) + "px";
  }
  window.addEventListener("resize", layout);
  layout();

  // The game's fingers and wheel are the game's: no scrolling, no page zoom, no text selection.
  const stop = (e) => e.preventDefault();
  document.addEventListener("touchmove", stop, { passive: false });
  document.addEventListener("gesturestart", stop);
  document.addEventListener("dblclick", stop);
  document.addEventListener("wheel", (e) => { if (e.target === canvas || e.ctrlKey) e.preventDefault(); }, { passive: false });
  canvas.addEventListener("touchstart", stop, { passive: false });

  // ---- what the browser must have ----------------------------------------------------------------------
  function missing() {
    if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function")
      return "This browser cannot run WebAssembly, which Ink Parlour is made of. Try a current Chrome, Firefox, Safari or Edge.";
    // Only whether WebGL exists at all: making a context here would cost as much as the game's own (half a
    // second on a software renderer), and the game says so itself when it cannot have one.
    if (typeof WebGLRenderingContext === "undefined") return NO_WEBGL;
    return "";
  }

  // ---- progress ---------------------------------------------------------------------------------------
  function showProgress(fraction, text) {
    progressBox.hidden = false;
    progress.value = Math.max(0, Math.min(1, fraction));
    progressText.textContent = text;
  }
  const megabytes = (n) => (n / 1048576).toFixed(1) + " MB";

  // ---- downloads --------------------------------------------------------------------------------------
  async function fetchOk(url, options) {
    let response;
    try {
      response = await fetch(url, options);
    } catch (e) {
      throw new Error("Could not download " + url + ": the connection failed.");
    }
    if (!response.ok) throw new Error("Could not download " + url + " (" + response.status + " " + response.statusText + ").");
    return response;
  }

  async function openCache() {
    try {
      return "caches" in window ? await caches.open(CACHE) : null;
    } catch (e) {
      return null; // no cache storage here (an insecure address, a private window): download each time
    }
  }

  // A package's bytes, from the cache when this version was fetched before. Names carry a hash of the
  // contents, so a cached package is never stale.
  async function fetchPackage(pkg, cache, onBytes) {
    if (cache) {
      const hit = await cache.match(pkg.data);
      if (hit) {
        const buffer = await hit.arrayBuffer();
        if (buffer.byteLength === pkg.bytes) {
          onBytes(buffer.byteLength);
          return buffer;
        }
      }
    }
    const response = await fetchOk(pkg.data);
    let buffer;
    if (response.body && response.body.getReader) {
      const reader = response.body.getReader();
      const whole = new Uint8Array(pkg.bytes);
      let at = 0;
      for (;;) {
        const { done, value } = await reader.read();
        if (done) break;
        if (at + value.length > whole.length) throw new Error("The download of " + pkg.data + " is longer than it should be.");
        whole.set(value, at);
        at += value.length;
        onBytes(at);
      }
      if (at !== pkg.bytes) throw new Error("The download of " + pkg.data + " stopped short (" + megabytes(at) + " of " + megabytes(pkg.bytes) + ").");
      buffer = whole.buffer;
    } else {
      buffer = await response.arrayBuffer();
      onBytes(buffer.byteLength);
    }
    if (cache) {
      try {
        await cache.put(pkg.data, new Response(buffer.slice(0), { headers: { "Content-Type": "application/octet-stream" } }));
      } catch (e) {
        console.warn("ink-parlour: cannot keep " + pkg.data + " in the cache: " + e);
      }
    }
    return buffer;
  }

  // Versions of the packages that this build no longer names go, so the cache holds one copy.
  async function pruneCache(cache, names) {
    if (!cache) return;
    for (const request of await cache.keys()) {
      const name = new URL(request.url).pathname.split("/").pop();
      if (!names.includes(name)) await cache.delete(request);
    }
  }

  function loadScript(src) {
    return new Promise((resolve, reject) => {
      const script = document.createElement("script");
      script.src = src;
      script.onload = resolve;
      script.onerror = () => reject(new Error("Could not download " + src + "."));
      document.body.appendChild(script);
    });
  }

  // ---- the save: /save is the browser's IndexedDB, copied back after each change ----------------------
  let saving = false, saveAgain = false;
  function writeSaveThrough() {
    if (typeof FS === "undefined") return;
    if (saving) {
      saveAgain = true;
      return;
    }
    saving = true;
    FS.syncfs(false, (err) => {
      saving = false;
      if (err) console.warn("ink-parlour: the save could not be written to the browser's storage: " + err);
      if (saveAgain) {
        saveAgain = false;
        writeSaveThrough();
      }
    });
  }

  function mountSave() {
    FS.mkdir("/save");
    FS.mount(IDBFS, {}, "/save");
    Module.addRunDependency("ink-save");
    FS.syncfs(true, (err) => {
      // Without the browser's storage (it is off, or full) the game still plays; its progress stays in
      // this tab.
      if (err) console.warn("ink-parlour: the browser's storage cannot be read, this visit is not kept: " + err);
      Module.removeRunDependency("ink-save");
    });
  }

  function offerDownload(path, name) {
    let data;
    try {
      data = FS.readFile(path);
    } catch (e) {
      console.warn("ink-parlour: no picture at " + path);
      return;
    }
    const url = URL.createObjectURL(new Blob([data], { type: "image/png" }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.style.display = "none";
    document.body.appendChild(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  }

  // ---- start ------------------------------------------------------------------------------------------
  let allArrived = false;
  let started, mainScreen;
  const gameStarted = new Promise((resolve) => (started = resolve));
  const mainScreenShown = new Promise((resolve) => (mainScreen = resolve));
  const preloaded = {};

  window.Module = {
    arguments: [location.search],
    canvas: canvas,
    // The game decodes its own pictures and sounds; the browser decoding them as well would only cost.
    noImageDecoding: true,
    noAudioDecoding: true,
    getPreloadedPackage: (name) => {
      const key = name.split("/").pop();
      const buffer = preloaded[key];
      delete preloaded[key];
      return buffer;
    },
    preRun: [mountSave],
    postRun: [() => started()],
    inkFrames: [],
    print: (line) => console.log(line),
    printErr: (line) => console.warn(line),
    onAbort: (what) =>
      fail(/fetching of the wasm/.test(String(what))
        ? "Could not download the game itself (ink-parlour.wasm). Check the connection and retry."
        : "The game stopped (" + what + "). Retry, or reload the page."),
    inkPage: {
      running: () => {
        if (!failed) body.dataset.state = "running";
        canvas.focus();
      },
      fatal: (message) => fail(/WebGL/.test(message) ? NO_WEBGL : "The game cannot start: " + message),
      writeSaveThrough: writeSaveThrough,
      offerDownload: offerDownload,
      allDataArrived: () => allArrived,
      mainScreenShown: () => mainScreen(),
      // The last frames: when each began (performance.now()) and how long the game's part of it took.
      frameDone: (ms) => {
        const frames = window.Module.inkFrames;
        if (frames.length >= 36000) frames.splice(0, 18000);
        frames.push([performance.now() - ms, ms]);
      },
    },
  };
  window.addEventListener("pagehide", writeSaveThrough);

  async function start() {
    body.dataset.state = "loading";
    const cache = await openCache();
    const list = await (await fetchOk("data.json", { cache: "no-cache" })).json();
    const first = list.packages.filter((p) => p.name === "first");
    const rest = list.packages.filter((p) => p.name !== "first");
    const firstBytes = first.reduce((n, p) => n + p.bytes, 0);
    let done = 0;
    for (const pkg of first) {
      preloaded[pkg.data] = await fetchPackage(pkg, cache, (n) =>
        showProgress((done + n) / firstBytes, "Loading " + megabytes(done + n) + " of " + megabytes(firstBytes)));
      done += pkg.bytes;
      await loadScript(pkg.loader);
    }
    await loadScript("ink-parlour.js");
    await gameStarted;
    // The rest comes while the main screen is up, not before, so the first screen does not wait for it;
    // a loader run before the game started would be missed anyway.
    await mainScreenShown;
    const restBytes = rest.reduce((n, p) => n + p.bytes, 0);
    done = 0;
    for (const pkg of rest) {
      preloaded[pkg.data] = await fetchPackage(pkg, cache, (n) =>
        showProgress((done + n) / restBytes, "Getting the parlour ready: " + megabytes(done + n) + " of " + megabytes(restBytes)));
      done += pkg.bytes;
      await loadScript(pkg.loader);
    }
    allArrived = true;
    progressBox.hidden = true;
    pruneCache(cache, list.packages.map((p) => p.data)).catch(() => {});
  }

  function begin() {
    start().catch((e) => fail((e && e.message ? e.message : String(e)) + " Check the connection and retry."));
  }

  const lacking = missing();
  if (lacking) {
    fail(lacking);
  } else if (navigator.locks && navigator.locks.request) {
    // One tab plays; the lock goes with the tab, so closing the other one frees it.
    navigator.locks.request("ink-parlour-save", { ifAvailable: true }, (lock) => {
      if (!lock) {
        fail("Ink Parlour is already open in another tab or window of this browser. Play there, or close it and retry here.");
        return undefined;
      }
      begin();
      return new Promise(() => {});
    });
  } else {
    begin();
  }
})();
