#pragma once

#include <QString>
#include <QWidget>
#include <memory>

// One open tab of the main window. The record owns its tab sheet (also a page of the main window's page
// control); freeing the sheet removes the page and frees the frame it holds.
struct TFrameInfo
{
    // Class name of the frame in the tab; an open tab is found again by it, letter case ignored.
    QString ClassName;
    std::unique_ptr<QWidget> TabSheet;
    // Owned by TabSheet and filling it.
    QWidget *Frame = nullptr;
};

using PFrameInfo = TFrameInfo *;
