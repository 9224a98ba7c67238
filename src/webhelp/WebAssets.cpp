// The style sheet and the script that every page of web help shares.
#include "webhelp/HtmlPages.h"

namespace lfb::webhelp {

// The view points at a string literal, so it stays valid for the whole run and the caller frees
// nothing. The selectors must match the class names HtmlPages writes and those the script sets,
// popup and chosen; a name changed on one side only loses its styling without any error.
std::string_view HtmlPages::styleSheet() {
    // In .text, pre-wrap keeps the notebook's line ends and spaces but still wraps long lines.
    // .popup is placed against the document, which is why the script adds the scroll offsets, and
    // its 16px allowance is the 8px margin the script keeps on each side. .filter and .keywords li
    // set no display outside print: such a rule would override the hidden attribute that the
    // script switches.
    return R"css(/* Web help made by LeafBooks. */
:root {
  color-scheme: light;
  --jump: #007a00;
  --heading: #0000ff;
}
body {
  margin: 0;
  background: #fff;
  color: #000;
  font: 15px/1.4 "MS Sans Serif", Arial, "Liberation Sans", sans-serif;
}
body.fixed .text {
  font-family: "Courier New", "Liberation Mono", monospace;
}
.title-region {
  position: sticky;
  top: 0;
  z-index: 1;
  background: #fff;
  border-bottom: 1px solid #000;
  padding: 6px 12px 4px;
}
.buttons {
  display: flex;
  flex-wrap: wrap;
  gap: 4px;
}
.button {
  min-width: 4.5em;
  padding: 2px 8px;
  border: 1px solid #808080;
  border-radius: 2px;
  background: #e8e8e8;
  color: #000;
  text-align: center;
  text-decoration: none;
}
a.button:hover, a.button:focus {
  background: #d4d4d4;
}
.button[aria-disabled] {
  color: #a0a0a0;
}
h1 {
  margin: 8px 0 2px;
  color: var(--heading);
  font-size: 20px;
}
main {
  display: block;
  padding: 10px 12px 24px;
}
.text {
  white-space: pre-wrap;
  overflow-wrap: anywhere;
  tab-size: 4;
  unicode-bidi: plaintext;
}
a.jump, a.ref, .keywords a {
  color: var(--jump);
}
a.ref {
  text-decoration-style: dotted;
}
.popup {
  position: absolute;
  z-index: 2;
  box-sizing: border-box;
  max-width: min(36em, calc(100vw - 16px));
  max-height: 60vh;
  overflow: auto;
  padding: 6px 10px;
  border: 1px solid #000;
  background: #ffffe8;
  box-shadow: 3px 3px 0 rgba(0, 0, 0, 0.35);
}
.popup:focus {
  outline: none;
}
.popup-title {
  margin: 0 0 4px;
  font-weight: bold;
}
.filter {
  margin: 6px 0 2px;
}
.keywords {
  margin: 0;
  padding: 0;
  list-style: none;
}
.keywords li {
  padding: 1px 4px;
}
.keywords li.chosen {
  background: #000080;
}
.keywords li.chosen a {
  color: #fff;
}
.about-title {
  font-weight: bold;
}
@media print {
  .buttons, .filter, .popup, template {
    display: none;
  }
  .title-region {
    position: static;
    border: 0;
    padding: 0;
  }
  h1 {
    color: #000;
  }
  main {
    padding: 8px 0 0;
  }
  a.jump, a.ref {
    color: inherit;
    text-decoration: none;
  }
}
)css";
}

// popup and opener hold the one open popup and the link that gets the focus back. showPopup
// returns false without a template, and the click then follows the href. The box is added to the
// page before its width is read, as it has none until then. In an 800px window a 300px box for a
// link at 600 goes to min(600, 492) = 492; a box too wide for that starts at 8.
std::string_view HtmlPages::script() {
    // Pages without the filter field stop at the early return, after the popup handlers are set.
    // words runs parallel to items, so the items must keep their order. Typing chooses the first
    // match, and an empty field chooses none. With none chosen, indexOf gives -1, so ArrowDown
    // reaches 0 and ArrowUp's -2 is clamped to 0; Enter then takes the first item shown, or does
    // nothing if none matches.
    return R"js(// Web help made by LeafBooks: references shown in place, and the keyword index filtered as
// the user types. Without it every link still leads to its topic.
"use strict";
(function () {
  let popup = null;
  let opener = null;

  function closePopup() {
    if (!popup)
      return;
    popup.remove();
    popup = null;
    if (opener)
      opener.focus();
    opener = null;
  }

  function showPopup(link) {
    const source = document.getElementById(link.dataset.popup);
    if (!source || !source.content)
      return false;
    closePopup();
    const box = document.createElement("div");
    box.className = "popup";
    box.setAttribute("role", "dialog");
    box.tabIndex = -1;
    box.appendChild(source.content.cloneNode(true));
    document.body.appendChild(box);
    const place = link.getBoundingClientRect();
    const width = document.documentElement.clientWidth;
    const left = Math.max(8, Math.min(place.left, width - box.offsetWidth - 8));
    box.style.left = (left + window.scrollX) + "px";
    box.style.top = (place.bottom + window.scrollY + 4) + "px";
    popup = box;
    opener = link;
    box.focus();
    return true;
  }

  document.addEventListener("click", function (event) {
    const link = event.target.closest("a.ref[data-popup]");
    if (link && showPopup(link)) {
      event.preventDefault();
      return;
    }
    if (popup && !popup.contains(event.target))
      closePopup();
  });
  document.addEventListener("keydown", function (event) {
    if (event.key === "Escape" && popup) {
      event.preventDefault();
      closePopup();
    }
  });

  const filter = document.getElementById("filter");
  const list = document.getElementById("keywords");
  if (!filter || !list)
    return;
  const items = Array.from(list.children);
  const words = items.map(function (item) { return item.textContent.toLocaleLowerCase(); });
  let chosen = null;

  function choose(item) {
    if (chosen)
      chosen.classList.remove("chosen");
    chosen = item;
    if (chosen) {
      chosen.classList.add("chosen");
      chosen.scrollIntoView({ block: "nearest" });
    }
  }
  function shown() {
    return items.filter(function (item) { return !item.hidden; });
  }
  function apply() {
    const typed = filter.value.trim().toLocaleLowerCase();
    let first = null;
    items.forEach(function (item, i) {
      const match = typed === "" || words[i].includes(typed);
      item.hidden = !match;
      if (match && !first)
        first = item;
    });
    choose(typed === "" ? null : first);
  }

  filter.addEventListener("input", apply);
  filter.addEventListener("keydown", function (event) {
    if (event.key === "Enter") {
      const item = chosen || shown()[0];
      if (item) {
        event.preventDefault();
        window.location.href = item.querySelector("a").href;
      }
    } else if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      const visible = shown();
      if (visible.length === 0)
        return;
      event.preventDefault();
      const at = visible.indexOf(chosen);
      const step = event.key === "ArrowDown" ? 1 : -1;
      choose(visible[Math.max(0, Math.min(visible.length - 1, at + step))]);
    }
  });
  document.getElementById("filter-row").hidden = false;
  filter.focus();
})();
)js";
}

} // namespace lfb::webhelp
