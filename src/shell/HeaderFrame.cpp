/*
 * Draws the header strip with three labels placed by hand rather than by a layout. FrameResize
 * sets their geometry from the frame's current width, so it runs once at construction and again on
 * each resize. The description goes through withMnemonic into rich text, while the caption stays
 * plain. The two free functions put such a header above a window's or a dialog's body.
 */
#include "HeaderFrame.h"

#include "platform/Named.h"
#include "platform/ui/Icons.h"

#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kHeight = 60;
constexpr int kLogoSize = 48;
constexpr int kLogoGap = 6;
constexpr int kLeft = 8;
constexpr int kTop = 4;
constexpr int kDescriptionIndent = 12;

// Plain text, so an "&" or markup in the text is shown as it is.
QLabel *plainLabel(const QString &objectName, QWidget *parent)
{
    auto *label = named(new QLabel(parent), objectName);
    label->setTextFormat(Qt::PlainText);
    return label;
}

// `text` as rich text, the letter after a single "&" underlined and "&&" one ampersand.
QString withMnemonic(const QString &text)
{
    QString html;
    // For "Save && E&xit" the loop yields "Save &amp; E<u>x</u>it". A lone "&" at the end has no
    // letter to mark and is shown as it is.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QString c = QString(text.at(i)).toHtmlEscaped();
        if (text.at(i) != u'&' || i + 1 == text.size()) {
            html += c;
        } else if (text.at(++i) == u'&') {
            html += QStringLiteral("&amp;");
        } else {
            html += u"<u>" + QString(text.at(i)).toHtmlEscaped() + u"</u>";
        }
    }
    return html;
}

} // namespace

TfrHeader::TfrHeader(QWidget *parent)
    : QFrame(parent), lblCaption(plainLabel(QStringLiteral("lblCaption"), this)),
      lblDescription(named(new QLabel(this), QStringLiteral("lblDescription"))),
      imgLogo(plainLabel(QStringLiteral("imgLogo"), this))
{
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);

    QFont bold = lblCaption->font();
    bold.setBold(true);
    lblCaption->setFont(bold);
    // Rich text, so the <u> tags of withMnemonic render; withMnemonic escapes every other
    // character.
    lblDescription->setTextFormat(Qt::RichText);
    lblDescription->setWordWrap(true);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imgLogo->setFixedSize(kLogoSize, kLogoSize);
    imgLogo->setPixmap(Icons::logo().pixmap(kLogoSize, kLogoSize));
    FrameResize();
}

void TfrHeader::setCaption(const QString &caption)
{
    lblCaption->setText(caption);
}

void TfrHeader::setDescription(const QString &description)
{
    FDescription = description;
    lblDescription->setText(withMnemonic(description));
}

void TfrHeader::FrameResize()
{
    // The logo sits at the right edge, vertically centred: at width 400 it goes to x = 400 - 48 -
    // 6 = 346 and y = (60 - 48) / 2 = 6.
    imgLogo->move(width() - imgLogo->width() - kLogoGap, (kHeight - kLogoSize) / 2);
    const int captionHeight = lblCaption->sizeHint().height();
    // The caption spans from the left margin to 6 pixels short of the logo; max(0, ...) keeps the
    // width from going negative when the frame is very narrow.
    lblCaption->setGeometry(kLeft, kTop, std::max(0, imgLogo->x() - kLogoGap - kLeft), captionHeight);
    const int top = kTop + captionHeight;
    const int left = kLeft + kDescriptionIndent;
    // The description starts below the caption, 12 pixels further in, and takes the rest of the
    // 60-pixel height.
    lblDescription->setGeometry(left, top, std::max(0, imgLogo->x() - kLogoGap - left), kHeight - top);
}

void TfrHeader::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    FrameResize();
}

QVBoxLayout *bodyBelowHeader(QWidget &window, TfrHeader *header)
{
    auto *layout = new QVBoxLayout(&window);
    // The outer layout has no margins, so the header touches the window's edges; the body has
    // margins of its own and stretch 1, so it takes the height that is left.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(header);
    auto *body = new QVBoxLayout;
    body->setContentsMargins(12, 6, 12, 12);
    layout->addLayout(body, 1);
    return body;
}

void layOutBelowHeader(QDialog &dialog, TfrHeader *header, QWidget *content, QWidget *buttons)
{
    QVBoxLayout *body = bodyBelowHeader(dialog, header);
    // SetFixedSize keeps the dialog at its layout's size hint, so the user cannot resize it.
    dialog.layout()->setSizeConstraint(QLayout::SetFixedSize);
    body->addWidget(content);
    body->addWidget(buttons);
}
