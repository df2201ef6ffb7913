#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

// Hostile and broken versions of a document with root element `root`, for every reader of XML files.
struct HostileDocument
{
    const char *name;
    QByteArray bytes;
    qint64 padding = 0; // zero bytes the file gets after `bytes`, written sparse
};

std::vector<HostileDocument> hostileDocuments(const QString &root);

// Writes `document` to `fileName`; false when that fails.
bool writeHostileFile(const QString &fileName, const HostileDocument &document);
