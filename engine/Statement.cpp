#include "Statement.h"

#include "Database.h"
#include "EDatabaseError.h"
#include "FieldValue.h"
#include "ServerStatement.h"

#include <sqlite3.h>

QString sqliteMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

Statement::Statement(Database& db, const QString& sql) : sql_(sql)
{
    if (ServerSession* server = db.server()) {
        server_ = std::make_unique<ServerStatement>(*server, sql);
        return;
    }
    db_ = db.handle();
    prepare();
}

Statement::Statement(sqlite3* db, const QString& sql) : db_(db), sql_(sql)
{
    prepare();
}

void Statement::prepare()
{
    const QString& sql = sql_;
    const QByteArray utf8 = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &st_, nullptr) != SQLITE_OK) {
        const QString msg = sqliteMessage(db_);
        sqlite3_finalize(st_);
        st_ = nullptr;
        throw EDatabaseError(msg);
    }
}

Statement::~Statement()
{
    if (st_)
        sqlite3_finalize(st_);
}

void Statement::fail(const char* what) const
{
    if (!db_)
        throw EDatabaseError(QString::fromLatin1(what));
    throw EDatabaseError(QString::fromLatin1(what) + QStringLiteral(": ") + sqliteMessage(db_));
}

void Statement::reset()
{
    if (server_) {
        server_->reset();
        hasRow_ = false;
        return;
    }
    sqlite3_reset(st_);
    hasRow_ = false;
}

void Statement::bind(int index, const QVariant& v)
{
    if (server_) {
        server_->bind(index, v);
        return;
    }
    int rc = SQLITE_OK;
    if (!v.isValid() || v.isNull()) {
        rc = sqlite3_bind_null(st_, index);
    } else {
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(st_, index, v.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(st_, index, v.toDouble());
            break;
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(st_, index, t.constData(), static_cast<int>(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK)
        fail("Cannot bind a value");
}

void Statement::bindAll(const QVariantList& values, int first)
{
    for (int i = 0; i < values.size(); ++i)
        bind(first + i, values[i]);
}

int Statement::parameterCount() const
{
    if (server_)
        return server_->parameterCount();
    return sqlite3_bind_parameter_count(st_);
}

QString Statement::parameterName(int index) const
{
    if (server_)
        return server_->parameterName(index);
    const char* n = sqlite3_bind_parameter_name(st_, index);
    return n ? QString::fromUtf8(n) : QString();
}

bool Statement::step()
{
    if (server_)
        return hasRow_ = server_->step();
    const int rc = sqlite3_step(st_);
    if (rc == SQLITE_ROW)
        return hasRow_ = true;
    hasRow_ = false;
    if (rc == SQLITE_DONE)
        return false;
    const QString msg = sqliteMessage(db_);
    sqlite3_reset(st_);
    throw EDatabaseError(msg);
}

void Statement::exec()
{
    while (step()) {
    }
}

int Statement::columnCount() const
{
    if (server_)
        return server_->columnCount();
    return sqlite3_column_count(st_);
}

QString Statement::columnName(int col) const
{
    if (server_)
        return server_->columnName(col);
    return QString::fromUtf8(sqlite3_column_name(st_, col));
}

bool Statement::isNull(int col) const
{
    if (server_)
        return server_->isNull(col);
    return sqlite3_column_type(st_, col) == SQLITE_NULL;
}

qint64 Statement::int64(int col) const
{
    if (server_)
        return server_->int64(col);
    return sqlite3_column_int64(st_, col);
}

double Statement::real(int col) const
{
    if (server_)
        return server_->real(col);
    if (sqlite3_column_type(st_, col) == SQLITE_TEXT)
        return storedNumber(text(col));  // not read as 0
    return sqlite3_column_double(st_, col);
}

QString Statement::text(int col) const
{
    if (server_)
        return server_->text(col);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(st_, col)) : QString();
}

QVariant Statement::value(int col) const
{
    if (server_)
        return server_->value(col);
    switch (sqlite3_column_type(st_, col)) {
    case SQLITE_INTEGER:
        return static_cast<qlonglong>(sqlite3_column_int64(st_, col));
    case SQLITE_FLOAT:
        return sqlite3_column_double(st_, col);
    case SQLITE_NULL:
        return {};
    default:
        return text(col);
    }
}

const char* Statement::utf8(int col, int& size) const
{
    if (server_) {
        if (server_->isNull(col)) {
            size = 0;
            return nullptr;
        }
        return server_->bytes(col, size);
    }
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st_, col));
    size = p ? sqlite3_column_bytes(st_, col) : 0;
    return p;
}

qint64 Statement::changes() const
{
    return server_ ? server_->changes() : sqlite3_changes64(db_);
}
