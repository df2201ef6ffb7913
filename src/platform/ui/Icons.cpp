/*
 * Draws the program's fallback icons with QPainter and hands them out by freedesktop name.
 * Icons::icon asks the desktop theme first, then searches kDrawings, then falls back to the
 * generic tile. Icons::logo always draws. drawn() paints one drawing onto transparent pixmaps at
 * six sizes, scaling the painter so every drawing works on the same 48-unit canvas. The painter's
 * pen and brush carry over from one helper to the next, so each step sets the ones it needs before
 * it draws.
 */
#include "Icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

// The drawings stand in for theme icons on desktops without a theme (or with one Qt cannot read). Each is
// drawn on a 48 by 48 canvas in simple shapes and colours of a light office look.
namespace {

using Drawing = void (*)(QPainter &);

// The palette the drawings share. Shades come from QColor::lighter and darker applied to these,
// not from further constants.
const QColor kOutline(0x3f, 0x57, 0x7a);
const QColor kBlue(0x2f, 0x6f, 0xc6);
const QColor kGreen(0x2f, 0x9a, 0x44);
const QColor kOrange(0xf0, 0x9a, 0x2a);
const QColor kRed(0xd8, 0x3c, 0x2e);

// A top-to-bottom fill for a shape that spans `top` to `bottom` in canvas units: the colour 40
// percent lighter at the top, plain at the bottom. The caller passes the shape's own extent, so
// the shading fits the shape wherever it sits.
QLinearGradient vertical(qreal top, qreal bottom, const QColor &colour)
{
    QLinearGradient gradient(0, top, 0, bottom);
    gradient.setColorAt(0, colour.lighter(140));
    gradient.setColorAt(1, colour);
    return gradient;
}

// The round-capped outline pen that most shapes use. Its width is in canvas units and scales with
// the icon: at 16 pixels it is 1.5 × 16 / 48 = 0.5 pixel.
void outlined(QPainter &p, const QColor &outline = kOutline)
{
    p.setPen(QPen(outline, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
}

// A sheet of paper with its top right corner folded.
void page(QPainter &p)
{
    // The top edge stops at x 30 and a diagonal cuts down to (39, 13). The darker triangle drawn
    // afterwards over that corner is the fold.
    QPainterPath sheet;
    sheet.moveTo(9, 4);
    sheet.lineTo(30, 4);
    sheet.lineTo(39, 13);
    sheet.lineTo(39, 44);
    sheet.lineTo(9, 44);
    sheet.closeSubpath();
    outlined(p);
    p.setBrush(vertical(4, 44, QColor(0xe4, 0xec, 0xf7)));
    p.drawPath(sheet);
    p.setBrush(QColor(0xc9, 0xd6, 0xe8));
    p.drawPolygon(QPolygonF({QPointF(30, 4), QPointF(30, 13), QPointF(39, 13)}));
}

void textLines(QPainter &p, qreal top, int count, qreal right = 33)
{
    p.setPen(QPen(QColor(0x8a, 0x9b, 0xb4), 2, Qt::SolidLine, Qt::FlatCap));
    for (int i = 0; i < count; ++i)
        p.drawLine(QPointF(14, top + i * 5), QPointF(i % 3 == 2 ? right - 7 : right, top + i * 5));
}

// A database drum in the given rectangle.
void cylinder(QPainter &p, const QRectF &r, const QColor &colour)
{
    // The lid ellipse is a quarter of the height: for QRectF(4, 5, 28, 36) it is 9 high.
    const qreal lid = r.height() / 4;
    QPainterPath body;
    body.moveTo(r.left(), r.top() + lid / 2);
    // arcTo counts degrees counter-clockwise from three o'clock. So 180 over 180 traces the lower
    // half of the bottom ellipse, and the later 0 over 180 closes the top with the upper half of
    // the lid.
    body.arcTo(QRectF(r.left(), r.bottom() - lid, r.width(), lid), 180, 180);
    body.lineTo(r.right(), r.top() + lid / 2);
    body.arcTo(QRectF(r.left(), r.top(), r.width(), lid), 0, 180);
    QLinearGradient shade(r.left(), 0, r.right(), 0);
    shade.setColorAt(0, colour);
    shade.setColorAt(0.45, colour.lighter(150));
    shade.setColorAt(1, colour.darker(115));
    outlined(p, colour.darker(160));
    p.setBrush(shade);
    p.drawPath(body);
    p.setBrush(Qt::NoBrush);
    const qreal band = r.top() + (r.height() - lid) / 2;
    // drawArc, unlike arcTo, counts in sixteenths of a degree. The band sits halfway down the
    // sides: 5 + (36 − 9) / 2 = 18.5 for the rectangle above.
    p.drawArc(QRectF(r.left(), band, r.width(), lid), 180 * 16, 180 * 16);
    // The full lid is drawn last so that its lighter face covers the body's upper arc.
    p.setBrush(colour.lighter(170));
    p.drawEllipse(QRectF(r.left(), r.top(), r.width(), lid));
}

// A speech bubble with its tail at the bottom left.
void bubble(QPainter &p, const QRectF &r, const QColor &colour)
{
    QPainterPath shape;
    shape.addRoundedRect(r, r.height() / 4, r.height() / 4);
    QPainterPath tail;
    // The tail starts 2 units above the bottom edge so that it overlaps the body, and united()
    // merges both into one outline. Its tip lies 12 percent of the width in and 35 percent of the
    // height below: for QRectF(4, 18, 30, 20) that is (7.6, 45).
    tail.moveTo(r.left() + r.width() * 0.2, r.bottom() - 2);
    tail.lineTo(r.left() + r.width() * 0.12, r.bottom() + r.height() * 0.35);
    tail.lineTo(r.left() + r.width() * 0.45, r.bottom() - 2);
    tail.closeSubpath();
    outlined(p, colour.darker(150));
    p.setBrush(vertical(r.top(), r.bottom(), colour));
    p.drawPath(shape.united(tail));
}

// The shoulders are a cubic arch rising from 26 units below the head centre, closed flat at the
// bottom. Every measure is multiplied by `scale`.
void person(QPainter &p, QPointF head, qreal scale, const QColor &colour)
{
    outlined(p, colour.darker(160));
    p.setBrush(vertical(head.y(), head.y() + 26 * scale, colour));
    QPainterPath shoulders;
    shoulders.moveTo(head.x() - 11 * scale, head.y() + 26 * scale);
    shoulders.cubicTo(head.x() - 11 * scale, head.y() + 9 * scale, head.x() + 11 * scale,
                      head.y() + 9 * scale, head.x() + 11 * scale, head.y() + 26 * scale);
    shoulders.closeSubpath();
    p.drawPath(shoulders);
    // The head is drawn after the shoulders so that it covers the top of the arch.
    p.setBrush(QColor(0xf6, 0xd3, 0xae));
    p.drawEllipse(head, 6 * scale, 6 * scale);
}

void gear(QPainter &p, QPointF centre, qreal radius, const QColor &colour)
{
    QPainterPath teeth;
    for (int i = 0; i < 8; ++i) {
        // Eight teeth 45 degrees apart, centred at 0.8 of the radius. With radius 10 they reach 8
        // + 2.8 = 10.8 units from the centre.
        const qreal angle = i * std::numbers::pi / 4;
        const QPointF tip = centre + QPointF(std::cos(angle), std::sin(angle)) * radius * 0.8;
        teeth.addEllipse(tip, radius * 0.28, radius * 0.28);
    }
    QPainterPath wheel;
    wheel.addEllipse(centre, radius * 0.8, radius * 0.8);
    QPainterPath hole;
    hole.addEllipse(centre, radius * 0.3, radius * 0.3);
    outlined(p, colour.darker(160));
    p.setBrush(vertical(centre.y() - radius, centre.y() + radius, colour));
    p.drawPath(wheel.united(teeth).subtracted(hole));
}

// A round badge with a white tick.
void tick(QPainter &p, QPointF centre, qreal radius)
{
    outlined(p, kGreen.darker(150));
    p.setBrush(vertical(centre.y() - radius, centre.y() + radius, kGreen));
    p.drawEllipse(centre, radius, radius);
    // The stroke scales with the badge: radius 19 gives a pen about 5.4 units wide.
    p.setPen(QPen(Qt::white, radius / 3.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(
        QPolygonF({centre + QPointF(-radius * 0.45, 0), centre + QPointF(-radius * 0.1, radius * 0.4),
                   centre + QPointF(radius * 0.5, -radius * 0.35)}));
}

void arrowRight(QPainter &p, QPointF tip, const QColor &colour)
{
    // The head reaches 10 units back and 9 up and down. The shaft runs 4 up and down, from 10 to
    // 19 back; with the tip at (45, 34) it spans x 26 to 35.
    const QPolygonF arrow({tip, tip + QPointF(-10, -9), tip + QPointF(-10, -4), tip + QPointF(-19, -4),
                           tip + QPointF(-19, 4), tip + QPointF(-10, 4), tip + QPointF(-10, 9)});
    outlined(p, colour.darker(150));
    p.setBrush(vertical(tip.y() - 9, tip.y() + 9, colour));
    p.drawPolygon(arrow);
}

void spreadsheet(QPainter &p)
{
    page(p);
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen);
    // A green header band above four row lines at y 26 to 41 and two column lines at x 20 and
    // 27.5.
    p.drawRect(QRectF(13, 16, 22, 5));
    p.setPen(QPen(kGreen.lighter(150), 1));
    for (int row = 0; row < 4; ++row)
        p.drawLine(QPointF(13, 26 + 5 * row), QPointF(35, 26 + 5 * row));
    for (int column = 0; column < 2; ++column)
        p.drawLine(QPointF(20 + 7.5 * column, 21), QPointF(20 + 7.5 * column, 41));
}

void dataSource(QPainter &p)
{
    cylinder(p, QRectF(4, 5, 28, 36), kBlue);
    arrowRight(p, QPointF(45, 34), kGreen);
}

void envelope(QPainter &p)
{
    const QRectF r(4, 11, 40, 27);
    outlined(p);
    p.setBrush(vertical(r.top(), r.bottom(), QColor(0xf7, 0xe3, 0xa8)));
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
    // The lower folds run from the bottom corners to a short ridge at y 26. The flap, drawn
    // afterwards from both top corners down to (24, 28), lies over them.
    p.drawPolyline(QPolygonF({r.bottomLeft(), QPointF(21, 26), QPointF(27, 26), r.bottomRight()}));
    p.setBrush(QColor(0xfb, 0xf1, 0xd2));
    p.drawPolygon(QPolygonF({r.topLeft(), QPointF(24, 28), r.topRight()}));
}

void templatePage(QPainter &p)
{
    page(p);
    p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(14, 14), QPointF(26, 14));
    textLines(p, 21, 5);
}

void messages(QPainter &p)
{
    bubble(p, QRectF(14, 4, 30, 20), QColor(0x9d, 0xbf, 0xe8));
    bubble(p, QRectF(4, 18, 30, 20), kBlue);
    p.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(10, 25), QPointF(28, 25));
    p.drawLine(QPointF(10, 31), QPointF(22, 31));
}

void chartPage(QPainter &p)
{
    page(p);
    const QColor colours[] = {kBlue, kOrange, kGreen};
    // Bars 5 units wide and 7 apart, all standing on y 40: the second starts at x 21 and rises 18
    // units to y 22.
    const qreal heights[] = {10, 18, 13};
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(colours[i]);
        p.drawRect(QRectF(14 + i * 7, 40 - heights[i], 5, heights[i]));
    }
}

void detailPage(QPainter &p)
{
    page(p);
    textLines(p, 15, 5);
    // The handle is drawn before the lens, whose slightly translucent fill covers the handle's
    // inner end.
    p.setPen(QPen(kOutline, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(36, 38), QPointF(43, 45));
    outlined(p);
    p.setBrush(QColor(0xd6, 0xe9, 0xfb, 220));
    p.drawEllipse(QPointF(31, 33), 8, 8);
}

void selectDatabase(QPainter &p)
{
    cylinder(p, QRectF(6, 4, 30, 38), kBlue);
    tick(p, QPointF(36, 36), 9);
}

void users(QPainter &p)
{
    // The smaller figure behind is drawn first, so the front figure overlaps it.
    person(p, QPointF(31, 12), 0.9, QColor(0x7f, 0xa8, 0xdc));
    person(p, QPointF(19, 18), 1.0, kBlue);
}

void calculator(QPainter &p)
{
    outlined(p);
    p.setBrush(vertical(4, 44, QColor(0x7c, 0x8c, 0xa3)));
    p.drawRoundedRect(QRectF(9, 4, 30, 40), 4, 4);
    p.setBrush(QColor(0xd8, 0xf0, 0xc8));
    p.drawRect(QRectF(13, 8, 22, 9));
    p.setPen(Qt::NoPen);
    // Three rows of three keys, 8 units apart across and 7.5 down. Only the bottom-right key is
    // orange.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column) {
            p.setBrush(row == 2 && column == 2 ? kOrange : QColor(0xf2, 0xf5, 0xfa));
            p.drawRoundedRect(QRectF(13 + column * 8, 21 + row * 7.5, 6, 5.5), 1, 1);
        }
}

void calendar(QPainter &p)
{
    outlined(p);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(6, 8, 36, 35));
    p.setBrush(vertical(8, 17, kRed));
    p.drawRect(QRectF(6, 8, 36, 9));
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(15, 4), QPointF(15, 11));
    p.drawLine(QPointF(33, 4), QPointF(33, 11));
    p.setPen(Qt::NoPen);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 4; ++column) {
            // A 3 by 4 grid of squares, 8 apart across and 7 down. Only the third square of the
            // middle row is red.
            p.setBrush(row == 1 && column == 2 ? kRed : QColor(0xb5, 0xc6, 0xde));
            p.drawRect(QRectF(10 + column * 8, 21 + row * 7, 5, 5));
        }
}

