// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace triangle {

// The text box's lines as the rendering sees them. A text is split at each line break; a text
// that ends with a line break, or is empty, has one more empty line at its end, the open line,
// which Count() leaves out but which Put() can fill.
class LineList {
  public:
    virtual ~LineList() = default;

    // Inserts s before the open line, or, without one, appends a line break and s.
    virtual void Add(std::string_view s) = 0;
    // The empty text for the open line and for any line past the end.
    [[nodiscard]] virtual std::string Get(int j) const = 0;
    // Replaces the characters of an existing line (the open line included); never adds a line.
    virtual void Put(int j, std::string_view s) = 0;
    // Every line of the text, the open line counted.
    [[nodiscard]] virtual int Lines() const = 0;
};

// A line list over a plain string; the model the text box adapter must agree with.
class TextLines final : public LineList {
  public:
    explicit TextLines(std::string_view text = {});

    void Add(std::string_view s) override;
    [[nodiscard]] std::string Get(int j) const override;
    void Put(int j, std::string_view s) override;
    [[nodiscard]] int Lines() const override;

    // Lines less the open line.
    [[nodiscard]] int Count() const;
    // The lines joined with line breaks (CR LF).
    [[nodiscard]] std::string Text() const;

  private:
    // Never empty: the pieces between line breaks; an empty last piece is the open line.
    std::vector<std::string> pieces_;
};

}  // namespace triangle
