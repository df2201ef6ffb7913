/*
 * Draws the message counts of each day as stacked bars against a hand-built vertical axis. setDays
 * stores the days and asks for a repaint. paintEvent draws the legend across the top and picks a
 * round grid step from the largest day total. It then scales every grid line and bar segment
 * against a top value that is a whole number of steps, and writes dates under as many bars as fit.
 */
#include "DailyChart.h"

#include <QLocale>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// The array is indexed by ChartSeries, which sets the legend order and the bottom-to-top order of
// each bar's segments.
const QColor SeriesColours[ChartSeriesCount] = {
    QColor(0x3a, 0x9a, 0x4a), // delivered
    QColor(0xc8, 0x3c, 0x32), // failed
    QColor(0x3b, 0x78, 0xc2), // sent
    QColor(0xe0, 0xa4, 0x2c), // waiting
};

int dayTotal(const DayCounts &day)
{
    int total = 0;
    for (const int count : day.counts)
        total += count;
    return total;
}

// A round step for about five grid lines up to `maximum`.
int gridStep(int maximum)
{
    // raw is at least 1, so an empty or all-zero chart still gets a step. For example, maximum 230
    // gives raw 46 and power 10. The first factor whose product reaches 46 is 5, so the step is
    // 50.
    const double raw = std::max(1.0, maximum / 5.0);
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        if (factor * power >= raw)
            return std::max(1, int(factor * power));
    }
    return int(10 * power);
}

} // namespace

DailyChart::DailyChart(QWidget *parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
}

void DailyChart::setDays(QList<DayCounts> days)
{
    FDays = std::move(days);
    update();
}

QSize DailyChart::sizeHint() const
{
    return {480, 260};
}

QSize DailyChart::minimumSizeHint() const
{
    return {240, 160};
}

void DailyChart::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QFontMetrics metrics = fontMetrics();
    const QLocale locale;
    const int line = metrics.height();

    // The legend.
    int x = 8;
    for (int series = 0; series < ChartSeriesCount; ++series) {
        painter.fillRect(QRect(x, 6 + line / 4, line / 2, line / 2), SeriesColours[series]);
        x += line / 2 + 4;
        const QString caption = chartSeriesCaption(series);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QPoint(x, 6 + metrics.ascent()), caption);
        x += metrics.horizontalAdvance(caption) + 14;
    }

    int maximum = 0;
    for (const DayCounts &day : FDays)
        maximum = std::max(maximum, dayTotal(day));
    const int step = gridStep(maximum);
    // top rounds the maximum up to a whole step and is never below one step, so the divisions by
    // top below cannot divide by zero. With maximum 230 and step 50, top is 250 and grid lines
    // fall at 0, 50, …, 250.
    const int top = std::max(step, step * ((maximum + step - 1) / step));
    // The axis is sized for the label of top, the largest number drawn on it.
    const int axisWidth = metrics.horizontalAdvance(locale.toString(top)) + 10;
    const QRect plot(axisWidth, 12 + line, width() - axisWidth - 10, height() - 24 - 2 * line);
    // A widget too small for a plot keeps only the legend.
    if (plot.width() < 10 || plot.height() < 10)
        return;

    // Grid lines with their numbers.
    const QColor gridColour = palette().color(QPalette::Mid);
    for (int value = 0; value <= top; value += step) {
        // The product is widened to qint64 so that height times a large count cannot overflow int
        // before the division.
        const int y = plot.bottom() - int(qint64(plot.height()) * value / top);
        painter.setPen(value == 0 ? palette().color(QPalette::Text) : gridColour);
        painter.drawLine(plot.left(), y, plot.right(), y);
        painter.setPen(palette().color(QPalette::Text));
        painter.drawText(QRect(0, y - line / 2, axisWidth - 4, line), Qt::AlignRight | Qt::AlignVCenter,
                         locale.toString(value));
    }
    // Without days, only the legend and the empty axis are drawn.
    if (FDays.isEmpty())
        return;

    // One stacked bar per day; a date under as many bars as there is room for.
    const double slot = double(plot.width()) / FDays.size();
    // A bar fills 70% of its slot, leaving gaps between bars, and stays at least one pixel wide
    // when many days share a narrow plot.
    const int barWidth = std::max(1, int(slot * 0.7));
    const QString sampleDate = locale.toString(FDays.first().day, QStringLiteral("dd.MM"));
    // Dates are written every labelEvery-th day so they do not overlap. For example, a 40-pixel
    // date plus 8 pixels of spacing in 20-pixel slots gives ceil(2.4) = 3, so every third day is
    // labelled.
    const int labelEvery = std::max(1, int(std::ceil((metrics.horizontalAdvance(sampleDate) + 8) / slot)));
    for (int i = 0; i < FDays.size(); ++i) {
        const DayCounts &day = FDays[i];
        const int left = plot.left() + int(i * slot + (slot - barWidth) / 2);
        int base = 0;
        for (int series = 0; series < ChartSeriesCount; ++series) {
            const int count = day.counts[series];
            // An empty series adds nothing to base and draws no rectangle.
            if (count == 0)
                continue;
            // y0 and y1 are the bottom and top of this segment. base sums the counts already
            // drawn, so segments stack in series order without overlapping.
            const int y0 = plot.bottom() - int(qint64(plot.height()) * base / top);
            const int y1 = plot.bottom() - int(qint64(plot.height()) * (base + count) / top);
            painter.fillRect(QRect(QPoint(left, y1), QPoint(left + barWidth - 1, y0 - 1)),
                             SeriesColours[series]);
            base += count;
        }
        if (i % labelEvery == 0) {
            painter.setPen(palette().color(QPalette::Text));
            const QString text = locale.toString(day.day, QStringLiteral("dd.MM"));
            const int centre = plot.left() + int(i * slot + slot / 2);
            // The date box is 80 pixels wide, centred on the slot rather than on the bar.
            painter.drawText(QRect(centre - 40, plot.bottom() + 4, 80, line), Qt::AlignHCenter | Qt::AlignTop,
                             text);
        }
    }
}
