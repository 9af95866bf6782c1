// SPDX-License-Identifier: MIT
#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <QRect>
#include <QRgb>

namespace window_test {

// The window's face colour, read where no control ever lies.
[[nodiscard]] QRgb FaceColour(const QImage& shot);

// A control with a drawn outline lies exactly on `rect`: nothing of it shows in the ring just
// outside, and its outline runs along the edges (the rounded corners aside).
[[nodiscard]] testing::AssertionResult OutlinedControlAt(const QImage& shot, const QRect& rect);

// The pixels of `colour` fill exactly `rect`.
[[nodiscard]] testing::AssertionResult BandAt(const QImage& shot, const QRect& rect, QRgb colour);

// A label in the face colour: text inside `rect`, nothing of it in the ring outside.
[[nodiscard]] testing::AssertionResult CaptionWithin(const QImage& shot, const QRect& rect);

// Every pixel of `rect` is the face colour.
[[nodiscard]] testing::AssertionResult FaceOnly(const QImage& shot, const QRect& rect);

// The picture control at `rect` shows the emblem from its top-left corner, cut at the control's
// edges, and white where the control is larger than the picture; only what lies in `view` is
// looked at.
[[nodiscard]] testing::AssertionResult EmblemAt(const QImage& shot, const QRect& rect,
                                                const QRect& view);
[[nodiscard]] testing::AssertionResult EmblemAt(const QImage& shot, const QRect& rect);

// The edit box at `rect` shows no text: its inside is its background, a caret aside.
[[nodiscard]] testing::AssertionResult EditShowsNoText(const QImage& shot, const QRect& rect);

// `shot` is the top-left part of `reference`, except for the scroll bars asked for: one along
// its right edge, one along its bottom edge.
[[nodiscard]] testing::AssertionResult SameWithScrollBars(const QImage& reference,
                                                          const QImage& shot, bool right_bar,
                                                          bool bottom_bar);

// The part of the window's inside that no scroll bar of the window can cover.
[[nodiscard]] QRect ClearOfScrollBars(const QImage& shot);

}  // namespace window_test
