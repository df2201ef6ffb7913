/*
 * Helpers that change a QDomDocument in place; the elements they take are handles onto the
 * document's nodes, so their changes land in the document.
 */
#include "DomElements.h"

#include <QDomDocument>

QDomElement childElement(QDomElement parent, const QString &name)
{
    QDomElement child = parent.firstChildElement(name);
    if (child.isNull())
        child = parent.appendChild(parent.ownerDocument().createElement(name)).toElement();
    return child;
}

void setElementText(QDomElement element, const QString &text)
{
    // Every child goes, text, CDATA or elements alike; an empty text then leaves the element
    // empty.
    while (element.hasChildNodes())
        element.removeChild(element.firstChild());
    if (text.isEmpty())
        return;
    QDomDocument document = element.ownerDocument();
    if (text.trimmed().isEmpty())
        element.appendChild(document.createCDATASection(text));
    else
        element.appendChild(document.createTextNode(text));
}

QString takeXmlDeclaration(QDomDocument &document)
{
    const QDomNode first = document.firstChild();
    // Only an "xml" processing instruction as the very first node counts as the declaration.
    if (!first.isProcessingInstruction() || first.nodeName() != u"xml")
        return {};
    const QString declaration = first.nodeValue();
    document.removeChild(first);
    return declaration;
}
