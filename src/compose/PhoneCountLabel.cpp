#include "PhoneCountLabel.h"

#include "PhoneCount.h"

PhoneCountLabel::PhoneCountLabel(QWidget *parent) : QLabel(parent)
{
    // Its length never asks the layout for room: it takes the width of its row.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("Mesajın müşterinin telefonunda kaç SMS tuttuğu; şablonlu bir metinde "
                              "alıcıların en uzun mesajı"));
}

void PhoneCountLabel::setCount(const PhoneCount &count)
{
    setText(phoneCountText(count));
}