void clock(QPainter &p)
{
    const QPointF centre(24, 24);
    outlined(p, kBlue.darker(140));
    p.setBrush(vertical(4, 44, kBlue));
    p.drawEllipse(centre, 20, 20);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 16, 16);
    p.setPen(QPen(kOutline, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(centre, QPointF(24, 13));
    p.drawLine(centre, QPointF(32, 28));
}

void heart(QPainter &p)
{
    QPainterPath shape;
    shape.moveTo(24, 42);
    shape.cubicTo(4, 28, 2, 14, 12, 9);
    shape.cubicTo(18, 6, 22, 10, 24, 14);
    shape.cubicTo(26, 10, 30, 6, 36, 9);
    shape.cubicTo(46, 14, 44, 28, 24, 42);
    outlined(p, kRed.darker(150));
    p.setBrush(vertical(6, 42, kRed));
    p.drawPath(shape);
}

void warning(QPainter &p)
{
    outlined(p, QColor(0x9a, 0x6b, 0x00));
    p.setBrush(vertical(4, 43, QColor(0xf6, 0xc0, 0x2a)));
    p.drawPolygon(QPolygonF({QPointF(24, 4), QPointF(45, 42), QPointF(3, 42)}));
    // With a round cap, the 4.5-wide pen turns drawPoint into a round dot.
    p.setPen(QPen(QColor(0x33, 0x2a, 0x10), 4.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(24, 17), QPointF(24, 29));
    p.drawPoint(QPointF(24, 36));
}

void question(QPainter &p)
{
    outlined(p, QColor(0x2c, 0x4f, 0x8a));
    p.setBrush(vertical(4, 44, QColor(0x6f, 0x9c, 0xe0)));
    p.drawEllipse(QRectF(4, 4, 40, 40));
    p.setPen(Qt::white);
    QFont font;
    font.setBold(true);
    // The pixel size is in canvas units, so the glyph scales with the painter like every other
    // measure.
    font.setPixelSize(28);
    p.setFont(font);
    p.drawText(QRectF(4, 4, 40, 40), Qt::AlignCenter, QStringLiteral("?"));
}

void approved(QPainter &p)
{
    tick(p, QPointF(24, 24), 19);
}

void databaseSettings(QPainter &p)
{
    cylinder(p, QRectF(4, 4, 28, 36), kBlue);
    gear(p, QPointF(35, 34), 10, QColor(0x8a, 0x97, 0xab));
}

void messageSettings(QPainter &p)
{
    bubble(p, QRectF(3, 5, 34, 23), kBlue);
    gear(p, QPointF(35, 34), 10, QColor(0x8a, 0x97, 0xab));
}

// A message with a no-entry sign: numbers that receive no commercial message.
void optOut(QPainter &p)
{
    bubble(p, QRectF(4, 5, 32, 22), kBlue);
    outlined(p, kRed.darker(140));
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(32, 32), 12, 12);
    p.setPen(QPen(kRed, 4.5, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(32, 32), 9.5, 9.5);
    p.drawLine(QPointF(25.5, 38.5), QPointF(38.5, 25.5));
}

void tile(QPainter &p)
{
    outlined(p, kBlue.darker(150));
    p.setBrush(vertical(6, 42, kBlue));
    p.drawRoundedRect(QRectF(6, 6, 36, 36), 7, 7);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 200));
    p.drawEllipse(QPointF(24, 24), 7, 7);
}

