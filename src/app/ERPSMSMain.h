#pragma once

#include <QMainWindow>

// The main window of the panel.
class TfrmKSNERPSMSMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmKSNERPSMSMain(QWidget *parent = nullptr);
};
