#pragma once

#include <QDomElement>

// The first child element of `parent` called `name`, appended empty when missing.
QDomElement childElement(QDomElement parent, const QString &name);

// Replaces the content of `element` by `text`. A text of only white space goes into a CDATA section,
// because a reader drops such text as layout.
void setElementText(QDomElement element, const QString &text);