void logoDrawing(QPainter &p)
{
    bubble(p, QRectF(2, 5, 44, 30), kBlue);
    QFont font;
    font.setBold(true);
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(2, 5, 44, 30), Qt::AlignCenter, QStringLiteral("SMS"));
}

// The names point at UTF-16 literals, which have static storage, so the table can be constexpr.
struct Named
{
    QStringView name;
    Drawing draw;
};

// Theme names, each with the drawing of what it means in this program.
constexpr Named kDrawings[] = {
    {u"x-office-spreadsheet", spreadsheet},
    {u"network-server", dataSource},
    {u"mail-send", envelope},
    {u"text-x-generic-template", templatePage},
    {u"mail-send-receive", messages},
    {u"x-office-document", chartPage},
    {u"document-properties", detailPage},
    {u"drive-harddisk", selectDatabase},
    {u"system-users", users},
    {u"accessories-calculator", calculator},
    {u"x-office-calendar", calendar},
    {u"appointment-soon", clock},
    {u"emblem-favorite", heart},
    {u"dialog-warning", warning},
    {u"dialog-question", question},
    {u"emblem-default", approved},
    {u"preferences-system", databaseSettings},
    {u"emblem-system", messageSettings},
    {u"action-unavailable", optOut},
};

// One pixmap per size: 16 scales the canvas by a third, 96 doubles it. QIcon chooses among them
// for the size asked.
QIcon drawn(Drawing draw)
{
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 96}) {
        QPixmap pixmap(size, size);
        // A new QPixmap's contents are uninitialised, so it is cleared to transparent before
        // painting.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(size / 48.0, size / 48.0);
        draw(painter);
        // Painting must end before the pixmap is handed to the icon.
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

namespace Icons {

QIcon icon(const QString &name)
{
    // Each call draws anew; nothing is cached.
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    for (const Named &drawing : kDrawings)
        if (drawing.name == name)
            return drawn(drawing.draw);
    return drawn(tile);
}

QIcon logo()
{
    return drawn(logoDrawing);
}

} // namespace Icons
