// SPDX-License-Identifier: MIT
#include "app/qt/line_edit_text.h"

#include <QTextBoundaryFinder>
#include <algorithm>
#include <array>
#include <string_view>

namespace line_edit {
namespace {

// The code point at `position`, a pair of surrogates read as one.
char32_t CodePointAt(QStringView text, qsizetype position) {
    const QChar c = text[position];
    if (c.isHighSurrogate() && position + 1 < text.size() && text[position + 1].isLowSurrogate()) {
        return QChar::surrogateToUcs4(c, text[position + 1]);
    }
    return c.unicode();
}

// The code point that ends just before `position`.
char32_t CodePointBefore(QStringView text, qsizetype position) {
    const QChar c = text[position - 1];
    if (c.isLowSurrogate() && position >= 2 && text[position - 2].isHighSurrogate()) {
        return QChar::surrogateToUcs4(text[position - 2], c);
    }
    return c.unicode();
}

char32_t Shown(char32_t c) {
    return c <= 0xFFFF ? Displayed(QChar(static_cast<char16_t>(c))).unicode() : c;
}

bool InRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Characters that join the one before them into its cluster: marks, format characters, emoji
// modifiers, the Thai and Lao AM, the halfwidth sound marks, and the vowel and final jamo.
bool JoinsThePrevious(char32_t c) {
    switch (QChar::category(c)) {
        case QChar::Mark_NonSpacing:
        case QChar::Mark_SpacingCombining:
        case QChar::Mark_Enclosing:
        case QChar::Other_Format:
            return true;
        default:
            break;
    }
    return InRange(c, 0x1F3FB, 0x1F3FF) || c == 0x0E33 || c == 0x0EB3 ||
           InRange(c, 0xFF9E, 0xFF9F) || InRange(c, 0x1160, 0x11FF) || InRange(c, 0xD7B0, 0xD7FF) ||
           InRange(c, 0x1F1E6, 0x1F1FF);  // a flag's second half depends on how many came before
}

// Characters that join the one after them: format characters (the zero-width joiner, the
// prepended number signs), the other prepended letters, and the leading jamo.
bool JoinsTheNext(char32_t c) {
    if (QChar::category(c) == QChar::Other_Format) return true;
    static constexpr char32_t kPrepended[] = {0x0D4E,  0x111C2, 0x111C3, 0x1193F,
                                              0x11941, 0x11A3A, 0x11D46};
    return std::find(std::begin(kPrepended), std::end(kPrepended), c) != std::end(kPrepended) ||
           InRange(c, 0x11A84, 0x11A89) || InRange(c, 0x1100, 0x115F) || InRange(c, 0xA960, 0xA97F);
}

// What words are made of, for each ASCII character as the box draws it: controls show as spaces.
enum class Class : unsigned char { kOther, kSpace, kSeparator };

constexpr std::array<Class, 128> kAsciiClasses = [] {
    std::array<Class, 128> classes{};
    for (char16_t c = 0; c < 0x20; ++c) classes[c] = Class::kSpace;
    classes[u' '] = Class::kSpace;
    for (const char16_t c : std::u16string_view(u".,?!@#$:;-<>[](){}=/+%&^*'\"`~|\\")) {
        classes[c] = Class::kSeparator;
    }
    return classes;
}();

// A word of megabytes is walked over in one key: this is the loop it runs.
Class ClassOf(QChar c) {
    const char16_t u = c.unicode();
    if (u < 128) return kAsciiClasses[u];
    return Displayed(c).isSpace() ? Class::kSpace : Class::kOther;
}

bool IsSpaceShown(QChar c) { return ClassOf(c) == Class::kSpace; }
bool IsSeparatorShown(QChar c) { return ClassOf(c) == Class::kSeparator; }

}  // namespace

QChar Displayed(QChar c) {
    const char16_t u = c.unicode();
    if ((u < 0x20 && u != u'\t') || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
        c == QChar::ObjectReplacementCharacter) {
        return u' ';
    }
    return c;
}

QString Displayed(QStringView text) {
    QString shown = text.toString();
    for (QChar& c : shown) c = Displayed(c);
    return shown;
}

bool IsSafeCut(QStringView text, qsizetype position) {
    if (position <= 0 || position >= text.size()) return true;
    if (text[position].isLowSurrogate()) return false;
    return !JoinsThePrevious(Shown(CodePointAt(text, position))) &&
           !JoinsTheNext(Shown(CodePointBefore(text, position)));
}

qsizetype SafeCutBefore(QStringView text, qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, text.size());
    while (!IsSafeCut(text, position)) --position;
    return position;
}

