#include "ERPSMSMain.h"

TfrmKSNERPSMSMain::TfrmKSNERPSMSMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmKSNERPSMSMain"));
    setWindowTitle(QStringLiteral("Arvi SMS-ERP V2.0"));
    resize(1024, 700);
}
