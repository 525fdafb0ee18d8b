// The page as an app: the toolbar's "More" menu, the settings panel, the way
// back from a damaged best score, and the service worker that keeps the page
// for offline play.
"use strict";

(function () {
  const settings = document.getElementById("settings");
  const settingsButton = document.getElementById("settings-button");
  const damaged = document.getElementById("damaged");
  const ended = document.getElementById("ended");
  const confirm = document.getElementById("confirm");
  const message = document.getElementById("message");
  let returnFocus = null;

  // --- On a narrow page the toolbar keeps one row: what does not fit waits
  // behind "More" (page.css), a menu that any choice, a tap elsewhere or Esc
  // closes.
  const more = document.getElementById("more");
  const moreItems = document.getElementById("more-items");
  function showMore(open) {
    moreItems.classList.toggle("open", open);
    more.setAttribute("aria-expanded", open ? "true" : "false");
    if (open) moreItems.querySelector("button:not(.hidden)").focus();
  }
  more.addEventListener("click", () => showMore(!moreItems.classList.contains("open")));
  moreItems.addEventListener("click", (event) => { if (event.target.closest("button")) showMore(false); });
  document.addEventListener("pointerdown", (event) => {
    if (moreItems.classList.contains("open") && !moreItems.contains(event.target) && !more.contains(event.target))
      showMore(false);
  });
  // The toolbar's own button, or "More" when the button waits behind it.
  const inToolbar = (button) => (button.getClientRects().length > 0 ? button : more);

  function showSettings(open) {
    settings.classList.toggle("hidden", !open);
    settingsButton.setAttribute("aria-expanded", open ? "true" : "false");
    if (open) settings.querySelector("button").focus();
  }
  settingsButton.addEventListener("click", () => showSettings(settings.classList.contains("hidden")));
  document.getElementById("settings-close").addEventListener("click", () => {
    showSettings(false);
    inToolbar(settingsButton).focus();
  });

  // --- Resetting the best score: asked once more, then the record of a
  // first run is stored and the game starts again.
  function askReset(from) {
    returnFocus = from;
    confirm.classList.remove("hidden");
    document.getElementById("confirm-no").focus();
  }
  for (const button of document.querySelectorAll(".reset-best"))
    button.addEventListener("click", () => askReset(button));
  document.getElementById("confirm-no").addEventListener("click", () => {
    confirm.classList.add("hidden");
    if (returnFocus) returnFocus.focus();
  });
  document.getElementById("confirm-yes").addEventListener("click", () => {
    confirm.classList.add("hidden");
    const reset = window.Module && window.Module._glacius_reset_best_score;
    if (reset && reset() === 1) {
      window.location.reload();
      return;
    }
    message.textContent += (message.textContent ? "\n" : "") +
      "The best score could not be reset: the browser's storage refused it.";
    message.classList.remove("hidden");
  });
  // Esc closes the question and the panel, before the game sees it.
  window.addEventListener("keydown", (event) => {
    if (event.key !== "Escape") return;
    if (!confirm.classList.contains("hidden")) document.getElementById("confirm-no").click();
    else if (!settings.classList.contains("hidden") && settings.contains(document.activeElement)) showSettings(false);
    else if (moreItems.classList.contains("open")) {
      showMore(false);
      more.focus();
    } else return;
    event.preventDefault();
    event.stopImmediatePropagation();
  }, true);

  // A run that ended because the stored record cannot be read offers the
  // reset instead of a new start, which would only end the same way.
  window.addEventListener("glacius-ended", (event) => {
    // (A run that never began says what stopped it instead.)
    if (!event.detail || !event.detail.recordUnreadable || !event.detail.began || window.Module.glaciusPage.headless)
      return;
    ended.classList.add("hidden");
    damaged.classList.remove("hidden");
    damaged.querySelector("button").focus();
  });

  // --- Offline: the service worker keeps this build of the page. A newer
  // build that it finds installs meanwhile and takes over only once this
  // page's program is loaded, so that it never serves this page another
  // build's files; the next load is the newer build.
  function takeOver(worker) {
    if (worker) worker.postMessage("take-over");
  }
  window.addEventListener("glacius-ready", () => {
    if (!("serviceWorker" in navigator) || !window.isSecureContext) return;
    navigator.serviceWorker.register("sw.js").then((registration) => {
      takeOver(registration.waiting);
      registration.addEventListener("updatefound", () => {
        const worker = registration.installing;
        if (!worker) return;
        worker.addEventListener("statechange", () => { if (worker.state === "installed") takeOver(worker); });
      });
    }).catch((error) => console.warn(`glacius: the page cannot be kept for offline play: ${error.message}`));
  });
})();
