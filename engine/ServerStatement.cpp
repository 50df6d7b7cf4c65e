#include "ServerStatement.h"

#include "FieldValue.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// The server's types (pg_type oids) the views read.
constexpr unsigned kBool = 16, kInt8 = 20, kInt2 = 21, kInt4 = 23, kFloat4 = 700, kFloat8 = 701, kTimestamp = 1114,
                   kNumeric = 1700;

bool whole(unsigned t)
{
    return t == kInt8 || t == kInt2 || t == kInt4;
}

bool number(unsigned t)
{
    return t == kFloat4 || t == kFloat8 || t == kNumeric;
}

double parseNumber(const char* p)
{
    if (std::strcmp(p, "NaN") == 0)
        return std::nan("");
    if (std::strcmp(p, "Infinity") == 0)
        return HUGE_VAL;
    if (std::strcmp(p, "-Infinity") == 0)
        return -HUGE_VAL;
    return std::strtod(p, nullptr);  // the C locale: the server writes a point
}

}  // namespace

ServerStatement::ServerStatement(ServerSession& session, const QString& sql)
    : session_(session), sql_(sql), prepared_(&session.prepare(sql)), epoch_(session.epoch())
{
    params_ = QList<ServerParam>(prepared_->parameterNames.size());
}

const ServerSession::Prepared& ServerStatement::prepared() const
{
    if (epoch_ != session_.epoch()) {
        prepared_ = &session_.prepare(sql_);
        epoch_ = session_.epoch();
    }
    return *prepared_;
}

QString ServerStatement::parameterName(int index) const
{
    return prepared().parameterNames.value(index - 1);
}

void ServerStatement::reset()
{
    result_ = ServerResult();
    ran_ = false;
    row_ = -1;
}

void ServerStatement::bind(int index, const QVariant& v)
{
    if (index < 1 || index > params_.size())
        return;  // as SQLite, a parameter the statement does not have is not bound
    ServerParam& p = params_[index - 1];
    if (!v.isValid() || v.isNull()) {
        p = std::nullopt;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        p = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        p = std::isnan(d) ? QByteArray("NaN") : std::isinf(d) ? QByteArray(d > 0 ? "Infinity" : "-Infinity")
                                                             : QByteArray::number(d, 'g', 17);
        break;
    }
    default:
        p = v.toString().toUtf8();
    }
}

bool ServerStatement::step()
{
    if (!ran_) {
        session_.reconnectIfLost();
        const QByteArray& name = prepared().name;
        ran_ = true;
        row_ = -1;
        result_ = session_.connection().execPreparedAfter(session_.takeDeferred(), name, params_);
    }
    if (row_ + 1 >= result_.rows()) {
        row_ = result_.rows();
        return false;
    }
    ++row_;
    return true;
}

bool ServerStatement::isNull(int col) const
{
    return result_.isNull(row_, col);
}

qint64 ServerStatement::int64(int col) const
{
    if (isNull(col))
        return 0;
    const char* p = result_.bytes(row_, col);
    const unsigned t = prepared().types.value(col);
    if (t == kBool)
        return *p == 't' ? 1 : 0;
    if (number(t))
        return static_cast<qint64>(parseNumber(p));
    return std::strtoll(p, nullptr, 10);
}

double ServerStatement::real(int col) const
{
    if (isNull(col))
        return 0.0;
    const unsigned t = prepared().types.value(col);
    if (t == kBool || whole(t))
        return static_cast<double>(int64(col));
    if (!number(t))
        return storedNumber(text(col));
    return parseNumber(result_.bytes(row_, col));
}

QString ServerStatement::text(int col) const
{
    if (isNull(col))
        return {};
    const unsigned t = prepared().types.value(col);
    if (t == kBool)
        return QString::number(int64(col));
    QString s = QString::fromUtf8(result_.bytes(row_, col), result_.length(row_, col));
    if (t == kTimestamp && s.size() > 10 && s[10] == QLatin1Char(' '))
        s[10] = QLatin1Char('T');
    return s;
}

QVariant ServerStatement::value(int col) const
{
    if (isNull(col))
        return {};
    const unsigned t = prepared().types.value(col);
    if (t == kBool || whole(t))
        return static_cast<qlonglong>(int64(col));
    if (number(t))
        return real(col);
    return text(col);
}

const char* ServerStatement::bytes(int col, int& size) const
{
    size = result_.length(row_, col);
    return result_.bytes(row_, col);
}
