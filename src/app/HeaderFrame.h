#pragma once

#include <QFrame>

class QLabel;

// The header strip at the top of a dialog: a bold caption, a word-wrapped description under it and the
// program's logo at the right. Texts show "&" as it is.
class TfrHeader : public QFrame
{
    Q_OBJECT
public:
    explicit TfrHeader(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
    void setDescription(const QString &description);

    // Keeps the logo at the right edge and the description between the caption's indent and the logo.
    void FrameResize();

    QLabel *const lblCaption;
    QLabel *const lblDescription;
    QLabel *const imgLogo;

protected:
    void resizeEvent(QResizeEvent *event) override;
};
