#pragma once

class QApplication;

// Our light blue office look for the whole program: Fusion with a blue palette, and the style sheet of the
// ribbon.
void applyAppStyle(QApplication &app);
