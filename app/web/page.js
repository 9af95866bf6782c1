// SPDX-License-Identifier: MIT
// Makes the program's window once its module and its font are in, and hands the page's events
// to it. Loaded before the module, which takes its settings from `Module`.
"use strict";

// Text between the page and the program is WTF-8: UTF-8 that writes a lone surrogate as UTF-8
// writes any other unit of its range, so that every UTF-16 unit a user puts in comes back as it
// was. The browser's own UTF-8 takes well-formed text; a lone surrogate, which it would replace,
// is written here.
const utf8Encoder = new TextEncoder();
const utf8Decoder = new TextDecoder();
const wellFormedDecoder = new TextDecoder("utf-8", {fatal: true});
const loneSurrogate = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

function wtf8Bytes(text) {
  if (text.isWellFormed()) return utf8Encoder.encode(text);
  const pieces = [];
  let from = 0;
  for (const lone of text.matchAll(loneSurrogate)) {
    const unit = text.charCodeAt(lone.index);
    pieces.push(utf8Encoder.encode(text.slice(from, lone.index)),
                Uint8Array.of(0xE0 | unit >> 12, 0x80 | unit >> 6 & 0x3F, 0x80 | unit & 0x3F));
    from = lone.index + 1;
  }
  pieces.push(utf8Encoder.encode(text.slice(from)));
  const bytes = new Uint8Array(pieces.reduce((size, piece) => size + piece.length, 0));
  let at = 0;
  for (const piece of pieces) {
    bytes.set(piece, at);
    at += piece.length;
  }
  return bytes;
}

function wtf8Text(bytes) {
  try {
    return wellFormedDecoder.decode(bytes);
  } catch {
    // A surrogate is ED A0..BF and one more byte; ED before 80..9F begins U+D000..U+D7FF.
    let text = "";
    let from = 0;
    for (let at = bytes.indexOf(0xED); at >= 0; at = bytes.indexOf(0xED, at + 1)) {
      if (!(bytes[at + 1] >= 0xA0)) continue;
      text += utf8Decoder.decode(bytes.subarray(from, at)) +
              String.fromCharCode(0xD000 | (bytes[at + 1] & 0x3F) << 6 | bytes[at + 2] & 0x3F);
      from = at + 3;
    }
    return text + utf8Decoder.decode(bytes.subarray(from));
  }
}

var Module = {
  // The program reads the page's text, and writes its own, through these (see page_text.h).
  TextBytes: wtf8Bytes,
  BytesText: wtf8Text,

  // The program's edits of the memo's blocks of lines (see MemoStore::Commit): each replaces
  // `removed` blocks from block `at` on by `added` new ones, whose texts follow one another in
  // `texts` (WTF-8). A memo `remade` loses whatever it held before.
  EditBlocks(memo, remade, edits, texts) {
    let offset = 0;
    for (let i = 0; i < edits.length;) {
      const at = edits[i++];
      const removed = edits[i++];
      const blocks = [];
      for (let added = edits[i++]; added > 0; --added) {
        const block = document.createElement("div");
        block.textContent = wtf8Text(texts.subarray(offset, offset += edits[i++]));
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
