// SPDX-License-Identifier: MIT
#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <optional>

// What the edit box needs to know of its text without laying all of it out: the text may be tens
// of megabytes, so each answer looks only as far as it must.
namespace line_edit {

// The character a line edit draws for `c`: controls and line or paragraph separators show as a
// space, since one line has no room for a break.
[[nodiscard]] QChar Displayed(QChar c);
[[nodiscard]] QString Displayed(QStringView text);

// Whether a grapheme cluster starts at `position` whatever comes before it, so that a stretch of
// the text cut there has the clusters, and the layout the glyphs, of the whole. At the ends of
// the text always.
[[nodiscard]] bool IsSafeCut(QStringView text, qsizetype position);
// The nearest safe cut at or before, at or after `position`.
[[nodiscard]] qsizetype SafeCutBefore(QStringView text, qsizetype position);
[[nodiscard]] qsizetype SafeCutAfter(QStringView text, qsizetype position);

// The grapheme cluster boundaries next to `position`, however long the cluster.
[[nodiscard]] qsizetype NextCluster(QStringView text, qsizetype position);
[[nodiscard]] qsizetype PreviousCluster(QStringView text, qsizetype position);

// Where the caret goes by words, as in Qt's line edit: over a run of word separators (ASCII
// punctuation) or a run of anything else that is no white space, then over the white space after
// it; backwards the other way round. White space is what the box draws as such.
[[nodiscard]] qsizetype NextWordStop(QStringView text, qsizetype position);
[[nodiscard]] qsizetype PreviousWordStop(QStringView text, qsizetype position);

// The direction of the text's first strongly directed character outside isolates, from `from`
// on, and where it is; nothing where there is none.
struct StrongCharacter {
    qsizetype position;
    Qt::LayoutDirection direction;
};
[[nodiscard]] std::optional<StrongCharacter> FirstStrong(QStringView text, qsizetype from = 0);

// Whether `position` sits between two characters strongly of `direction`: the text cut there
// shows each side as it shows within the whole line, one beside the other.
[[nodiscard]] bool IsLevelCut(QStringView text, qsizetype position, Qt::LayoutDirection direction);

}  // namespace line_edit
