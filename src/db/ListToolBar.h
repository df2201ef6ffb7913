#pragma once

class QToolBar;
class QToolButton;
class QWidget;

// The toolbar of a list frame, for the top of its layout: "&Ekle...", "Düzenle..." and "Sil" (hints "Ekle",
// "Düzenle", "Sil"), named btnEkle, btnDuzenle and btnSil. It cannot be moved, closed or customised.
struct ListToolBar
{
    QToolBar *bar;
    QToolButton *btnEkle;
    QToolButton *btnDuzenle;
    QToolButton *btnSil;
};

ListToolBar createListToolBar(QWidget *parent);
