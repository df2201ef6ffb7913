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
    static std::once_flag ready;
    std::call_once(ready, [] { gsf_init(); });
}

} // namespace

GsfRef<GsfInput> gsfMemoryInput(const QByteArray &bytes)
{
    initGsf();
    return GsfRef<GsfInput>(
        gsf_input_memory_new_clone(reinterpret_cast<const guint8 *>(bytes.constData()), bytes.size()));
}

GsfRef<GsfInput> gsfFileInput(const QString &path)
{
    initGsf();
    GError *error = nullptr;
    GsfRef<GsfInput> input(gsf_input_stdio_new(QFile::encodeName(path).constData(), &error));
    const QString reason = error ? QString::fromUtf8(error->message) : QString();
    if (error)
        g_error_free(error);
    if (!input)
        throw FileError(QStringLiteral("Dosya açılamadı: %1").arg(reason));
    return input;
}

GsfRef<GsfInput> gsfChild(GsfInfile *root, const QString &path)
{
    const QList<QByteArray> parts = path.toUtf8().split('/');
    GsfRef<GsfInput> current(GSF_INPUT(g_object_ref(root)));
    for (const QByteArray &part : parts) {
        if (!GSF_IS_INFILE(current.get()))
            return GsfRef<GsfInput>();
        current = GsfRef<GsfInput>(gsf_infile_child_by_name(GSF_INFILE(current.get()), part.constData()));
        if (!current)
            return current;
    }
    return current;
}

GsfDevice::GsfDevice(GsfRef<GsfInput> input, qint64 limit) : FInput(std::move(input)), FLimit(limit)
{
    open(QIODevice::ReadOnly);
}

qint64 GsfDevice::readData(char *data, qint64 maxSize)
{
    const qint64 step = std::min<qint64>(maxSize, gsf_input_remaining(FInput.get()));
    if (step <= 0)
        return 0;
    if (FRead + step > FLimit ||
        !gsf_input_read(FInput.get(), size_t(step), reinterpret_cast<guint8 *>(data)))
        return -1;
    FRead += step;
    return step;
}
