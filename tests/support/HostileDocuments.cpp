/*
 * Builds named XML documents that each probe one way a reader can fail or run out of memory: deep
 * nesting, entity expansion, an external entity, a huge file, bad encoding, a NUL, a wrong root
 * and many attributes. element() wraps an optional prolog and the content in the XML declaration
 * and the given root. writeHostileFile() writes the bytes and then grows the file by `padding`.
 */
#include "HostileDocuments.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace {

QByteArray element(const QString &root, const QString &prolog, const QString &content)
{
    return (u"<?xml version=\"1.0\" encoding=\"utf-8\"?>"_s + prolog + u"<%1>"_s.arg(root) + content +
            u"</%1>"_s.arg(root))
        .toUtf8();
}

QString nested(int depth)
{
    return u"<a>"_s.repeated(depth) + u"</a>"_s.repeated(depth);
}

QString billionLaughs(const QString &root)
{
    QString dtd = u"<!DOCTYPE %1 [<!ENTITY e0 \"lol\">"_s.arg(root);
    // Each level holds ten references to the one below, so &e9; expands to 10^9 copies of "lol",
    // about 3 GB of text.
    for (int level = 1; level <= 9; ++level)
        dtd += u"<!ENTITY e%1 \"%2\">"_s.arg(level).arg(u"&e%1;"_s.arg(level - 1).repeated(10));
    return dtd + u"]>"_s;
}

// Short attributes up to about `bytes`, 64 to a tag: cheap to write, costly where a reader makes an object
// of each.
QString shortAttributes(qsizetype bytes)
{
    QString tag = u"<a"_s;
    for (int i = 0; i < 64; ++i)
        tag += u" %1%2=''"_s.arg(QChar(u'a' + i / 26), QChar(u'a' + i % 26));
    tag += u"/>"_s;
    // A tag is 388 characters: 64 attributes of six characters each, plus "<a" and "/>". So
    // 15,000,000 bytes give 38,659 tags.
    return tag.repeated(bytes / tag.size());
}

} // namespace

std::vector<HostileDocument> hostileDocuments(const QString &root)
{
    // One 4,000-character entity referenced 100,000 times is under 1 MB on disk but expands to 400
    // million characters.
    const QString quadratic = u"<!DOCTYPE %1 [<!ENTITY e \"%2\">]>"_s.arg(root, QString(4000, u'x'));
    const QString external = u"<!DOCTYPE %1 [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"_s.arg(root);
    return {
        {"4,500 levels deep", element(root, {}, nested(4500))},
        {"100,000 levels deep", element(root, {}, nested(100000))},
        {"quadratic entities", element(root, quadratic, u"&e;"_s.repeated(100000))},
        {"billion laughs", element(root, billionLaughs(root), u"&e9;"_s)},
        {"external entity", element(root, external, u"&x;"_s)},
        {"100 MB", element(root, {}, {}), 100 * 1024 * 1024},
        {"invalid UTF-8", element(root, {}, {}).replace("><", ">\xC3\x28\xFF<")},
        {"a NUL character", element(root, {}, {}).replace("><", QByteArray(">a\0b<", 5))},
        {"the wrong root", element(u"Baska"_s, {}, {})},
        {"15 MB of short attributes", element(root, {}, shortAttributes(15'000'000))},
    };
}

bool writeHostileFile(const QString &fileName, const HostileDocument &document)
{
    QFile file(fileName);
    // For the 100 MB case only a short document is written, and resize fills the rest of the file
    // with zero bytes.
    return file.open(QIODevice::WriteOnly) && file.write(document.bytes) == document.bytes.size() &&
           file.resize(document.bytes.size() + document.padding);
}
