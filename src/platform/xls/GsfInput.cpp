#include "GsfInput.h"

#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-utils.h>
#include <mutex>

GsfRef<GsfInput> gsfMemoryInput(const QByteArray &bytes)
{
    static std::once_flag gsfReady;
    std::call_once(gsfReady, [] { gsf_init(); });
    return GsfRef<GsfInput>(gsf_input_memory_new(reinterpret_cast<const guint8 *>(bytes.constData()),
                                                 bytes.size(), FALSE));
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
