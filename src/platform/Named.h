#pragma once

#include <QString>

// `object` with `name` as its objectName, for member initialisers: components are found by their names.
template <class T> T *named(T *object, const QString &name)
{
    object->setObjectName(name);
    return object;
}
