#pragma once

#include <sql.h>
#include <sqlext.h>

// An ODBC 3 environment of the driver manager for its catalogue calls (drivers, data sources), freed with
// the object. Null when the driver manager could not make one.
class OdbcEnvironment
{
public:
    OdbcEnvironment()
    {
        if (SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &FHandle)))
            SQLSetEnvAttr(FHandle, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        else
            FHandle = SQL_NULL_HENV;
    }
    ~OdbcEnvironment()
    {
        if (FHandle != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, FHandle);
    }
    OdbcEnvironment(const OdbcEnvironment &) = delete;
    OdbcEnvironment &operator=(const OdbcEnvironment &) = delete;

    explicit operator bool() const { return FHandle != SQL_NULL_HENV; }
    SQLHENV handle() const { return FHandle; }

private:
    SQLHENV FHandle = SQL_NULL_HENV;
};
