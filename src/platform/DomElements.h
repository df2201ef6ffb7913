#pragma once

#include <QDomElement>

class QDomDocument;

// The first child element of `parent` called `name`, appended empty when missing.
QDomElement childElement(QDomElement parent, const QString &name);

// Replaces the content of `element` by `text`. A text of only white space goes into a CDATA section,
// because a reader drops such text as layout.
void setElementText(QDomElement element, const QString &text);

// Takes the XML declaration out of `document` and returns its content (empty when there is none), so that
// it is written back by hand: the DOM's own writer warns about every encoding name that is not Unicode.
QString takeXmlDeclaration(QDomDocument &document);