qsizetype SafeCutAfter(QStringView text, qsizetype position) {
    position = std::clamp<qsizetype>(position, 0, text.size());
    while (!IsSafeCut(text, position)) ++position;
    return position;
}

namespace {

// Between two safe cuts the boundaries are those of the whole text.
qsizetype ClusterBoundary(QStringView text, qsizetype position, bool forward) {
    const qsizetype start = SafeCutBefore(text, forward ? position : position - 1);
    const qsizetype end = SafeCutAfter(text, forward ? position + 1 : position);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme,
                               Displayed(text.mid(start, end - start)));
    finder.setPosition(position - start);
    const qsizetype found = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
    if (found < 0) return forward ? end : start;
    return start + found;
}

}  // namespace


qsizetype NextCluster(QStringView text, qsizetype position) {
    if (position >= text.size()) return text.size();
    return ClusterBoundary(text, position, true);
}

qsizetype PreviousCluster(QStringView text, qsizetype position) {
    if (position <= 0) return 0;
    return ClusterBoundary(text, std::min(position, text.size()), false);
}

qsizetype NextWordStop(QStringView text, qsizetype position) {
    const qsizetype size = text.size();
    if (position < 0 || position >= size) return position;
    if (IsSeparatorShown(text[position])) {
        while (position < size && IsSeparatorShown(text[position])) ++position;
    } else {
        while (position < size && !IsSpaceShown(text[position]) &&
               !IsSeparatorShown(text[position])) {
            ++position;
        }
    }
    while (position < size && IsSpaceShown(text[position])) ++position;
    return position;
}

qsizetype PreviousWordStop(QStringView text, qsizetype position) {
    if (position <= 0 || position > text.size()) return position;
    while (position > 0 && IsSpaceShown(text[position - 1])) --position;
    if (position > 0 && IsSeparatorShown(text[position - 1])) {
        while (position > 0 && IsSeparatorShown(text[position - 1])) --position;
    } else {
        while (position > 0 && !IsSpaceShown(text[position - 1]) &&
               !IsSeparatorShown(text[position - 1])) {
            --position;
        }
    }
    return position;
}

std::optional<StrongCharacter> FirstStrong(QStringView text, qsizetype from) {
    int isolates = 0;
    for (qsizetype j = std::max<qsizetype>(from, 0); j < text.size(); ++j) {
        const char32_t c = CodePointAt(text, j);
        if (c > 0xFFFF) ++j;
        switch (QChar::direction(c)) {
            case QChar::DirLRI:
            case QChar::DirRLI:
            case QChar::DirFSI:
                ++isolates;
                break;
            case QChar::DirPDI:
                if (isolates > 0) --isolates;
                break;
            case QChar::DirL:
                if (isolates == 0) return StrongCharacter{c > 0xFFFF ? j - 1 : j, Qt::LeftToRight};
                break;
            case QChar::DirR:
            case QChar::DirAL:
                if (isolates == 0) return StrongCharacter{c > 0xFFFF ? j - 1 : j, Qt::RightToLeft};
                break;
            default:
                break;
        }
    }
    return std::nullopt;
}

bool IsLevelCut(QStringView text, qsizetype position, Qt::LayoutDirection direction) {
    if (position <= 0 || position >= text.size()) return true;
    const auto strongly = [direction](char32_t c) {
        const QChar::Direction d = QChar::direction(c);
        return direction == Qt::RightToLeft ? d == QChar::DirR || d == QChar::DirAL
                                            : d == QChar::DirL;
    };
    return strongly(CodePointBefore(text, position)) && strongly(CodePointAt(text, position));
}

}  // namespace line_edit
