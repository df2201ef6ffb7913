/*
 * Wraps libgsf for the readers. It initializes the library once, opens inputs over a copy of bytes
 * or over a file, and finds a child stream in a container by a case-insensitive path. It also
 * reads an input as a read-only sequential QIODevice capped at a byte count. gsfFileInput turns
 * libgsf's error into a FileError with its message, and GsfDevice counts what it has read.
 */
#include "GsfInput.h"

#include "platform/Error.h"

#include <QFile>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>
#include <mutex>

namespace {

void initGsf()
{
    // std::call_once runs gsf_init once, even when several threads open inputs at the same time;
    // each entry point here calls initGsf before it touches libgsf.
    static std::once_flag ready;
    std::call_once(ready, [] { gsf_init(); });
}

} // namespace

GsfRef<GsfInput> gsfMemoryInput(const QByteArray &bytes)
{
    initGsf();
    // The input is built over a clone of the bytes, so it does not depend on `bytes` outliving it.
    return GsfRef<GsfInput>(
        gsf_input_memory_new_clone(reinterpret_cast<const guint8 *>(bytes.constData()), bytes.size()));
}

GsfRef<GsfInput> gsfFileInput(const QString &path)
{
    initGsf();
    GError *error = nullptr;
    GsfRef<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    // The message is taken before the error is freed; it stays empty when libgsf reported no
    // error.
    const QString reason = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    if (!input)
        throw FileError(QStringLiteral("Dosya açılamadı: %1").arg(reason));
    return input;
}

namespace {

// The child at `parts` below `folder`. A zip may hold "xl/a.xml" and "XL/b.xml" as two folders, so
// every folder whose name matches is tried.
GsfRef<GsfInput> childAt(GsfInfile *folder, QList<QByteArray> parts)
{
    // `parts` is a copy, so taking its first part here leaves the caller's list whole: for
    // "xl/workbook.xml" this call matches "xl" and the recursion matches "workbook.xml".
    const QByteArray part = parts.takeFirst();
    const QString name = QString::fromUtf8(part);
    for (int i = 0; i < gsf_infile_num_children(folder); ++i) {
        if (QString::fromUtf8(gsf_infile_name_by_index(folder, i)).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        GsfRef<GsfInput> child(gsf_infile_child_by_index(folder, i));
        if (parts.isEmpty())
            return child;
        // A match that is a stream and not a folder cannot hold the remaining parts, so the loop
        // goes on to the next match.
        if (child && GSF_IS_INFILE(child.get())) {
            if (GsfRef<GsfInput> found = childAt(GSF_INFILE(child.get()), parts))
                return found;
        }
    }
    return GsfRef<GsfInput>();
}

} // namespace

GsfRef<GsfInput> gsfChild(GsfInfile *root, const QString &path)
{
    if (path.isEmpty())
        return GsfRef<GsfInput>();
    return childAt(root, path.toUtf8().split('/'));
}

GsfDevice::GsfDevice(GsfRef<GsfInput> input, qint64 limit) : FInput(std::move(input)), FLimit(limit)
{
    open(QIODevice::ReadOnly);
}

qint64 GsfDevice::readData(char *data, qint64 maxSize)
{
    // Asks for no more than libgsf says remains, so at the end of the input the device returns 0
    // instead of failing.
    const qint64 step = std::min<qint64>(maxSize, gsf_input_remaining(FInput.get()));
    if (step <= 0)
        return 0;
    // The whole step is checked against the limit before reading: with a limit of 100, 90 bytes
    // read and a request for 20, the read fails even though 10 would still fit.
    if (FRead + step > FLimit ||
        !gsf_input_read(FInput.get(), size_t(step), reinterpret_cast<guint8 *>(data)))
        return -1;
    FRead += step;
    return step;
}
