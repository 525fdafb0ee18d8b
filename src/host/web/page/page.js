// The page around the game: the canvas, the start gesture, the sound node,
// keys and touch buttons, the toolbar, and window.glacius for tests.
"use strict";

(function () {
  const params = pageOptions();
  const headless = params.has("headless");
  const canvas = document.getElementById("canvas");
  // Desynchronized: a change of the canvas reaches the screen without a
  // frame of the whole page, which costs the browser half as much.
  const context = canvas.getContext("2d", { alpha: false, desynchronized: true });
  const startOverlay = document.getElementById("start");
  const endedOverlay = document.getElementById("ended");
  const failedOverlay = document.getElementById("failed");
  const message = document.getElementById("message");
  const muteButton = document.getElementById("mute");
  const volumeSlider = document.getElementById("volume");
  const typing = document.getElementById("typing");

  // The page's options: those of the address's query (?keys=...), then those
  // of its fragment (#keys=...), which the browser never sends to a server
  // and so has no server's length limit.
  function pageOptions() {
    const options = new URLSearchParams(window.location.search);
    for (const [name, value] of new URLSearchParams(window.location.hash.slice(1))) options.set(name, value);
    return options;
  }

  // The options of a run, as the program's command line.
  const args = [];
  let keyScript = null;
  // The page's files in the program's file system, by the names the player
  // knows them by (the program's messages name them).
  const fileNames = new Map();
  if (headless) args.push("--headless");
  if (params.has("clock")) args.push("--clock", params.get("clock"));
  if (params.has("until")) args.push("--until", params.get("until"));
  if (params.has("keys")) {
    keyScript = params.get("keys");
    args.push("--keys", "/keys");
    fileNames.set("/keys", "?keys");
  }

  // The options that shape a run; a normal game is the page without them.
  // Others (?bench, ?headless, anything the page does not know) stay.
  const runOptions = ["clock", "keys", "until", "replay", "replay-file"];
  function normalGameAddress() {
    const address = new URL(window.location.href);
    const fragment = new URLSearchParams(address.hash.slice(1));
    for (const name of runOptions) {
      address.searchParams.delete(name);
      fragment.delete(name);
    }
    address.hash = fragment.toString();
    return address.href;
  }
  // Goes to a normal game. After a run that could not begin, its address
  // leaves the history, so that Back does not lead to it again.
  function newGame(replace) {
    const address = normalGameAddress();
    const withoutFragment = (href) => href.split("#")[0];
    if (withoutFragment(address) === withoutFragment(window.location.href)) {
      // Only the fragment changes, which loads nothing: the page loads again.
      if (replace) window.history.replaceState(null, "", address);
      else window.history.pushState(null, "", address);
      window.location.reload();
    } else if (replace) {
      window.location.replace(address);
    } else {
      window.location.assign(address);
    }
  }
  // The run options of this page's address, as the player wrote them.
  const runOptionsGiven = () => runOptions.filter((name) => params.has(name));

  // --- The picture: enlarged by whole blocks without smoothing, then
  // resized once, smoothly, to the frame the program laid out.
  const picture = document.createElement("canvas");
  const pictureContext = picture.getContext("2d");
  const blocks = document.createElement("canvas");
  const blocksContext = blocks.getContext("2d");

  function fitCanvas() {
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(canvas.clientWidth * ratio));
    const height = Math.max(1, Math.round(canvas.clientHeight * ratio));
    if (canvas.width !== width || canvas.height !== height) {
      canvas.width = width;
      canvas.height = height;
      context.fillStyle = "#000";
      context.fillRect(0, 0, width, height);
      if (Module._glacius_redraw) Module._glacius_redraw();
    }
  }

  // The program sends the lines [first, end) of the picture that changed,
  // and only those are drawn again: enlarged into the blocks, and resized
  // into the canvas within the rows that they (with the smooth resize's
  // blending of neighbours) reach. `whole` after a change of size or layout.
  function present(rgba, width, height, first, end, whole, x, y, frameWidth, frameHeight, blockWidth, blockHeight) {
    page.frame = { x, y, width: frameWidth, height: frameHeight };
    if (picture.width !== width || picture.height !== height) {
      picture.width = width;
      picture.height = height;
    }
    const lines = end - first;
    const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * lines * 4).slice();
    pictureContext.putImageData(new ImageData(bytes, width, lines), 0, first);
    if (blocks.width !== width * blockWidth || blocks.height !== height * blockHeight) {
      blocks.width = width * blockWidth;
      blocks.height = height * blockHeight;
    }
    blocksContext.imageSmoothingEnabled = false;
    blocksContext.drawImage(picture, 0, first, width, lines, 0, first * blockHeight, blocks.width, lines * blockHeight);
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = "low";  // bilinear: one blended band where two pixels meet
    if (whole) {
      context.fillStyle = "#000";
      context.fillRect(0, 0, canvas.width, canvas.height);
      context.drawImage(blocks, x, y, frameWidth, frameHeight);
      return;
    }
    const scale = frameHeight / blocks.height;
    const top = Math.max(y, y + Math.floor((first * blockHeight - 2) * scale) - 1);
    const bottom = Math.min(y + frameHeight, y + Math.ceil((end * blockHeight + 2) * scale) + 1);
    context.save();
    context.beginPath();
    context.rect(x, top, frameWidth, bottom - top);
    context.clip();
    context.drawImage(blocks, x, y, frameWidth, frameHeight);
    context.restore();
  }

  // The CRT look: the program draws the frame (the same code as the window's
  // and the screenshots'), and hands over the frame's rows that the changed
  // lines reach, which are put on the canvas as they are.
  function presentFrame(rgba, frameWidth, first, end, whole, x, y, frameHeight) {
    page.frame = { x, y, width: frameWidth, height: frameHeight };
    if (whole) {
      context.fillStyle = "#000";
      context.fillRect(0, 0, canvas.width, canvas.height);
    }
    const rows = end - first;
    if (rows <= 0) return;
    const bytes = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba + first * frameWidth * 4, frameWidth * rows * 4).slice();
    context.putImageData(new ImageData(bytes, frameWidth, rows), x, y + first);
  }

  // --- The look of the picture (sharp, pixel-perfect or the CRT look) and
  // what the Screenshot button saves (the picture as seen, 1600x1200, or
  // the raw picture), both remembered; ?look= in the address chooses a look
  // for that page alone.
  const looks = ["sharp", "pixel-perfect", "crt"];
  const shotSizes = ["as-seen", "raw"];
  let look = "sharp";
  let shotSize = "as-seen";
  try {
    const kept = window.localStorage.getItem("glacius-look");
    if (looks.includes(kept)) look = kept;
    const keptSize = window.localStorage.getItem("glacius-screenshot");
    if (shotSizes.includes(keptSize)) shotSize = keptSize;
  } catch (e) { /* nothing kept */ }
  if (looks.includes(params.get("look"))) look = params.get("look");

  function applyLook() {
    if (Module._glacius_set_look) Module._glacius_set_look(looks.indexOf(look));
  }

  function setLook(name) {
    if (!looks.includes(name)) return false;
    look = name;
    try { window.localStorage.setItem("glacius-look", look); } catch (e) { /* not kept */ }
    applyLook();
    return true;
  }

  function setScreenshotSize(name) {
    if (!shotSizes.includes(name)) return false;
    shotSize = name;
    try { window.localStorage.setItem("glacius-screenshot", shotSize); } catch (e) { /* not kept */ }
    return true;
  }

  // --- Sound: a node that asks the program for each buffer of 1024 frames
  // (the program's pacing keeps its latency for that size), on a device
  // buffer of about 25 ms: each buffer costs the page a wake-up, so larger
  // ones cost less, and these keep the sound within a frame or two of the
  // screen. (An AudioWorklet fed by messages measured dearer than this.) It
  // can only start after the player's gesture.
  const kSoundFrames = 1024;
  const kDeviceLatency = 0.025;  // seconds
  let audio = null;
  function startAudio() {
    if (audio || headless) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    try {
      audio = new Context({ sampleRate: 48000, latencyHint: kDeviceLatency });
    } catch (e) {
      say("no sound: this browser cannot play at 48 kHz");
      return;
    }
    const node = audio.createScriptProcessor(kSoundFrames, 0, 1);
    node.onaudioprocess = (event) => {
      // The program first, so that the buffer follows what it has just done.
      bufferAsked();
      const out = event.outputBuffer.getChannelData(0);
      const samples = Module._glacius_audio_fill ? Module._glacius_audio_fill(out.length) : 0;
      if (samples) out.set(Module.HEAPF32.subarray(samples >> 2, (samples >> 2) + out.length));
      else out.fill(0);
      // After a second of silence, with nothing queued, the node rests
      // until the program queues a sound (soundQueued): a buffer of
      // silence costs the browser as much as one that sounds.
      if (soundWanted && !resting && Module._glacius_audio_may_rest && Module._glacius_audio_may_rest()) {
        resting = true;
        audio.suspend();
        bufferGap = Infinity;  // no buffer will end a wait now: a timer does
        endOrWait(performance.now());
      }
    };
    node.connect(audio.destination);
    audio.resume();
    page.audioNode = node;
  }

  // The program's waits that need not end exactly (the machine is ahead of
  // the real clock) end at the sound node's buffer nearest to their end: the
  // page wakes for those anyway, and every wake-up of its own (and every
  // timer set) costs the browser about as much as the game's work in it.
  // A wait ends at a buffer from kMostEarlyMs before its end, when the next
  // buffer would come more than kMostLateMs after it; a wait that no buffer
  // would end in time (no sound, or the node asks in bursts) gets a timer.
  // Should the buffers stop coming unannounced, a slow watch ends it anyway.
  const kMostEarlyMs = 13;  // as the program's Page::kMostEarlyMs
  const kMostLateMs = 14;  // and Page::kMostLateMs
  const kWatchMs = 250;
  let waiting = null;
  let watch = null;
  let lastBuffer = -Infinity;  // when the node last asked, and its longest gap lately
  let bufferGap = Infinity;
  function sleepAbout(ms, wake) {
    if (!audio || audio.state !== "running" || resting || !soundWanted || !Number.isFinite(bufferGap)) {
      setTimeout(wake, ms);
      return;
    }
    waiting = { at: performance.now() + ms, wake, timer: null };
    if (watch === null) watch = setTimeout(watchWait, kWatchMs);
    endOrWait(performance.now());
  }
  function endWait() {
    const wait = waiting;
    waiting = null;
    if (!wait) return;
    if (wait.timer !== null) clearTimeout(wait.timer);
    wait.wake();
  }
  // At a buffer (or as a wait begins): ends the wait now, or leaves it for a
  // later buffer, or for a timer when the next buffer would be too late.
  function endOrWait(now) {
    if (!waiting || waiting.timer !== null) return;
    const nextBuffer = lastBuffer + bufferGap;
    if (nextBuffer <= now) return;  // a buffer is due: it decides
    if (nextBuffer <= waiting.at + kMostLateMs) return;
    if (now >= waiting.at - kMostEarlyMs) endWait();
    else waiting.timer = setTimeout(endWait, waiting.at - now);
  }
  function watchWait() {
    watch = null;
    if (!waiting) return;
    if (performance.now() >= waiting.at + kMostLateMs) endWait();
    else watch = setTimeout(watchWait, kWatchMs);
  }
  // At each buffer: the gap since the last, kept as the longest of late.
  function bufferAsked() {
    const now = performance.now();
    const gap = now - lastBuffer;
    if (gap >= 1000) bufferGap = Infinity;  // the node was stopped: its pace is not known yet
    else bufferGap = Number.isFinite(bufferGap) ? Math.max(gap, bufferGap * 0.98) : gap;
    lastBuffer = now;
    if (restEndAsked !== null) {
      restEnds.push(now - restEndAsked);
      restEndAsked = null;
    }
    if (waiting && now >= waiting.at) endWait();
    else endOrWait(now);
  }

  // While the page is hidden the program stands still: it stops the sound
  // and starts it again, and waits until the browser has done as asked.
  let soundWanted = true;
  let resting = false;  // the node stopped while the game is silent
  function suspendSound(suspended) {
    soundWanted = !suspended;
    if (!audio) return;
    resting = false;
    if (suspended) audio.suspend();
    else audio.resume();
  }
  // How long the node took to give its first buffer after each rest: a
  // tone keeps its start while that is within the program's lead and the
  // sound's latency (the bench prints it).
  const restEnds = [];
  let restEndAsked = null;
  function soundQueued() {
    if (!resting) return;
    resting = false;
    if (!soundWanted) return;
    restEndAsked = performance.now();
    audio.resume();
  }
  const soundSettled = () =>
    !audio || audio.state === "closed" || resting || (audio.state === "running") === soundWanted;

  // --- The page's own volume and its mute, on the toolbar: how loud the
  // page plays what the game sounds. The game's own sound switch is F10, and
  // its state is the game's. Both page settings are remembered.
  let volume = 100;
  let muted = false;
  try {
    const kept = Number(window.localStorage.getItem("glacius-volume"));
    if (window.localStorage.getItem("glacius-volume") !== null && kept >= 0 && kept <= 100) volume = kept;
    muted = window.localStorage.getItem("glacius-muted") === "1";
  } catch (e) { /* nothing kept */ }

  function applyVolume() {
    muteButton.textContent = muted ? "Unmute" : "Mute";
    muteButton.setAttribute("aria-pressed", muted ? "true" : "false");
    muteButton.setAttribute("aria-label", muted ? "Unmute the page" : "Mute the page");
    volumeSlider.value = String(volume);
    if (Module._glacius_set_volume) Module._glacius_set_volume(muted ? 0 : volume / 100);
    if (Module._glacius_page_volume) Module._glacius_page_volume(volume, muted ? 1 : 0);
  }

  // --- The player's options of the overlay (F1 help, F2 options, drawn by
  // the program over the game): the volume and mute are the toolbar's own;
  // the look, the screenshot's size and the keys are kept here.
  function keptOptions() {
    try {
      const kept = JSON.parse(window.localStorage.getItem("glacius-options") || "{}");
      return kept && typeof kept === "object" ? kept : {};
    } catch (e) {
      return {};
    }
  }
  // As the program reads them at its start: name=value lines.
  function storedOptionLines() {
    const kept = keptOptions();
    const lines = [];
    if (typeof kept.look === "string") lines.push(`look=${kept.look}`);
    if (typeof kept.screenshot === "string") lines.push(`screenshot=${kept.screenshot}`);
    lines.push(`fullscreen=${document.fullscreenElement ? 1 : 0}`);
    for (const [role, key] of Object.entries(kept.keys || {}))
      if (typeof key === "string" && key !== "" && !/[=\n]/.test(role + key)) lines.push(`key_${role}=${key}`);
    return lines.join("\n");
  }
  // A key for the overlay by its code; true when it took it.
  function overlayKey(code) {
    const bytes = new TextEncoder().encode(code);
    const text = Module._malloc(bytes.length + 1);
    Module.HEAPU8.set(bytes, text);
    Module.HEAPU8[text + bytes.length] = 0;
    const taken = Module._glacius_overlay_key(text) !== 0;
    Module._free(text);
    return taken;
  }

  function setVolume(value, mute) {
    volume = value;
    muted = mute;
    applyVolume();
    try {
      window.localStorage.setItem("glacius-volume", String(volume));
      window.localStorage.setItem("glacius-muted", muted ? "1" : "0");
    } catch (e) { /* not kept */ }
  }

  // --- The player's options (the options overlay's), stored in the page's
  // storage as one JSON text: {"look": "crt", "screenshot": "raw", "keys":
  // {"space": "ControlLeft", ...}}, the keys by KeyboardEvent.code ("Alt+"
  // before it with Alt; a role not named has its default key). The volume
  // and the mute come in the same text and are the toolbar's own (above),
  // kept where they always were.
  const keyRoles = ["space", "enter", "esc", "up", "down", "left", "right", "f10", "screenshot", "fullscreen",
    "help", "options"];
  const defaultKeys = { space: "Space", enter: "Enter", esc: "Escape", up: "ArrowUp", down: "ArrowDown",
    left: "ArrowLeft", right: "ArrowRight", f10: "F10", screenshot: "F12", fullscreen: "Alt+Enter", help: "F1",
    options: "F2" };
  let storedOptions = {};
  try {
    const kept = JSON.parse(window.localStorage.getItem("glacius-options") || "{}");
    if (kept && typeof kept === "object") storedOptions = kept;
  } catch (e) { /* nothing kept, or not readable: the defaults */ }
  function givenKeys() {
    const keys = storedOptions.keys;
    if (!keys || typeof keys !== "object") return {};
    const given = {};
    for (const role of keyRoles) if (typeof keys[role] === "string" && keys[role] !== "") given[role] = keys[role];
    return given;
  }
  // The program's bindings, from the stored keys.
  function applyKeys() {
    if (!Module._glacius_set_key) return;
    const keys = givenKeys();
    for (const role of keyRoles) withCStrings([role, keys[role] || ""], (r, k) => Module._glacius_set_key(r, k));
  }
  // The options changed (the options overlay): stored, and applied at once.
  function optionsChanged(json) {
    const options = typeof json === "string" ? JSON.parse(json) : json;
    if (!options || typeof options !== "object") return;
    if ("volume" in options || "mute" in options) {
      const value = Number(options.volume);
      setVolume(Number.isFinite(value) && value >= 0 && value <= 100 ? value : volume,
        "mute" in options ? !!options.mute : muted);
    }
    const rest = Object.assign({}, options);
    delete rest.volume;
    delete rest.mute;
    storedOptions = Object.assign({}, storedOptions, rest);
    try {
      window.localStorage.setItem("glacius-options", JSON.stringify(storedOptions));
    } catch (e) { /* not kept */ }
    page.playerOptions = options;
    if (typeof options.look === "string" && page.setLook) page.setLook(options.look);
    if (typeof options.screenshot === "string" && page.setScreenshotSize) page.setScreenshotSize(options.screenshot);
    if ("fullscreen" in options && !!options.fullscreen !== !!document.fullscreenElement) toggleFullscreen();
    if ("keys" in options) applyKeys();
    window.dispatchEvent(new CustomEvent("glacius-options", { detail: options }));
  }

  // --- The start gesture.
  function start() {
    if (page.started) return;
    page.started = true;
    startOverlay.classList.add("hidden");
    startAudio();
    canvas.focus();
  }

  function say(text) {
    message.textContent += (message.textContent ? "\n" : "") + text;
    message.classList.remove("hidden");
  }

  // A line of the program's in the page's terms: the address's options for
  // the command line's, the player's names for the page's files.
  function inPageWords(line) {
    let text = line.replace(/^glacius: /, "").replace(/^[a-z]/, (first) => first.toUpperCase())
      .replace(/--(clock|until|keys|replay)\b/g, "?$1");
    for (const [path, name] of fileNames) {
      const escaped = path.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
      text = text.replace(new RegExp(`(^|\\s)${escaped}(?::(\\d+))?(?=:|\\s|$)`, "g"),
        (all, before, number) => `${before}${name}${number ? `, line ${number}` : ""}`);
    }
    return text;
  }

  // Text into `element`, an option's name (?until) never broken after its "?".
  function showText(element, text) {
    element.textContent = "";
    for (const part of text.split(/(\?[a-z-]+)/)) {
      if (!/^\?[a-z-]+$/.test(part)) {
        element.append(part);
        continue;
      }
      const name = document.createElement("span");
      name.className = "option";
      name.textContent = part;
      element.append(name);
    }
  }

  // A run that could not begin (a bad option, a file that is no recording):
  // what was wrong, taken from the message box, and the way to a normal game.
  // Of the lines about one thing ("Cannot read the recording x.rec: ..."),
  // the first says why: the page's, before the program's that follows it.
  function showFailed() {
    const lines = [];
    const about = new Set();
    for (const line of message.textContent.split("\n").filter((text) => text !== "").map(inPageWords)) {
      const subject = line.includes(": ") ? line.slice(0, line.lastIndexOf(": ")) : line;
      if (about.has(subject)) continue;
      about.add(subject);
      lines.push(line);
    }
    message.textContent = "";
    message.classList.add("hidden");
    showText(document.getElementById("failed-why"),
      lines.length ? lines.join("\n") : `The program ended with status ${page.exitStatus}.`);
    const given = runOptionsGiven().map((name) => (name === "replay-file" ? "the opened recording" : `?${name}`));
    showText(document.getElementById("failed-without"), given.length ?
      `It opens this page without ${given.join(", ").replace(/, ([^,]*)$/, " and $1")}.` : "");
    failedOverlay.classList.remove("hidden");
    failedOverlay.querySelector("button").focus();
  }

  // Calls `call` with `texts` as C strings in the program's memory. (The
  // program may be asleep in a wait, so it is called directly, not through
  // ccall.)
  function withCStrings(texts, call) {
    const pointers = texts.map((text) => {
      const bytes = new TextEncoder().encode(text);
      const pointer = Module._malloc(bytes.length + 1);
      Module.HEAPU8.set(bytes, pointer);
      Module.HEAPU8[pointer + bytes.length] = 0;
      return pointer;
    });
    try {
      return call(...pointers);
    } finally {
      for (const pointer of pointers) Module._free(pointer);
    }
  }

  // A key from the keyboard, by its place and its name: 0 when the browser
  // may have it, 1 when the game or the host took it, 2 and 3 for the
  // page's screenshot and fullscreen (the keys' roles).
  function pressKeyEvent(event) {
    return withCStrings([event.code || "", event.key || ""],
      (code, key) => Module._glacius_key_event(code, key, event.altKey ? 1 : 0));
  }

  function press(character, scanCode) {
    if (Module._glacius_press) Module._glacius_press(character, scanCode);
  }

  // --- Keys: the page takes only the keys that the game uses and those that
  // give a role (by default F12 the screenshot, Alt+Enter fullscreen, F1
  // help and F2 options); every other key, and any other key with Ctrl, Alt
  // or Meta, stays the browser's (Tab to reach the toolbar, F5, F11, Ctrl+L
  // ...), before the start and after it. The game's are letters and digits,
  // the six signs that the name entry takes beside the letters
  // ([ \ ] ^ _ `), Enter, Esc, Space, Backspace, the cursor keys and F10.
  const gameKeyNames = new Set(["Enter", "Escape", "Esc", " ", "Spacebar", "Backspace", "ArrowUp", "ArrowDown",
    "ArrowLeft", "ArrowRight", "F10"]);
  function isGameKey(event) {
    if (event.ctrlKey || event.altKey || event.metaKey) return false;
    return gameKeyNames.has(event.key) || /^[0-9A-Za-z[\\\]^_`]$/.test(event.key);
  }
  // A key that gives a role (the keys' roles, by KeyboardEvent.code, "Alt+"
  // before it with Alt) is the page's too, with Alt or without.
  function isRoleKey(event) {
    // (Ctrl's own key goes down with ctrlKey set.)
    if ((event.ctrlKey && !event.code.startsWith("Control")) || event.metaKey) return false;
    const alt = event.altKey ? "Alt+" : "";
    const keys = Object.values(defaultKeys).concat(Object.values(givenKeys()));
    return keys.includes(alt + event.code) || (event.code === "NumpadEnter" && keys.includes(alt + "Enter"));
  }
  // A key on a control of the page (a toolbar button, the volume slider) is
  // that control's.
  function onPageControl(event) {
    const target = event.target;
    return target instanceof Element && target !== typing && target !== startOverlay &&
      target.matches("button, input, select, textarea, a[href]");
  }

  window.addEventListener("keydown", (event) => {
    // The overlay's keys first: the help key and the options key, and every
    // key while it is open (but those with Ctrl or Meta, the browser's).
    if (page.ready && page.started && !page.ended && !headless && !event.ctrlKey && !event.metaKey &&
        !onPageControl(event) && Module._glacius_overlay_key && overlayKey((event.altKey ? "Alt+" : "") + event.code)) {
      event.preventDefault();
      event.stopPropagation();
      return;
    }
    if ((!isGameKey(event) && !isRoleKey(event)) || onPageControl(event)) return;
    if (page.ended && !headless) {
      // Only the plain ending starts again: a run that ended on a damaged
      // record, that could not begin or that was a replay waits for its own
      // buttons.
      if (!endedOverlay.classList.contains("hidden") && !endedOverlay.classList.contains("choices")) {
        event.preventDefault();
        window.location.reload();
      }
      return;
    }
    if (!page.started) {
      event.preventDefault();
      event.stopPropagation();
      start();
      return;
    }
    if (!page.ready) return;
    const taken = pressKeyEvent(event);
    if (taken !== 0) event.preventDefault();
    // The page's own roles act once for a key held down.
    if (event.repeat) return;
    if (taken === 2) saveScreenshot();
    else if (taken === 3) toggleFullscreen();
  }, true);

  // The device's keyboard on a phone: what it types arrives as input.
  typing.value = "";
  typing.addEventListener("input", (event) => {
    if (event.inputType === "deleteContentBackward") press(8, 14);
    else if (event.data) for (const c of event.data) if (c.charCodeAt(0) > 31 && c.charCodeAt(0) < 127) press(c.charCodeAt(0), 0);
    typing.value = "";
  });

  startOverlay.addEventListener("pointerdown", (event) => { event.preventDefault(); start(); });
  startOverlay.addEventListener("click", () => start());
  endedOverlay.addEventListener("pointerdown", (event) => {
    if (endedOverlay.classList.contains("choices")) return;
    event.preventDefault();
    window.location.reload();
  });
  document.getElementById("replay-again").addEventListener("click", () => window.location.reload());
  endedOverlay.querySelector(".new-game").addEventListener("click", () => newGame(false));
  failedOverlay.querySelector(".new-game").addEventListener("click", () => newGame(true));
  canvas.addEventListener("pointerdown", () => start());

  for (const button of document.querySelectorAll(".key[data-scan]")) {
    button.addEventListener("pointerdown", (event) => {
      event.preventDefault();
      if (!page.started) { start(); return; }
      button.classList.add("pressed");
      press(Number(button.dataset.char), Number(button.dataset.scan));
    });
    for (const up of ["pointerup", "pointercancel", "pointerleave"])
      button.addEventListener(up, () => button.classList.remove("pressed"));
  }
  document.getElementById("type").addEventListener("pointerdown", (event) => {
    event.preventDefault();
    start();
    typing.focus();
  });

  // --- The toolbar.
  muteButton.addEventListener("click", () => setVolume(volume, !muted));
  volumeSlider.addEventListener("input", () => setVolume(Number(volumeSlider.value), false));
  document.getElementById("shot").addEventListener("click", () => { start(); saveScreenshot(); });
  const fullButton = document.getElementById("full");
  if (!document.fullscreenEnabled) fullButton.classList.add("hidden");
  fullButton.addEventListener("click", () => { start(); toggleFullscreen(); });

  // The Help and Options buttons open the overlay, and close it again.
  for (const [id, view] of [["help", 1], ["options", 2]]) {
    const button = document.getElementById(id);
    if (!button) continue;
    button.addEventListener("click", () => {
      start();
      if (page.ready && Module._glacius_overlay_toggle) Module._glacius_overlay_toggle(view);
      canvas.focus();
    });
  }

  function toggleFullscreen() {
    if (!document.fullscreenEnabled) return;
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById("app").requestFullscreen().catch(() => {});
  }

  // The display's picture one pixel a pixel, or (asSeen) as the player sees
  // it in the page's look, 1600x1200.
  function screenshot(asSeen = false) {
    if (!page.ready) return null;
    const size = Module._malloc(8);
    const rgba = asSeen ? Module._glacius_screenshot_as_seen(size) : Module._glacius_screenshot(size);
    const width = Module.HEAP32[size >> 2];
    const height = Module.HEAP32[(size >> 2) + 1];
    Module._free(size);
    if (!rgba || !width) return null;
    const data = new Uint8ClampedArray(Module.HEAPU8.buffer, rgba, width * height * 4).slice();
    return { width, height, data };
  }

  function saveScreenshot() {
    const raw = shotSize === "raw";
    const shot = screenshot(!raw);
    if (!shot) return;
    const out = document.createElement("canvas");
    out.width = shot.width;
    out.height = shot.height;
    out.getContext("2d").putImageData(new ImageData(shot.data, shot.width, shot.height), 0, 0);
    out.toBlob((blob) => {
      if (!raw) saveFile(blob, "png");
      else blob.arrayBuffer().then((bytes) => saveFile(withPixelShape(bytes, shot.width, shot.height), "png"));
    }, "image/png");
  }

  // A PNG file of a raw picture with its pixels' shape on the 4:3 monitor
  // (320x200: 5 wide to 6 tall) in a pHYs chunk after the header, so that a
  // viewer that reads it shows the pixels as tall as they were: pixels per
  // unit (unknown), as many across as a pixel is tall, down as it is wide.
  function withPixelShape(png, width, height) {
    const gcd = (a, b) => (b ? gcd(b, a % b) : a);
    const common = gcd(4 * height, 3 * width);
    const chunk = new Uint8Array(21);
    const view = new DataView(chunk.buffer);
    view.setUint32(0, 9);
    chunk.set([0x70, 0x48, 0x59, 0x73], 4);  // "pHYs"
    view.setUint32(8, (3 * width) / common);
    view.setUint32(12, (4 * height) / common);
    chunk[16] = 0;
    view.setUint32(17, crc32(chunk.subarray(4, 17)));
    const bytes = new Uint8Array(png);
    const headerEnd = 8 + 25;  // the signature and the IHDR chunk
    return new Blob([bytes.subarray(0, headerEnd), chunk, bytes.subarray(headerEnd)], { type: "image/png" });
  }

  let crcTable = null;
  function crc32(bytes) {
    if (!crcTable) {
      crcTable = new Uint32Array(256);
      for (let n = 0; n < 256; ++n) {
        let c = n;
        for (let k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320 ^ (c >>> 1) : c >>> 1;
        crcTable[n] = c >>> 0;
      }
    }
    let c = 0xFFFFFFFF;
    for (const b of bytes) c = crcTable[(c ^ b) & 0xFF] ^ (c >>> 8);
    return (c ^ 0xFFFFFFFF) >>> 0;
  }

  // Downloads `blob` as glacius-YYYYMMDD-HHMMSS.EXTENSION, by the local time.
  function saveFile(blob, extension) {
    const pad = (n) => String(n).padStart(2, "0");
    const d = new Date();
    const link = document.createElement("a");
    link.href = URL.createObjectURL(blob);
    link.download = `glacius-${d.getFullYear()}${pad(d.getMonth() + 1)}${pad(d.getDate())}-` +
      `${pad(d.getHours())}${pad(d.getMinutes())}${pad(d.getSeconds())}.${extension}`;
    link.click();
    setTimeout(() => URL.revokeObjectURL(link.href), 1000);
  }

  // --- What the program calls.
  const page = {
    headless,
    ready: false,
    started: headless,
    ended: false,
    exitStatus: null,
    audioNode: null,
    frame: null,
    options: params,
    fileNames,
    say,
    saveFile,
    hidden: () => document.visibilityState === "hidden",
    sleepAbout,
    suspendSound,
    storedOptionLines,
    optionsChanged,
    soundQueued,
    soundSettled,
    canvasWidth: () => canvas.width,
    canvasHeight: () => canvas.height,
    present,
    presentFrame,
    setLook,
    look: () => look,
    setScreenshotSize,
    screenshotSize: () => shotSize,
    // At the end of the run, with the program's exit status.
    finish: (status) => {
      page.ended = true;
      page.exitStatus = status;
      if (!headless) {
        // A run that never began never waited for the start either: its
        // start overlay goes, whether or not the player clicked meanwhile.
        startOverlay.classList.add("hidden");
        if (window.glacius.status().began) endedOverlay.classList.remove("hidden");
        else showFailed();
      }
      window.dispatchEvent(new CustomEvent("glacius-ended", { detail: window.glacius.status() }));
    },
  };

  var Module = window.Module = {
    arguments: args,
    glaciusPage: page,
    preRun: [() => {
      if (keyScript !== null) Module.FS.writeFile("/keys", keyScript);
      // ?bench: the measurements the page's benchmark reads (the note log).
      if (params.has("bench")) Module.ENV.GLACIUS_BENCH_REPORT = "1";
    }],
    print: (text) => console.log(text),
    printErr: (text) => { console.error(text); say(text); },
    onRuntimeInitialized: () => {
      page.ready = true;
      // The program's main() runs right after this and makes the session
      // that takes the volume, the keys and the look; they are set once
      // main() first waits.
      setTimeout(() => {
        applyVolume();
        applyKeys();
        applyLook();
      }, 0);
      window.dispatchEvent(new Event("glacius-ready"));
    },
  };

  // The program asks at every step whether the page is hidden: it is told.
  document.addEventListener("visibilitychange", () => {
    if (Module._glacius_set_hidden) Module._glacius_set_hidden(page.hidden() ? 1 : 0);
  });

  if (headless) startOverlay.classList.add("hidden");
  applyVolume();
  new ResizeObserver(fitCanvas).observe(canvas);
  fitCanvas();

  // For tests and the curious: the screen and the state of the run.
  window.glacius = {
    screenshot,
    // The picture as the Screenshot button saves it as seen (1600x1200), and
    // a raw picture's file with its pixels' shape, as bytes.
    screenshotAsSeen: () => screenshot(true),
    pixelShapedPng: (png, width, height) => withPixelShape(png, width, height).arrayBuffer(),
    status: () => {
      const status = page.ready ? JSON.parse(Module.UTF8ToString(Module._glacius_status())) : {};
      status.started = page.started;
      status.audioRunning = !!audio && audio.state === "running";
      status.audioState = audio ? audio.state : "none";
      status.soundRestEndsMs = restEnds.slice();
      return status;
    },
    start,
    // Where the picture is on the page, in CSS pixels.
    pictureRect: () => {
      if (!page.frame) return null;
      const box = canvas.getBoundingClientRect();
      const sx = box.width / canvas.width;
      const sy = box.height / canvas.height;
      return { left: box.left + page.frame.x * sx, top: box.top + page.frame.y * sy,
        width: page.frame.width * sx, height: page.frame.height * sy };
    },
    // Every note laid on the speaker's timeline so far: its start on the
    // timeline and when the page's clock saw it laid, in seconds.
    notes: () => {
      if (!page.ready) return [];
      const count = Module._malloc(4);
      const log = Module._glacius_notes(count) >> 3;
      const n = Module.HEAP32[count >> 2];
      Module._free(count);
      const notes = [];
      for (let i = 0; i < n; ++i) notes.push({ at: Module.HEAPF64[log + 2 * i], seen: Module.HEAPF64[log + 2 * i + 1] / 1000 });
      return notes;
    },
  };
})();
