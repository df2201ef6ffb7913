/*
 * Converts a GridLayout to and from a compact JSON object tagged with a kind string and a version
 * number. fromBytes accepts a document only when both tags match exactly and every column, sort
 * key and grouping entry is well formed. A single malformed entry rejects the whole layout rather
 * than being skipped.
 */
#include "GridLayout.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Both tags are written by toBytes and compared by fromBytes, so layouts stored with any other
// version read as nothing.
const QString Kind = QStringLiteral("ArviGridLayout");
constexpr int Version = 1;

bool isField(const QJsonValue &value)
{
    return value.isString() && !value.toString().isEmpty();
}

} // namespace

QByteArray GridLayout::toBytes() const
{
    QJsonArray columnArray;
    for (const Column &column : columns) {
        columnArray.append(QJsonObject{{QStringLiteral("field"), column.field},
                                       {QStringLiteral("width"), column.width},
                                       {QStringLiteral("visible"), column.visible}});
    }
    QJsonArray sortArray;
    for (const GridSort &key : sort) {
        sortArray.append(QJsonObject{{QStringLiteral("field"), key.field},
                                     {QStringLiteral("descending"), key.order == Qt::DescendingOrder}});
    }
    const QJsonObject root{{QStringLiteral("kind"), Kind},
                           {QStringLiteral("version"), Version},
                           {QStringLiteral("columns"), columnArray},
                           {QStringLiteral("sort"), sortArray},
                           {QStringLiteral("groupedBy"), QJsonArray::fromStringList(groupedBy)}};
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

std::optional<GridLayout> GridLayout::fromBytes(const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // A failed parse or a non-object document gives an empty object; the parse error or the
    // missing kind then returns nothing.
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || root.value(QStringLiteral("kind")) != Kind ||
        root.value(QStringLiteral("version")) != Version)
        return std::nullopt;

    GridLayout layout;
    // A missing or non-array entry reads as an empty array, giving a layout with no columns rather
    // than a failure.
    for (const QJsonValue value : root.value(QStringLiteral("columns")).toArray()) {
        const QJsonObject column = value.toObject();
        const QJsonValue field = column.value(QStringLiteral("field"));
        const QJsonValue width = column.value(QStringLiteral("width"));
        const QJsonValue visible = column.value(QStringLiteral("visible"));
        // Width must be a JSON number whose integer value is at least 0: toInt(-1) yields -1 for a
        // non-whole number such as 12.5, so that number is rejected as well as negative widths.
        if (!isField(field) || !width.isDouble() || width.toInt(-1) < 0 || !visible.isBool())
            return std::nullopt;
        layout.columns.append({field.toString(), width.toInt(), visible.toBool()});
    }
    for (const QJsonValue value : root.value(QStringLiteral("sort")).toArray()) {
        const QJsonObject key = value.toObject();
        const QJsonValue field = key.value(QStringLiteral("field"));
        const QJsonValue descending = key.value(QStringLiteral("descending"));
        if (!isField(field) || !descending.isBool())
            return std::nullopt;
        layout.sort.append(
            {field.toString(), descending.toBool() ? Qt::DescendingOrder : Qt::AscendingOrder});
    }
    // A grouping entry that is not a non-empty string rejects the layout, like the column and sort
    // entries above.
    for (const QJsonValue field : root.value(QStringLiteral("groupedBy")).toArray()) {
        if (!isField(field))
            return std::nullopt;
        layout.groupedBy.append(field.toString());
    }
    return layout;
}
