// SPDX-License-Identifier: MIT
// Makes the program's window once its module and its font are in, and hands the page's events
// to it. Loaded before the module, which takes its settings from `Module`.
"use strict";

const memoDecoder = new TextDecoder();

var Module = {
  // The program's edits of the memo's blocks of lines (see MemoStore::Commit): each replaces
  // `removed` blocks from block `at` on by `added` new ones, whose texts follow one another in
  // `texts` (UTF-8). A memo `remade` loses whatever it held before.
  EditBlocks(memo, remade, edits, texts) {
    let offset = 0;
    for (let i = 0; i < edits.length;) {
      const at = edits[i++];
      const removed = edits[i++];
      const blocks = [];
      for (let added = edits[i++]; added > 0; --added) {
        const block = document.createElement("div");
        block.textContent = memoDecoder.decode(texts.subarray(offset, offset += edits[i++]));
        blocks.push(block);
      }
      if (remade) {
        memo.replaceChildren(...blocks);
        continue;
      }
      for (let n = 0; n < removed; ++n) memo.children[at].remove();
      const next = memo.children[at];
      if (next) {
        next.before(...blocks);
      } else {
        memo.append(...blocks);
      }
    }
  },

  // The memo's text as the page shows it and a copy of the whole text gives it, whatever its
  // edits left in it: a line break between blocks, within a block those of its text and its
  // breaks, of which one at the very end of a block shows no line.
  MemoText(memo) {
    const lines = [];
    let run = null;  // the block's text so far
    const blockEnds = () => {
      if (run !== null) lines.push(run.endsWith("\n") ? run.slice(0, -1) : run);
      run = null;
    };
    const read = (node) => {
      for (let child = node.firstChild; child; child = child.nextSibling) {
        if (child.nodeType === Node.TEXT_NODE) {
          if (child.data) run = (run ?? "") + child.data;
        } else if (child.nodeName === "BR") {
          run = (run ?? "") + "\n";
        } else {
          blockEnds();
          read(child);
          blockEnds();
        }
      }
    };
    read(memo);
    blockEnds();
    return lines.join("\n");
  },
  onRuntimeInitialized() {
    // The layout is fitted to the font's measured height: it must be the shipped font's.
    document.fonts.load('10px "Liberation Sans"').then(() => {
      const form = new Module.TForm1();
      const on = (id, type, handler) => document.getElementById(id).addEventListener(type, handler);
      on("Edit1", "input", () => form.Edit1Input());
      on("Edit1", "focus", () => form.Edit1Focus());
      on("Edit1", "pointerdown", () => form.Edit1PointerDown());
      // Whether the press ends on the box or elsewhere.
      window.addEventListener("pointerup", () => form.Edit1PointerUp(), true);
      on("Button1", "click", () => form.Button1Press());
      on("Button2", "click", () => form.Button2Press());
      on("Memo1", "input", () => form.Memo1Input());
      window.addEventListener("resize", () => form.PageResize());
      form.Show();
    });
  },
};
