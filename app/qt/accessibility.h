// SPDX-License-Identifier: MIT
#pragma once

class TButton;

// What assistive technology reads of the window beyond what Qt gives by itself: the window as a
// frame, the picture as a graphic, and each button with its caption as its name and, for a
// switch, its checked state. Nothing of this runs until an assistive technology asks.
void InstallAccessibleInterfaces();

// Tells assistive technology that a switch's checked state may have changed.
void AnnounceCheckedChange(TButton& button);
