#include "ServerSql.h"

#include "TableFormat.h"

#include <QSet>

namespace {

bool wordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool wordPart(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Words of SQL itself: never a table or field, even where a field is spelt the same.
const QSet<QString>& sqlWords()
{
    static const QSet<QString> words{
        QStringLiteral("select"), QStringLiteral("from"),     QStringLiteral("where"),   QStringLiteral("and"),
        QStringLiteral("or"),     QStringLiteral("not"),      QStringLiteral("null"),    QStringLiteral("is"),
        QStringLiteral("as"),     QStringLiteral("asc"),      QStringLiteral("desc"),    QStringLiteral("limit"),
        QStringLiteral("offset"), QStringLiteral("union"),    QStringLiteral("all"),     QStringLiteral("distinct"),
        QStringLiteral("on"),     QStringLiteral("join"),     QStringLiteral("left"),    QStringLiteral("right"),
        QStringLiteral("inner"),  QStringLiteral("outer"),    QStringLiteral("cross"),   QStringLiteral("in"),
        QStringLiteral("set"),    QStringLiteral("values"),   QStringLiteral("into"),    QStringLiteral("insert"),
        QStringLiteral("update"), QStringLiteral("delete"),   QStringLiteral("default"), QStringLiteral("case"),
        QStringLiteral("when"),   QStringLiteral("then"),     QStringLiteral("else"),    QStringLiteral("end"),
        QStringLiteral("returning"), QStringLiteral("between"), QStringLiteral("like"),  QStringLiteral("exists"),
        QStringLiteral("order"),  QStringLiteral("by"),       QStringLiteral("group"),   QStringLiteral("having"),
        QStringLiteral("true"),   QStringLiteral("false"),    QStringLiteral("collate"), QStringLiteral("with"),
        QStringLiteral("cast"),   QStringLiteral("nulls"),    QStringLiteral("first"),   QStringLiteral("last")};
    return words;
}

}  // namespace

ServerSql serverSql(const QString& s, const QHash<QString, QString>& names)
{
    ServerSql out;
    QString& t = out.text;
    t.reserve(s.size() + 16);
    int highest = 0;
    const auto mark = [&](int index) {
        while (out.parameterNames.size() < index)
            out.parameterNames << QString();
        highest = std::max(highest, index);
        t += QLatin1Char('$') + QString::number(index);
    };
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const QChar c = s[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A text or a quoted name, as it stands (a doubled quote stays inside).
            const qsizetype start = i++;
            while (i < n) {
                if (s[i] == c) {
                    if (i + 1 < n && s[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                ++i;
            }
            t += QStringView(s).mid(start, i - start);
        } else if (c == QLatin1Char('-') && i + 1 < n && s[i + 1] == QLatin1Char('-')) {
            const qsizetype start = i;
            while (i < n && s[i] != QLatin1Char('\n'))
                ++i;
            t += QStringView(s).mid(start, i - start);
        } else if (c == QLatin1Char('?')) {
            ++i;
            const qsizetype start = i;
            while (i < n && s[i].isDigit())
                ++i;
            mark(i > start ? s.mid(start, i - start).toInt() : highest + 1);
        } else if ((c == QLatin1Char(':') || c == QLatin1Char('@')) && i + 1 < n && wordStart(s[i + 1]) &&
                   !(i > 0 && s[i - 1] == QLatin1Char(':'))) {
            const qsizetype start = i++;
            while (i < n && wordPart(s[i]))
                ++i;
            const QString name = s.mid(start, i - start);
            const int known = static_cast<int>(out.parameterNames.indexOf(name));
            if (known >= 0) {
                mark(known + 1);
            } else {
                mark(highest + 1);
                out.parameterNames[highest - 1] = name;
            }
        } else if (wordStart(c) && !(i > 0 && (wordPart(s[i - 1]) || s[i - 1] == QLatin1Char('$')))) {
            const qsizetype start = i;
            while (i < n && wordPart(s[i]))
                ++i;
            const QString word = s.mid(start, i - start);
            qsizetype next = i;
            while (next < n && s[next].isSpace())
                ++next;
            const bool call = next < n && s[next] == QLatin1Char('(');
            const QString lower = word.toLower();
            const auto own = names.constFind(lower);
            if (own != names.constEnd() && !call && !sqlWords().contains(lower))
                t += quoteIdent(*own);
            else
                t += word;
        } else {
            t += c;
            ++i;
        }
    }
    return out;
}
