// SPDX-License-Identifier: MIT
#pragma once

#include "app/form_controls.h"

namespace app {

// The bodies of the main window's four handlers. They keep nothing of their own: the row count
// lives in Edit1's tag, the auto mode in Button2's, the triangle in Memo1 and the emblem in
// Image1.
class FormHandlers {
  public:
    FormHandlers(EditBox& edit1, Button& button2, MemoLines& memo1, PictureControl& image1)
        : Edit1(edit1), Button2(button2), Memo1(memo1), Image1(image1) {}

    void Edit1Change();
    void Button2Click();
    void Button1Click();
    // Paints the emblem; the proposed size and the permission are left as they came.
    void FormCanResize(int& NewWidth, int& NewHeight, bool& Resize);

  private:
    void Render(int rows, int span);

    EditBox& Edit1;
    Button& Button2;
    MemoLines& Memo1;
    PictureControl& Image1;
};

}  // namespace app
