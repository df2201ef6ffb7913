#pragma once

#include <QImage>
#include <QList>
#include <QPalette>

// The program's style on the application while in scope; the plain style and palette come back after.
class ProgramStyle
{
public:
    ProgramStyle();
    ~ProgramStyle();
    ProgramStyle(const ProgramStyle &) = delete;
    ProgramStyle &operator=(const ProgramStyle &) = delete;

private:
    QPalette FPalette;
};

// With ARVISMS_SCREENSHOT set to a file name, saves `shots` there as one picture, one under the other.
void saveShotsIfAsked(const QList<QImage> &shots);
