/*
 * Nests the box in a row and a column that each end in a stretch. The stretches take the spare
 * width and height, so the box stays at its size hint in the top left corner.
 */
#include "SettingsBox.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

void placeSettingsBox(QWidget &frame, QGroupBox *box, QLayout *fields, QPushButton *save, QPushButton *cancel)
{
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto *boxLayout = new QVBoxLayout(box);
    boxLayout->addLayout(fields);
    boxLayout->addSpacing(6);
    boxLayout->addLayout(buttons);

    auto *row = new QHBoxLayout;
    row->addWidget(box);
    row->addStretch();
    auto *layout = new QVBoxLayout(&frame);
    layout->addLayout(row);
    layout->addStretch();
}
