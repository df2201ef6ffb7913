#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input.h>
#include <utility>

// Owns one libgsf object reference.
template <class T> class GsfRef
{
public:
    explicit GsfRef(T *object = nullptr) : FObject(object) {}
    ~GsfRef()
    {
        if (FObject)
            g_object_unref(FObject);
    }
    GsfRef(GsfRef &&other) noexcept : FObject(std::exchange(other.FObject, nullptr)) {}
    GsfRef &operator=(GsfRef &&other) noexcept
    {
        std::swap(FObject, other.FObject);
        return *this;
    }
    GsfRef(const GsfRef &) = delete;
    GsfRef &operator=(const GsfRef &) = delete;
    T *get() const { return FObject; }
    explicit operator bool() const { return FObject != nullptr; }

private:
    T *FObject;
};

// libgsf over a copy of bytes in memory.
GsfRef<GsfInput> gsfMemoryInput(const QByteArray &bytes);
// The file at `path`, read as needed. Throws FileError.
GsfRef<GsfInput> gsfFileInput(const QString &path);
// The child stream at `path` ("xl/workbook.xml"), or none (also for an empty path); names are compared
// without regard to case, as both containers define them.
GsfRef<GsfInput> gsfChild(GsfInfile *root, const QString &path);

// A libgsf input read as a sequential device, up to `limit` bytes; beyond them reading fails.
class GsfDevice final : public QIODevice
{
public:
    GsfDevice(GsfRef<GsfInput> input, qint64 limit);
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    GsfRef<GsfInput> FInput;
    qint64 FLimit;
    qint64 FRead = 0;
};
