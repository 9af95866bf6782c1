// SPDX-License-Identifier: MIT
#include "tests/window/screen_checks.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "emblem/emblem_planes.h"
#include "emblem/paint_emblem.h"
#include "tests/window/program_under_test.h"

namespace window_test {
namespace {

std::string Describe(const QRect& r) {
    return "(" + std::to_string(r.left()) + ", " + std::to_string(r.top()) + ") " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

std::string Describe(QRgb colour) {
    std::array<char, 8> text{};
    std::snprintf(text.data(), text.size(), "#%02x%02x%02x", qRed(colour), qGreen(colour),
                  qBlue(colour));
    return text.data();
}

std::string At(QPoint p) {
    return "(" + std::to_string(p.x()) + ", " + std::to_string(p.y()) + ")";
}

// Pixels that break a rule, counted, with the first one kept for the message.
class Offenders {
  public:
    void Add(QPoint where, const std::string& what) {
        if (count_++ == 0) first_ = At(where) + " " + what;
    }
    [[nodiscard]] bool Any() const { return count_ > 0; }
    [[nodiscard]] std::string Describe(const std::string& rule) const {
        return std::to_string(count_) + " pixel(s) " + rule + ", first at " + first_;
    }

  private:
    int count_ = 0;
    std::string first_;
};

// The pixels one step outside `rect`.
template <typename Visit>
void ForRing(const QRect& rect, Visit visit) {
    const QRect ring = rect.adjusted(-1, -1, 1, 1);
    for (int x = ring.left(); x <= ring.right(); ++x) {
        visit(QPoint(x, ring.top()));
        visit(QPoint(x, ring.bottom()));
    }
    for (int y = ring.top() + 1; y < ring.bottom(); ++y) {
        visit(QPoint(ring.left(), y));
        visit(QPoint(ring.right(), y));
    }
}

// The ring outside `rect` shows only the face colour, as far as it lies in `view`.
Offenders RingOffenders(const QImage& shot, const QRect& rect, QRgb face, const QRect& view) {
    Offenders offenders;
    ForRing(rect, [&](QPoint p) {
        if (!view.contains(p)) return;
        if (!shot.valid(p)) {
            offenders.Add(p, "outside the window");
        } else if (shot.pixel(p) != face) {
            offenders.Add(p, "is " + Describe(shot.pixel(p)));
        }
    });
    return offenders;
}

// What surrounds the middle of `rect` up to the face colour: where the control seems to be.
std::string SeenAround(const QImage& shot, const QRect& rect, QRgb face) {
    const QPoint middle = rect.center();
    if (!shot.valid(middle) || shot.pixel(middle) == face) {
        return "the face colour at its middle " + At(middle);
    }
    const auto reach = [&](QPoint step) {
        QPoint p = middle;
        while (shot.valid(p + step) && shot.pixel(p + step) != face) p += step;
        return p;
    };
    const QRect seen(QPoint(reach({-1, 0}).x(), reach({0, -1}).y()),
                     QPoint(reach({1, 0}).x(), reach({0, 1}).y()));
    return "something spanning " + Describe(seen) + " around its middle";
}

bool Close(QRgb a, QRgb b) {
    constexpr int kShade = 16;
    return std::abs(qRed(a) - qRed(b)) <= kShade && std::abs(qGreen(a) - qGreen(b)) <= kShade &&
           std::abs(qBlue(a) - qBlue(b)) <= kShade;
}

QRgb ToRgb(emblem::Color c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

}  // namespace

QRgb FaceColour(const QImage& shot) { return shot.pixel(2, 2); }

QRect ClearOfScrollBars(const QImage& shot) {
    // Thicker than any scroll bar.
    constexpr int kMargin = 30;
    return shot.rect().adjusted(0, 0, -kMargin, -kMargin);
}

testing::AssertionResult OutlinedControlAt(const QImage& shot, const QRect& rect) {
    const QRgb face = FaceColour(shot);
    const Offenders ring = RingOffenders(shot, rect, face, shot.rect());
    Offenders outline;
    constexpr int kCorner = 3;
    const auto check = [&](QPoint p) {
        if (!shot.valid(p) || shot.pixel(p) == face) outline.Add(p, "is the face colour");
    };
    for (int x = rect.left() + kCorner; x <= rect.right() - kCorner; ++x) {
        check({x, rect.top()});
        check({x, rect.bottom()});
    }
    for (int y = rect.top() + kCorner; y <= rect.bottom() - kCorner; ++y) {
        check({rect.left(), y});
        check({rect.right(), y});
    }
    if (!ring.Any() && !outline.Any()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "expected a control at " << Describe(rect)
                                               << "; saw " << SeenAround(shot, rect, face);
    if (ring.Any()) failure << "; " << ring.Describe("of it outside");
    if (outline.Any()) failure << "; " << outline.Describe("of its edges missing");
    return failure;
}

testing::AssertionResult BandAt(const QImage& shot, const QRect& rect, QRgb colour) {
    QRect seen;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (shot.pixel(x, y) == colour) seen |= QRect(x, y, 1, 1);
        }
    }
    if (seen == rect) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "expected " << Describe(colour) << " to fill " << Describe(rect) << "; it spans "
           << (seen.isNull() ? std::string("nothing") : Describe(seen));
}

testing::AssertionResult CaptionWithin(const QImage& shot, const QRect& rect) {
    const QRgb face = FaceColour(shot);
    const Offenders ring = RingOffenders(shot, rect, face, shot.rect());
    bool ink = false;
    for (int y = rect.top(); y <= rect.bottom() && !ink; ++y) {
        for (int x = rect.left(); x <= rect.right() && !ink; ++x) {
            ink = shot.valid(x, y) && shot.pixel(x, y) != face;
        }
    }
    if (ink && !ring.Any()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "expected a caption within " << Describe(rect);
    if (!ink) failure << "; it shows only the face colour";
    if (ring.Any()) failure << "; " << ring.Describe("of text outside");
    return failure;
}

testing::AssertionResult FaceOnly(const QImage& shot, const QRect& rect) {
    const QRgb face = FaceColour(shot);
    Offenders offenders;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x) {
            if (!shot.valid(x, y)) {
                offenders.Add({x, y}, "outside the window");
            } else if (shot.pixel(x, y) != face) {
                offenders.Add({x, y}, "is " + Describe(shot.pixel(x, y)));
            }
        }
    }
    if (!offenders.Any()) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "expected only the face colour " << Describe(face) << " in " << Describe(rect) << "; "
           << offenders.Describe("differ");
}

testing::AssertionResult EmblemAt(const QImage& shot, const QRect& rect) {
    return EmblemAt(shot, rect, shot.rect());
}

testing::AssertionResult EmblemAt(const QImage& shot, const QRect& rect, const QRect& view) {
    const emblem::Picture& picture = emblem::EmblemPicture();
    Offenders offenders;
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const QPoint p = rect.topLeft() + QPoint(x, y);
            if (!view.contains(p)) continue;
            const bool in_picture = x < emblem::kPictureWidth && y < emblem::kPictureHeight;
            const QRgb expected =
                in_picture ? ToRgb(picture[static_cast<std::size_t>(y * emblem::kPictureWidth + x)])
                           : qRgb(255, 255, 255);
            if (!shot.valid(p)) {
                offenders.Add(p, "outside the window");
            } else if (shot.pixel(p) != expected) {
                offenders.Add(p, "(picture " + At({x, y}) + ") is " + Describe(shot.pixel(p)) +
                                     " instead of " + Describe(expected));
            }
        }
    }
    const Offenders ring = RingOffenders(shot, rect, FaceColour(shot), view);
    if (!offenders.Any() && !ring.Any()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "expected the emblem in " << Describe(rect);
    if (offenders.Any()) failure << "; " << offenders.Describe("differ");
    if (ring.Any()) failure << "; " << ring.Describe("of it show outside");
    return failure;
}

