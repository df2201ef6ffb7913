#include "Schema.h"

#include "platform/Error.h"
#include "platform/data/Connection.h"

#include <QFile>

namespace {

// The script texts are resources of this library, one file per script and provider.
QString scriptText(Provider provider, QStringView name)
{
    const QString folder =
        provider == Provider::Sqlite ? QStringLiteral("sqlite") : QStringLiteral("sqlserver");
    QFile file(u":/db/sql/" + folder + u'/' + name + u".sql");
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Veri tabanı betiği okunamadı: %1").arg(file.fileName()));
    return QString::fromUtf8(file.readAll());
}

} // namespace

namespace Schema {

SqlScript scrptVeriTabani(Provider provider)
{
    return SqlScript(scriptText(provider, u"scrptVeriTabani"));
}

SqlScript scrptTablo(Provider provider)
{
    return SqlScript(scriptText(provider, u"scrptTablo"));
}

SqlScript scrptUpdate1(Provider provider)
{
    return SqlScript(scriptText(provider, u"scrptUpdate1"));
}

QString passwordWideningStatement(Provider provider)
{
    // SQLite keeps values of any length whatever the declared varchar size.
    if (provider == Provider::Sqlite)
        return {};
    return QStringLiteral("ALTER TABLE tbKSNSMSAyarlari ALTER COLUMN parola VARCHAR (255)");
}

} // namespace Schema

void VeriTabaniTablosuOlustur(Connection &connection)
{
    connection.runScript(Schema::scrptVeriTabani(connection.params().provider));
}

void TablolariOlustur(Connection &connection)
{
    // A batch that fails is skipped silently and the next one runs.
    const Provider provider = connection.params().provider;
    connection.runScript(Schema::scrptTablo(provider));
    connection.runScript(Schema::scrptUpdate1(provider));
    const QString widening = Schema::passwordWideningStatement(provider);
    if (widening.isEmpty())
        return;
    try {
        connection.execute(widening);
    } catch (const DatabaseError &) {
        // Ignored like every other creation error: the table may be missing or in use.
    }
}
