/*
 * Writes an authorised user's row and the user's store rows on the given connection in one
 * transaction, returning the user's id.
 */
#include "YetkiliKullanici.h"

#include "AdminSql.h"
#include "platform/data/Connection.h"
#include "platform/data/SqlDialect.h"

namespace {

const QString kUserTable = QStringLiteral("tbKSNYetkiliKullanici");

// A null text stays NULL in the table, as the dialog's data set would store it.
QVariant nullable(const QString &text)
{
    // Only a null QString becomes NULL; an empty but non-null text is stored as an empty string.
    return text.isNull() ? QVariant() : QVariant(text);
}

} // namespace

int storeYetkiliKullanici(Connection &connection, const YetkiliKullanici &user)
{
    const QStringList columns{QStringLiteral("adi"), QStringLiteral("soyadi"),
                              QStringLiteral("cep_telefonu")};
    QVariantMap values{{columns.at(0), nullable(user.adi)},
                       {columns.at(1), nullable(user.soyadi)},
                       {columns.at(2), nullable(user.cepTelefonu)}};
    const SqlDialect &dialect = connection.dialect();

    // Nothing is committed unless every statement below succeeds and commit is reached.
    Transaction transaction(connection);
    int id = user.id;
    if (id < 0) {
        // A negative id inserts a row and takes the new id from the returned column. Any other id
        // updates the row whose key is passed as Old_id.
        id = connection.scalar(dialect.insertReturning(kUserTable, columns, QStringLiteral("id")), values)
                 .toInt();
    } else {
        values.insert(QStringLiteral("Old_id"), id);
        connection.execute(dialect.updateByKey(kUserTable, columns, QStringLiteral("id")), values);
    }
    const QString userId = QStringLiteral("yetkili_kullanici_id");
    // Every store row of the user is deleted, then one row is inserted per code in list order, so
    // the stored set matches depoKodlari; an empty list leaves the user with no stores.
    connection.execute(AdminSql::deleteStoreRowsOfUser(), {{userId, id}});
    for (const QString &code : user.depoKodlari)
        connection.execute(AdminSql::insertStoreRowOfUser(),
                           {{userId, id}, {QStringLiteral("depo_kodu"), code}});
    transaction.commit();
    return id;
}