testing::AssertionResult EditShowsNoText(const QImage& shot, const QRect& rect) {
    const QRect inside = rect.adjusted(3, 3, -3, -3);
    const QRgb background = shot.pixel(inside.topLeft());
    int left = inside.right() + 1;
    int right = inside.left() - 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (shot.pixel(x, y) == background) continue;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // A caret is a line one or two pixels wide; any character is wider.
    if (right - left + 1 <= 2) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "expected an empty edit box at " << Describe(rect)
           << "; something is drawn from x = " << left << " to " << right;
}

testing::AssertionResult SameWithScrollBars(const QImage& reference, const QImage& shot,
                                            bool right_bar, bool bottom_bar) {
    // A scroll bar is thinner than this, and any control moved would show outside it.
    constexpr int kThickest = 30;
    const int width = shot.width();
    const int height = shot.height();
    const int bars_left = right_bar ? width - kThickest : width;
    const int bars_top = bottom_bar ? height - kThickest : height;
    Offenders elsewhere;
    int right_changes = 0;
    int bottom_changes = 0;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const QPoint p(x, y);
            const bool differs = !reference.valid(p) || reference.pixel(p) != shot.pixel(p);
            if (!differs) continue;
            // A control repainted clipped may shade a pixel of its own scroll bar a little
            // differently; a control that moved shows with full contrast.
            if (x < bars_left && y < bars_top && !Close(reference.pixel(p), shot.pixel(p))) {
                elsewhere.Add(p, "is " + Describe(shot.pixel(p)) + " instead of " +
                                     (reference.valid(p) ? Describe(reference.pixel(p))
                                                         : std::string("nothing")));
            }
            // Along a line through the middle of where each bar would be.
            if (x == width - 8 && y < height - kThickest) ++right_changes;
            if (y == height - 8 && x < width - kThickest) ++bottom_changes;
        }
    }
    // Along that line a bar differs from what the window shows behind it nearly everywhere. Wine
    // paints a bar's track in the face colour, so there only its arrows and thumb stand out; a
    // tenth of the line is more than the window's own content ever changes there.
    const int tenths = UnderWine() ? 1 : 9;
    const bool right_shown = right_changes * 10 >= (height - kThickest) * tenths;
    const bool bottom_shown = bottom_changes * 10 >= (width - kThickest) * tenths;
    if (!elsewhere.Any() && right_shown == right_bar && bottom_shown == bottom_bar) {
        return testing::AssertionSuccess();
    }
    const auto bar = [](bool shown) { return shown ? "a scroll bar" : "none"; };
    auto failure = testing::AssertionFailure() << "at " << width << "x" << height;
    if (elsewhere.Any()) failure << "; " << elsewhere.Describe("changed away from the bars");
    if (right_shown != right_bar) {
        failure << "; along the right edge expected " << bar(right_bar) << ", saw "
                << bar(right_shown);
    }
    if (bottom_shown != bottom_bar) {
        failure << "; along the bottom edge expected " << bar(bottom_bar) << ", saw "
                << bar(bottom_shown);
    }
    return failure;
}

}  // namespace window_test
