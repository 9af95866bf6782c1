// SPDX-License-Identifier: MIT
#include "app/layout_scaling.h"

#include <cstdint>
#include <cstdlib>

namespace app {

int MulDiv(int a, int b, int c) {
    const std::int64_t product = static_cast<std::int64_t>(a) * b;
    std::int64_t quotient = product / c;
    const std::int64_t remainder = product % c;
    if (2 * std::llabs(remainder) >= std::llabs(c)) quotient += (product < 0) != (c < 0) ? -1 : 1;
    return static_cast<int>(quotient);
}

int ScaledFontHeight(const Layout& layout, int pixels_per_inch) {
    const FormRecord& form = layout.form;
    if (pixels_per_inch == form.pixels_per_inch) return form.font.height;
    return MulDiv(form.font.height, pixels_per_inch, form.pixels_per_inch);
}

Layout ScaleLayout(const Layout& layout, int pixels_per_inch, int line_height) {
    Layout scaled = layout;
    if (pixels_per_inch == layout.form.pixels_per_inch) return scaled;
    scaled.form.font.height = ScaledFontHeight(layout, pixels_per_inch);

    const int designed = layout.form.text_height;
    if (line_height == designed) return scaled;
    const auto scale = [&](int value) { return MulDiv(value, line_height, designed); };

    for (ControlRecord& control : scaled.controls) {
        Bounds& b = control.bounds;
        const int left = scale(b.left);
        const int top = scale(b.top);
        b.width = scale(b.left + b.width) - left;
        // The edit box's height follows its font, not the scale.
        if (control.control_class != ControlClass::kEdit) b.height = scale(b.top + b.height) - top;
        b.left = left;
        b.top = top;
        if (control.font) {
            const int points = -MulDiv(control.font->height, 72, pixels_per_inch);
            control.font->height = -MulDiv(scale(points), pixels_per_inch, 72);
        }
    }
    return scaled;
}

}  // namespace app
