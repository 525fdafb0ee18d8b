// Recordings in the page. "Save recording" downloads the session so far in
// the format of --record; "Open recording", a file dropped on the page and
// ?replay=ADDRESS (on this site, also in the fragment) play one, in real time, on a copy of its
// starting high-score file, and end with the line that --replay prints (and,
// when the replay went another way than its recording, how).
//
// An opened file is kept in the tab's session storage and the page loads
// again with ?replay-file=NAME: the program starts once per load, and a
// reload plays the same recording again.
"use strict";

(function () {
  const page = Module.glaciusPage;
  const params = page.options;
  const kOpenedKey = "glacius/opened-recording";  // sessionStorage: { name, text }

  // The recording's name in the program's file system and its messages.
  function pathFor(name) {
    const base = String(name).split(/[\\/]/).pop().replace(/[^A-Za-z0-9._-]/g, "_");
    return "/" + (base || "recording.rec");
  }

  // Replays the recording that `load` gives (a promise of its text, or of
  // null after saying why); without one the program says it cannot read it
  // and ends with status 2, as the command line would.
  function replay(name, load) {
    const path = pathFor(name);
    Module.arguments.push("--replay", path);
    page.fileNames.set(path, name);
    // Said at once when it fails, which may be before the program runs.
    const text = load.catch((error) => {
      page.say(`glacius: cannot read the recording ${name}: ${error.message}`);
      return null;
    });
    Module.preRun.push(() => {
      Module.addRunDependency("recording");
      text.then((loaded) => { if (loaded !== null) Module.FS.writeFile(path, loaded); })
        .finally(() => Module.removeRunDependency("recording"));
    });
  }

  function fetchSameSite(value) {
    const address = new URL(value, window.location.href);
    if (address.origin !== window.location.origin) {
      page.say(`glacius: ?replay takes an address on this site, not ${address.origin}: ` +
        "download the recording and open it with \"Open recording\"");
      return Promise.resolve(null);
    }
    return fetch(address).then((response) => {
      if (!response.ok) throw new Error(`the site answers HTTP ${response.status} ${response.statusText}`.trim());
      return response.text();
    });
  }

  function storedRecording(name) {
    let stored = null;
    try { stored = JSON.parse(window.sessionStorage.getItem(kOpenedKey)); } catch (e) { stored = null; }
    if (stored && stored.name === name) return Promise.resolve(stored.text);
    page.say(`glacius: the recording ${name} was opened in another tab or an earlier session: open it again`);
    return Promise.resolve(null);
  }

  if (params.has("replay")) replay(params.get("replay").split("/").pop() || "replay.rec", fetchSameSite(params.get("replay")));
  else if (params.has("replay-file")) replay(params.get("replay-file"), storedRecording(params.get("replay-file")));

  // Plays an opened file: the page loads again to replay it.
  function open(file) {
    file.text().then((text) => {
      try {
        window.sessionStorage.setItem(kOpenedKey, JSON.stringify({ name: file.name, text }));
      } catch (e) {
        page.say(`glacius: cannot keep ${file.name} for the replay: ${e.message}`);
        return;
      }
      const query = new URLSearchParams({ "replay-file": file.name });
      window.location.assign(`${window.location.pathname}?${query}`);
    }, (error) => page.say(`glacius: cannot read ${file.name}: ${error.message}`));
  }

  function recording() {
    if (!page.ready) return null;
    return Module.UTF8ToString(Module._glacius_recording());
  }

  document.getElementById("save-recording").addEventListener("click", () => {
    const text = recording();
    if (text) page.saveFile(new Blob([text], { type: "text/plain" }), "rec");
  });
  const picker = document.getElementById("recording-file");
  document.getElementById("open-recording").addEventListener("click", () => picker.click());
  picker.addEventListener("change", () => { if (picker.files.length) open(picker.files[0]); });

  const carriesFiles = (event) => event.dataTransfer && [...event.dataTransfer.types].includes("Files");
  window.addEventListener("dragover", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    event.dataTransfer.dropEffect = "copy";
  });
  window.addEventListener("drop", (event) => {
    if (!carriesFiles(event)) return;
    event.preventDefault();
    if (event.dataTransfer.files.length) open(event.dataTransfer.files[0]);
  });

  // At the end of a replay, its last line on the end screen, and the choice
  // between the same replay again and a game of the player's own.
  const finish = page.finish;
  page.finish = (status) => {
    finish(status);
    const state = window.glacius.status();
    if (!state.replaying || page.headless) return;
    const ended = document.getElementById("ended");
    // A replay that went another way than its recording says how, recorded
    // against replayed, under its last line.
    document.getElementById("ended-title").textContent =
      state.departure ? "The replay went another way." : "The replay has ended.";
    const line = ended.querySelector(".summary");
    line.textContent = state.summary + (state.departure ? "\n" + state.departure.split("\n").slice(1)
      .map((difference) => difference.trim()).join("\n") : "");
    line.style.whiteSpace = "pre-line";
    line.classList.toggle("hidden", !state.summary);
    document.getElementById("again-hint").classList.add("hidden");
    document.getElementById("replay-choices").classList.remove("hidden");
    ended.classList.add("choices");
    if (!ended.classList.contains("hidden")) document.getElementById("replay-again").focus();
  };

  window.glacius.recording = recording;
})();
