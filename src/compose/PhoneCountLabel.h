#pragma once

#include <QLabel>

struct PhoneCount;

// The counter of what the phone receives, on a row of its own under a message text: its width is the row's
// whatever it says, so that typing never moves anything.
class PhoneCountLabel : public QLabel
{
    Q_OBJECT
public:
    explicit PhoneCountLabel(QWidget *parent = nullptr);

    void setCount(const PhoneCount &count);
};
