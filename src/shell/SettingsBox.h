#pragma once

class QGroupBox;
class QLayout;
class QPushButton;
class QWidget;

// Lays out a settings frame: `box` at the frame's top left, holding `fields` over a row with `save` and
// `cancel` at its right end; the rest of the frame stays empty.
void placeSettingsBox(QWidget &frame, QGroupBox *box, QLayout *fields, QPushButton *save,
                      QPushButton *cancel);
