#include "Table.h"

#include "Database.h"
#include "EDatabaseError.h"
#include "FieldValue.h"
#include "ServerSession.h"
#include "Statement.h"

#include <QDateTime>
#include <algorithm>
#include <limits>
#include <sqlite3.h>

Table::Table(Database& db, const QString& name, const QString& tableName, const QStringList& fieldNames)
    : DataSet(db, name), tableName_(tableName)
{
    format_ = db.format(tableName);
    if (!format_)
        throw EDatabaseError(QStringLiteral("%1: unknown table %2").arg(name, tableName));
    if (fieldNames.isEmpty()) {
        for (int i = 0; i < format_->fields.size(); ++i)
            columns_ << i;
    } else {
        for (const QString& n : fieldNames) {
            const int i = format_->fieldIndex(n);
            if (i < 0)
                throw EDatabaseError(QStringLiteral("%1: table %2 has no field %3").arg(name, tableName, n));
            columns_ << i;
        }
    }
    for (int i : columns_) {
        // A row with an empty key field could not be found again by its key: keys are required.
        FieldDef def = format_->fields[i];
        for (const QString& k : format_->keyFields)
            if (k.compare(def.name, Qt::CaseInsensitive) == 0 && def.type != FieldType::AutoInc)
                def.required = true;
        addDataField(def);
    }
    selectLists();
    for (int i = 0; i < columns_.size(); ++i)
        fullColumns_ << i + 1;
    read_ = QVector<bool>(columns_.size(), false);
    indexFields_ = format_->keyOrder();
    rebuildNarrowList();
}

Table::~Table()
{
    close();
}

// The select lists of the back end the database is on now (a view is made before the database
// is told which it is): the row's key first, then the fields, then (on a server) the row's version.
void Table::selectLists()
{
    rowIdSql_ = database().rowIdColumn(*format_);
    versioned_ = database().onServer();
    QStringList cols{rowIdSql_};
    for (int i : columns_)
        cols << quoteIdent(format_->fields[i].name);
    if (versioned_)
        cols << QLatin1String(kServerRowVersion);
    selectList_ = cols.join(QStringLiteral(", "));
    narrowListRead_.clear();
    insertSql_.clear();
}

// ---------------------------------------------------------------- order and link

void Table::setIndexName(const QString& indexName)
{
    if (indexName.isEmpty()) {
        indexFields_ = format_->keyOrder();
    } else {
        const IndexDef* ix = format_->index(indexName);
        if (!ix)
            throw EDatabaseError(QStringLiteral("%1: table %2 has no index %3").arg(name(), tableName_, indexName));
        indexFields_ = ix->fields;
        indexNoCase_ = ix->caseInsensitive;
    }
    if (indexName.isEmpty())
        indexNoCase_ = false;
    indexName_ = indexName;
    if (active()) {
        resolveOrder();
        refresh();
    }
}

void Table::setIndexFieldNames(const QStringList& fields)
{
    for (const QString& f : fields)
        typeOfField(f);
    indexName_.clear();
    indexFields_ = fields;
    indexNoCase_ = false;
    if (active()) {
        resolveOrder();
        refresh();
    }
}

void Table::setMasterSource(DataSource* master, const QStringList& masterFields)
{
    if (masterFields.size() > indexFields_.size())
        throw EDatabaseError(QStringLiteral("%1: the index has fewer fields than the master link").arg(name()));
    setMasterLink(master, masterFields, indexFields_.mid(0, masterFields.size()));
}

void Table::resolveOrder()
{
    const QStringList oldOrder = orderFields_;
    const bool oldNoCase = indexNoCase_;
    orderFields_.clear();
    orderColumns_.clear();
    const int ai = format_->autoIncIndex();
    for (const QString& f : indexFields_) {
        bool fixed = false;
        if (masterSource())
            for (const QString& d : detailFields())
                fixed = fixed || d.compare(f, Qt::CaseInsensitive) == 0;
        if (fixed)
            continue;
        if (ai >= 0 && format_->fields[ai].name.compare(f, Qt::CaseInsensitive) == 0)
            break;  // the row id itself: later fields cannot change the order
        Field* field = findField(f);
        if (!field || field->isCalculated())
            throw EDatabaseError(QStringLiteral("%1: index field %2 is not among the view's fields").arg(name(), f));
        orderFields_ << field->fieldName();
        orderColumns_ << field->slot();
        read_[field->slot()] = true;
    }
    rebuildNarrowList();
    if (orderFields_ != oldOrder || indexNoCase_ != oldNoCase)
        clearReadMemo();
}

void Table::rebuildNarrowList()
{
    // The same fields as last time (a filter set again) keep the list they had.
    if (read_ != narrowListRead_ || narrowColumns_.size() != columns_.size()) {
        QStringList cols{rowIdSql_};
        narrowColumns_ = QVector<int>(columns_.size(), -1);
        for (int i = 0; i < columns_.size(); ++i)
            if (read_[i]) {
                narrowColumns_[i] = static_cast<int>(cols.size());
                cols << quoteIdent(dataFields()[i]->fieldName());
            }
        if (versioned_)
            cols << QLatin1String(kServerRowVersion);
        narrowList_ = cols.join(QStringLiteral(", "));
        narrowListRead_ = read_;
        clearReadMemo();
    }
}

void Table::clearReadMemo()
{
    for (auto& m : readMemo_)
        m.clear();
}

bool Table::walksNarrow(Role role) const
{
    // A filter callback may read any field of a candidate row: then every field is selected.
    return (role == Forward || role == Backward) && !hasFilterCallback();
}

QString Table::orderExpr(int i) const
{
    return indexNoCase_ ? database().noCase(quoteIdent(orderFields_[i])) : quoteIdent(orderFields_[i]);
}

QString Table::orderMark() const
{
    // The data file compares by the collation of the field's side; the server lowers both sides.
    return indexNoCase_ && versioned_ ? database().noCase(QStringLiteral("?")) : QStringLiteral("?");
}

QString Table::selectSql(Role role, const QString& extraCondition, bool ascending) const
{
    QString sql = QStringLiteral("SELECT ") + (walksNarrow(role) ? narrowList_ : selectList_) + QStringLiteral(" FROM ") +
                  quoteIdent(format_->fileName);
    QStringList conds;
    if (!where_.isEmpty())
        conds << where_;
    if (!extraCondition.isEmpty())
        conds << QLatin1Char('(') + extraCondition + QLatin1Char(')');
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    const QString dir = ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC");
    const QString nulls = database().nullsFirst(ascending);
    QStringList order;
    for (int i = 0; i < orderFields_.size(); ++i)
        order << orderExpr(i) + dir + nulls;
    order << rowIdSql_ + dir;
    return sql + QStringLiteral(" ORDER BY ") + order.join(QStringLiteral(", "));
}

// Strictly after (forward) or before the key in the view's order; NULL sorts first.
QString Table::seekCondition(const QVariantList& key, bool forward, QVariantList& params, bool inclusive) const
{
    const int n = static_cast<int>(orderFields_.size());
    std::function<QString(int)> build = [&](int i) -> QString {
        if (i == n) {
            params << key[n];
            if (inclusive)
                return rowIdSql_ + (forward ? QStringLiteral(" >= ?") : QStringLiteral(" <= ?"));
            return rowIdSql_ + (forward ? QStringLiteral(" > ?") : QStringLiteral(" < ?"));
        }
        const QString e = orderExpr(i);
        const QString raw = quoteIdent(orderFields_[i]);
        const QVariant& v = key[i];
        QString beyond;
        if (!v.isValid()) {
            beyond = forward ? raw + QStringLiteral(" IS NOT NULL") : QStringLiteral("FALSE");
        } else {
            beyond = forward ? QString(e + QStringLiteral(" > ") + orderMark())
                             : QString(QLatin1Char('(') + e + QStringLiteral(" < ") + orderMark() + QStringLiteral(" OR ") + raw +
                                       QStringLiteral(" IS NULL)"));
            params << v;
        }
        QString same;
        if (!v.isValid()) {
            same = raw + QStringLiteral(" IS NULL");
        } else {
            same = e + QStringLiteral(" = ") + orderMark();
            params << v;
        }
        return QLatin1Char('(') + beyond + QStringLiteral(" OR (") + same + QStringLiteral(" AND ") + build(i + 1) +
               QStringLiteral("))");
    };
    return build(0);
}

// The link values change with every move of the master; the statements are
// rebuilt only when the shape of the condition changes.
void Table::cursorRebuild()
{
    linkedToNone_ = false;
    QVariantList linkParams;
    if (masterSource()) {
        const QVariantList& values = linkValues();
        const QStringList& fields = detailFields();
        for (int i = 0; i < fields.size(); ++i) {
            const QVariant v = i < values.size() ? values[i] : QVariant();
            if (!v.isValid()) {
                linkedToNone_ = true;
                break;
            }
            const FieldType t = typeOfField(fields[i]);
            linkParams << toStorage(t, toFieldValue(t, v, fields[i]));
        }
    }
    const int links = static_cast<int>(linkParams.size());
    if (!shapeKnown_ || shapeVersion() != shape_ || links != shapeLinks_) {
        // The reads keep their statements when their text comes out the same
        // (a filter on another value of the same field: the value is a parameter).
        const QString oldShape = where_ + (walksNarrow(Forward) ? QStringLiteral("|n") : QStringLiteral("|f"));
        QStringList conds;
        for (int i = 0; i < links; ++i)
            conds << quoteIdent(detailFields()[i]) + QStringLiteral(" = ?");
        filterParams_.clear();
        if (const FilterExpr::Node* tree = filterTree())
            conds << FilterExpr::toSql(*tree, [this](const QString& f) { return typeOfField(f); }, filterParams_);
        const auto joined = [](const QStringList& parts) {
            QString w;
            for (const QString& c : parts)
                w += (w.isEmpty() ? QString() : QStringLiteral(" AND ")) + QLatin1Char('(') + c + QLatin1Char(')');
            return w;
        };
        where_ = joined(conds);
        // The field a view steps through, one value after the other: the last link field, or
        // the field of a filter "F = value" (a view shown one row of another's at a time).
        aheadField_.clear();
        aheadWhere_.clear();
        const FilterExpr::Node* tree = filterTree();
        if (links > 0) {
            aheadField_ = detailFields()[links - 1];
            aheadParam_ = links - 1;
            conds[links - 1] = quoteIdent(aheadField_) + QStringLiteral(" >= ?");
        } else if (tree && tree->kind == FilterExpr::Node::Compare && tree->op == QLatin1String("=")) {
            aheadField_ = tree->field;
            aheadParam_ = 0;
            conds.last() = QLatin1Char('(') + quoteIdent(aheadField_) + QStringLiteral(" >= ?)");
        }
        if (!aheadField_.isEmpty())
            aheadWhere_ = joined(conds);
        shapeKnown_ = true;
        shape_ = shapeVersion();
        shapeLinks_ = links;
        resolveOrder();
        if (where_ + (walksNarrow(Forward) ? QStringLiteral("|n") : QStringLiteral("|f")) != oldShape)
            clearReadMemo();
    }
    whereParams_ = linkParams + filterParams_;
    block_ = Block();
    pos_ = -1;
    rowId_ = -1;
    key_.clear();
    hasKey_ = false;
}

// ---------------------------------------------------------------- statements and blocks

namespace {
constexpr int kFirstBlock = 16;   // most views read a row or a few after a move
constexpr int kLargestBlock = 1024;
constexpr int kAheadRows = 512;   // rows a detail view reads ahead of its master, on a team database
}  // namespace

Statement& Table::readStatement(Role role, bool ascending, const QString& condition, bool limited)
{
    QString key = condition;
    key += QLatin1Char(ascending ? 'a' : 'd');
    key += QLatin1Char(limited ? 'l' : 'u');
    Statement*& memo = readMemo_[role][key];
    if (!memo) {
        // Prepared statements are kept by their text, so a condition set again finds its statement.
        QString sql = role == Count ? countSql() : selectSql(role, condition, ascending);
        if (limited)
            sql += QStringLiteral(" LIMIT ?");
        memo = &statement(role, sql);
    }
    return *memo;
}

QString Table::countSql() const
{
    QString sql = QStringLiteral("SELECT count(*) FROM ") + quoteIdent(format_->fileName);
    if (!where_.isEmpty())
        sql += QStringLiteral(" WHERE ") + where_;
    return sql;
}

Statement& Table::statement(Role role, const QString& sql)
{
    auto& slot = statements_[role][sql];
    if (!slot) {
        slot = std::make_unique<Statement>(database(), sql);
        slot->fieldColumn = walksNarrow(role) ? narrowColumns_ : fullColumns_;
    }
    return *slot;
}

// Every statement is reset before this returns, so the connection keeps no
// read transaction between calls.
void Table::readRows(Statement& st, const QVariantList& params, int limit, Block& out, QVector<qint64>* lastColumn)
{
    st.reset();
    st.bindAll(whereParams_, 1);
    st.bindAll(params, static_cast<int>(whereParams_.size()) + 1);
    out.fieldColumn = st.fieldColumn;
    out.width = st.columnCount() - 1 - (versioned_ ? 1 : 0) - (lastColumn ? 1 : 0);
    if (lastColumn)
        lastColumn->clear();
    out.ids.clear();
    out.versions.clear();
    out.vals.clear();
    if (limit > 0) {
        out.ids.reserve(limit);
        out.vals.reserve(static_cast<size_t>(limit) * out.width);
    }
    // The type of each selected column's field: values are kept in the field's own form.
    QVector<FieldType> types(out.width, FieldType::String);
    for (int f = 0; f < out.fieldColumn.size(); ++f)
        if (out.fieldColumn[f] > 0)
            types[out.fieldColumn[f] - 1] = dataFields()[f]->dataType();
    int n = 0;
    try {
        while ((limit == 0 || n < limit) && st.step()) {
            out.ids.append(st.int64(0));
            out.vals.appendRow(st, types);
            if (versioned_)
                out.versions.append(st.int64(out.width + 1));
            if (lastColumn)
                lastColumn->append(st.int64(st.columnCount() - 1));
            ++n;
        }
    } catch (...) {
        st.reset();
        throw;
    }
    st.reset();
    out.exhausted = limit == 0 || n < limit;
    if (n > 0)
        out.lastKey = keyOf(out, n - 1);
}

void Table::filterRows(Block& b)
{
    if (!hasFilterCallback() || b.ids.isEmpty())
        return;
    int kept = 0;
    for (int i = 0; i < b.size(); ++i) {
        probe_ = &b;
        probePos_ = i;
        bool ok = false;
        try {
            ok = acceptRow();  // the filter reads the candidate through the view's fields
        } catch (...) {
            probe_ = nullptr;
            throw;
        }
        probe_ = nullptr;
        if (ok) {
            // The accepted rows move down over the refused ones; the rows before stay as they are.
            b.ids[kept] = b.ids[i];
            if (!b.versions.isEmpty())
                b.versions[kept] = b.versions[i];
            b.vals.moveCells(static_cast<size_t>(i) * b.width, static_cast<size_t>(kept) * b.width, b.width);
            ++kept;
        }
    }
    b.ids.resize(kept);
    if (!b.versions.isEmpty())
        b.versions.resize(kept);
    b.vals.truncate(static_cast<size_t>(kept) * b.width);
}

// Reads the rows of `condition` in the given order into `out`: a block that a
// walk continues, or (not a walk) the first accepted row alone.
bool Table::fetch(Role role, const QString& condition, const QVariantList& params, bool forward, Block& out)
{
    const bool walk = role == Forward || role == Backward;
    int limit = walk ? nextLimit_ : (hasFilterCallback() ? kFirstBlock : 1);
    QString cond = condition;
    QVariantList p = params;
    for (;;) {
        Statement& st = readStatement(role, forward, cond, true);
        QVariantList bound = p;
        bound << limit;
        readRows(st, bound, limit, out);
        filterRows(out);
        if (out.size() > 0 || out.exhausted)
            break;
        // Every row read was refused by the filter: go on beyond the last one.
        QVariantList sp;
        const QString seek = seekCondition(out.lastKey, forward, sp);
        cond = condition.isEmpty() ? seek : QLatin1Char('(') + condition + QStringLiteral(") AND ") + seek;
        p = params + sp;
        limit = std::min(limit * 4, kLargestBlock);
    }
    out.walk = walk;
    out.forward = forward;
    return out.size() > 0;
}

QVariantList Table::keyOf(const Block& b, int pos) const
{
    QVariantList key;
    for (int c : orderColumns_)
        key << toStorage(dataFields()[c]->dataType(), b.vals.value(static_cast<size_t>(pos) * b.width + b.fieldColumn[c] - 1));
    key << b.ids[pos];
    return key;
}

void Table::land(Block& b, int pos)
{
    if (&b != &block_)
        block_ = std::move(b);
    pos_ = pos;
    rowId_ = block_.ids[pos];
    hasKey_ = true;
    seenGen_ = *gen_;
}

// No current row; its key stays known, so that a later move can start from it.
void Table::clearCurrent()
{
    if (pos_ >= 0)
        key_ = keyOf(block_, pos_);
    pos_ = -1;
    seenGen_ = *gen_;
}

QVariantList Table::currentKey() const
{
    if (pos_ >= 0)
        return keyOf(block_, pos_);
    return hasKey_ ? key_ : QVariantList();
}

// A field not selected by the walking statement widens it; the current record
// stays the same, so this is a read as far as the view's users can tell.
const StoredValues* Table::widenedCell(int column, size_t& cell) const
{
    int c = -1;
    if (probe_ || (c = const_cast<Table*>(this)->widen(column)) < 0)
        return nullptr;
    cell = static_cast<size_t>(pos_) * block_.width + c - 1;
    return &block_.vals;
}

int Table::widen(int column)
{
    read_[column] = true;
    rebuildNarrowList();
    const qint64 row = rowId_;
    const QVariantList key = currentKey();
    const bool walk = block_.walk;
    const bool forward = block_.forward;
    // Stand on the same row again, through a statement that reads the field.
    if (!(walk && seekFrom(key, forward, true) && rowId_ == row) && !fetchRow(row)) {
        clearCurrent();
        return -1;
    }
    return block_.fieldColumn[column];
}

void Table::cursorLoadFullRow()
{
    if (pos_ >= 0 && block_.fieldColumn != fullColumns_)
        fetchRow(rowId_);
}

bool Table::fetchRow(qint64 rowId)
{
    if (linkedToNone_)
        return false;
    Block b;
    if (!fetch(Row, rowIdSql_ + QStringLiteral(" = ?"), {rowId}, true, b))
        return false;
    land(b, 0);
    return true;
}

// Stands on the first accepted row of the condition (not a walk: the next move seeks).
bool Table::walkFrom(bool forward, const QString& condition, const QVariantList& params)
{
    Block b;
    if (!fetch(forward ? Forward : Backward, condition, params, forward, b))
        return false;
    b.walk = false;
    land(b, 0);
    return true;
}

bool Table::seekFrom(const QVariantList& key, bool forward, bool inclusive)
{
    if (linkedToNone_ || key.isEmpty())
        return false;
    QVariantList p;
    const QString cond = seekCondition(key, forward, p, inclusive);
    nextLimit_ = kFirstBlock;
    Block b;
    if (!fetch(forward ? Forward : Backward, cond, p, forward, b))
        return false;
    land(b, 0);
    return true;
}

void Table::restoreCurrent(qint64 rowId, const QVariantList& key)
{
    if (rowId >= 0 && !key.isEmpty() && (fetchRow(rowId) || seekFrom(key, true) || seekFrom(key, false)))
        return;
    pos_ = -1;
    seenGen_ = *gen_;
}

// ---------------------------------------------------------------- cursor

void Table::cursorOpen()
{
    database().checkTable(*format_);
    selectLists();
    rebuildNarrowList();
    gen_ = database().changeCounter(format_->fileName);
    seenGen_ = *gen_;
    resolveOrder();
}

void Table::cursorClose()
{
    ahead_ = Ahead();
    block_ = Block();
    pos_ = -1;
    rowId_ = -1;
    key_.clear();
    hasKey_ = false;
    for (auto& m : statements_)
        m.clear();
    clearReadMemo();
    shapeKnown_ = false;
}

// The first record in the view's order, or the last one.
bool Table::toEnd(bool first)
{
    // Back to the first row of a block read from the start: nothing was written to the
    // table since, the view's shape is the same (a rebuild drops the block) and no filter
    // callback could now judge its rows otherwise, so the read would give the same rows.
    if (first && pos_ >= 0 && block_.fromStart && !cursorStale() && !hasFilterCallback()) {
        pos_ = 0;
        rowId_ = block_.ids[0];
        return true;
    }
    pos_ = -1;
    seenGen_ = *gen_;
    if (linkedToNone_)
        return false;
    int at = 0, rows = 0;
    if (first && aheadGroup(at, rows)) {
        if (rows == 0)
            return false;
        // The link value's rows, whole and in the view's order: the block a read from the start gives.
        Block b;
        b.fieldColumn = ahead_.rows.fieldColumn;
        b.width = ahead_.rows.width;
        b.ids = ahead_.rows.ids.mid(at, rows);
        b.versions = ahead_.rows.versions.mid(at, rows);
        b.vals.appendCopies(ahead_.rows.vals, static_cast<size_t>(at) * b.width, static_cast<size_t>(rows) * b.width);
        b.walk = true;
        b.forward = true;
        b.exhausted = true;
        b.fromStart = true;
        b.lastKey = keyOf(b, rows - 1);
        land(b, 0);
        return true;
    }
    nextLimit_ = kFirstBlock;
    Block b;
    if (!fetch(first ? Forward : Backward, QString(), {}, first, b))
        return false;
    b.fromStart = first;
    land(b, 0);
    return true;
}

bool Table::cursorFirst()
{
    return toEnd(true);
}

bool Table::cursorLast()
{
    return toEnd(false);
}

bool Table::step(bool forward)
{
    if (pos_ < 0)
        return false;
    if (!cursorStale() && block_.walk) {
        // The common walk: the rows of the block are the view's rows in order.
        if (block_.forward == forward) {
            if (pos_ + 1 < block_.size()) {
                rowId_ = block_.ids[++pos_];
                return true;
            }
            if (block_.exhausted)
                return false;
            nextLimit_ = std::min(nextLimit_ * 4, kLargestBlock);
            QVariantList p;
            const QString cond = seekCondition(block_.lastKey, forward, p);
            Block b;
            if (fetch(forward ? Forward : Backward, cond, p, forward, b)) {
                land(b, 0);
                return true;
            }
            block_.exhausted = true;
            return false;
        }
        if (pos_ > 0) {
            rowId_ = block_.ids[--pos_];
            return true;
        }
    }
    const bool stale = cursorStale();
    const qint64 oldRow = rowId_;
    const QVariantList oldKey = currentKey();
    if (seekFrom(oldKey, forward))
        return true;
    if (stale)
        restoreCurrent(oldRow, oldKey);
    return false;
}

bool Table::cursorNext()
{
    return step(true);
}

bool Table::cursorPrior()
{
    return step(false);
}

bool Table::cursorSeekRow(qint64 rowId)
{
    const bool had = pos_ >= 0;
    const bool stale = cursorStale();
    const qint64 oldRow = rowId_;
    const QVariantList oldKey = currentKey();
    if (fetchRow(rowId))
        return true;
    if (had && stale)
        restoreCurrent(oldRow, oldKey);
    return false;
}

bool Table::cursorLocate(const QStringList& fields, const QVariantList& values, LocateOptions options)
{
    if (linkedToNone_)
        return false;
    QStringList conds;
    QVariantList p;
    for (int i = 0; i < fields.size(); ++i) {
        const FieldType t = typeOfField(fields[i]);
        const QString col = quoteIdent(fields[i]);
        const bool text = t == FieldType::String || t == FieldType::Memo;
        const bool noCase = options.caseInsensitive && text;
        // Both sides without case: the data file's NOCASE binds the comparison, the server lowers each side.
        const auto equal = [&](const QString& left) {
            if (!noCase)
                return left + QStringLiteral(" = ?");
            return versioned_ ? database().noCase(left) + QStringLiteral(" = ") + database().noCase(QStringLiteral("?"))
                              : database().noCase(left + QStringLiteral(" = ?"));
        };
        const QVariant v = toFieldValue(t, values[i], fields[i]);
        if (!v.isValid()) {
            conds << col + QStringLiteral(" IS NULL");
        } else if (options.partialKey && text) {
            const QString s = v.toString();
            conds << equal(QStringLiteral("substr(%1, 1, %2)").arg(col).arg(s.size()));
            p << s;
        } else {
            conds << equal(col);
            p << toStorage(t, v);
        }
    }
    const bool had = pos_ >= 0;
    const bool stale = cursorStale();
    const qint64 oldRow = rowId_;
    const QVariantList oldKey = currentKey();
    if (walkFrom(true, conds.join(QStringLiteral(" AND ")), p))
        return true;
    if (had && stale)
        restoreCurrent(oldRow, oldKey);
    return false;
}

// On a team database, where each statement is a round trip: a computation's reads (within
// one read snapshot, where nothing is written) read ahead, for a view whose rows a filter
// callback does not judge (its judgement may change between two reads).
bool Table::readsAhead() const
{
    return versioned_ && !hasFilterCallback() && database().inReadSnapshot();
}

bool Table::aheadGroup(int& first, int& count)
{
    if (!readsAhead() || aheadWhere_.isEmpty() || linkedToNone_ || aheadParam_ >= whereParams_.size())
        return false;
    const FieldType type = typeOfField(aheadField_);
    if (type != FieldType::Integer && type != FieldType::AutoInc)
        return false;  // whole numbers alone: they order as the server orders them
    bool whole = false;
    const qint64 value = whereParams_[aheadParam_].toLongLong(&whole);
    if (!whole)
        return false;
    QVariantList fixed = whereParams_;
    fixed.removeAt(aheadParam_);
    const auto covers = [&] {
        return ahead_.valid && ahead_.gen == *gen_ && ahead_.where == aheadWhere_ &&
               ahead_.rows.fieldColumn == narrowColumns_ && ahead_.fixed == fixed &&
               value >= ahead_.from && (value < ahead_.complete || (value == ahead_.complete && ahead_.exhausted));
    };
    if (!covers()) {
        QString sql = QStringLiteral("SELECT ") + narrowList_ + QStringLiteral(", ") + quoteIdent(aheadField_) +
                      QStringLiteral(" FROM ") + quoteIdent(format_->fileName) + QStringLiteral(" WHERE ") + aheadWhere_ +
                      QStringLiteral(" ORDER BY ") + quoteIdent(aheadField_) + QStringLiteral(" ASC");
        const QString nulls = database().nullsFirst(true);
        for (int i = 0; i < orderFields_.size(); ++i)
            sql += QStringLiteral(", ") + orderExpr(i) + QStringLiteral(" ASC") + nulls;
        sql += QStringLiteral(", ") + rowIdSql_ + QStringLiteral(" ASC LIMIT ?");
        Statement& st = statement(Forward, sql);
        readRows(st, {kAheadRows}, kAheadRows, ahead_.rows, &ahead_.link);
        ahead_.fixed = fixed;
        ahead_.where = aheadWhere_;
        ahead_.from = value;
        ahead_.exhausted = ahead_.rows.exhausted;
        ahead_.complete = ahead_.exhausted ? std::numeric_limits<qint64>::max() : ahead_.link.last();
        ahead_.gen = *gen_;
        ahead_.valid = true;
        if (!covers())
            return false;  // one link value's rows fill the read: they are read as before
    }
    const auto from = std::lower_bound(ahead_.link.cbegin(), ahead_.link.cend(), value);
    const auto to = std::upper_bound(from, ahead_.link.cend(), value);
    first = static_cast<int>(from - ahead_.link.cbegin());
    count = static_cast<int>(to - from);
    return true;
}

void Table::findNearest(const QVariantList& values)
{
    navigate(
        [&]() {
            const int k = std::min<int>(static_cast<int>(values.size()), static_cast<int>(orderFields_.size()));
            if (k == 0 || linkedToNone_)
                return cursorFirst();
            QVariantList p;
            std::function<QString(int)> build = [&](int i) -> QString {
                const FieldType t = typeOfField(orderFields_[i]);
                const QVariant v = toStorage(t, toFieldValue(t, values[i], orderFields_[i]));
                const QString e = orderExpr(i);
                if (i == k - 1) {
                    if (!v.isValid())
                        return QStringLiteral("TRUE");
                    p << v;
                    return e + QStringLiteral(" >= ") + orderMark();
                }
                if (!v.isValid())
                    return QLatin1Char('(') + quoteIdent(orderFields_[i]) + QStringLiteral(" IS NOT NULL OR ") + build(i + 1) +
                           QLatin1Char(')');
                p << v;
                const QString gt = e + QStringLiteral(" > ") + orderMark();
                p << v;
                return QLatin1Char('(') + gt + QStringLiteral(" OR (") + e + QStringLiteral(" = ") + orderMark() +
                       QStringLiteral(" AND ") + build(i + 1) + QStringLiteral("))");
            };
            const QString cond = build(0);
            return walkFrom(true, cond, p) || cursorLast();
        });
}

void Table::cursorResync()
{
    if (linkedToNone_) {
        pos_ = -1;
        seenGen_ = *gen_;
        return;
    }
    if (hasKey_) {
        const qint64 oldRow = rowId_;
        const QVariantList oldKey = currentKey();
        // The record it stood on, else its neighbour in the order, else (when the view
        // stood on nothing, or a changed filter hides all around it) the first record.
        if (!fetchRow(oldRow) && !seekFrom(oldKey, true) && !seekFrom(oldKey, false))
            cursorFirst();
        return;
    }
    cursorFirst();
}

QVariant Table::cursorValue(int column) const
{
    size_t cell = 0;
    const StoredValues* v = stored(column, cell);
    return v ? v->value(cell) : QVariant();
}

double Table::cursorDouble(int column) const
{
    size_t cell = 0;
    const StoredValues* v = stored(column, cell);
    return v ? v->toDouble(cell) : 0.0;
}

QString Table::cursorString(int column) const
{
    size_t cell = 0;
    const StoredValues* v = stored(column, cell);
    return v ? v->toString(cell) : QString();
}

bool Table::cursorIsNull(int column) const
{
    size_t cell = 0;
    const StoredValues* v = stored(column, cell);
    return !v || v->isNull(cell);
}

int Table::cursorCount()
{
    if (linkedToNone_)
        return 0;
    int at = 0, rows = 0;
    if (aheadGroup(at, rows))
        return rows;
    if (!hasFilterCallback()) {
        Statement& st = readStatement(Count, true, QString(), false);
        st.reset();
        st.bindAll(whereParams_, 1);
        int n = 0;
        try {
            st.step();
            n = static_cast<int>(st.int64(0));
        } catch (...) {
            st.reset();
            throw;
        }
        st.reset();
        return n;
    }
    Block b;
    readRows(readStatement(Probe, true, QString(), false), {}, 0, b);
    filterRows(b);
    return b.size();
}

bool Table::cursorShows(Bookmark bm)
{
    if (linkedToNone_)
        return false;
    Block b;
    return fetch(Row, rowIdSql_ + QStringLiteral(" = ?"), {bm}, true, b);  // the view's conditions and filter, on that row alone
}

QList<QPair<QVariant, Bookmark>> Table::cursorFieldValues(int column)
{
    QList<QPair<QVariant, Bookmark>> out;
    if (linkedToNone_)
        return out;
    Block b;
    readRows(readStatement(Probe, true, QString(), false), {}, 0, b);
    filterRows(b);
    for (int i = 0; i < b.size(); ++i)
        out.append({column >= 0 ? b.vals.value(static_cast<size_t>(i) * b.width + b.fieldColumn[column] - 1) : QVariant(),
                    b.ids[i]});
    return out;
}


// ---------------------------------------------------------------- writes

qint64 Table::cursorInsert(const QVector<QVariant>& values)
{
    // The statement names the fields that have a value; it is built once for each such set.
    QByteArray present(values.size(), '0');
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        const Field* f = dataFields()[i];
        if (!values[i].isValid() || f->dataType() == FieldType::AutoInc)
            continue;
        present[i] = '1';
        params << toStorage(f->dataType(), values[i]);
    }
    QString& sql = insertSql_[present];
    if (sql.isEmpty()) {
        QStringList cols, marks;
        for (int i = 0; i < values.size(); ++i)
            if (present[i] == '1') {
                cols << quoteIdent(dataFields()[i]->fieldName());
                marks << QStringLiteral("?");
            }
        sql = cols.isEmpty() ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quoteIdent(format_->fileName))
                             : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(quoteIdent(format_->fileName), cols.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        if (versioned_)
            sql += QStringLiteral(" RETURNING ") + rowIdSql_;  // the server tells the key it gave
    }
    try {
        Database::WriteScope ws(database());
        Statement& st = statement(Write, sql);
        st.reset();
        st.bindAll(params);
        qint64 row = -1;
        if (versioned_) {
            if (st.step())
                row = st.int64(0);
            st.reset();
        } else {
            st.exec();
            row = sqlite3_last_insert_rowid(database().handle());
        }
        ws.commit();
        database().noteWrite(format_->fileName);
        return row;
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot post the new record to %1: %2").arg(format_->fileName, e.message()));
    }
}

void Table::cursorUpdate(qint64 rowId, const QVector<QVariant>& values, const QVector<bool>& changed)
{
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < values.size(); ++i) {
        if (!changed[i])
            continue;
        const Field* f = dataFields()[i];
        sets << quoteIdent(f->fieldName()) + QStringLiteral(" = ?");
        params << toStorage(f->dataType(), values[i]);
    }
    if (sets.isEmpty())
        return;
    params << rowId;
    QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                      .arg(quoteIdent(format_->fileName), sets.join(QStringLiteral(", ")), rowIdSql_);
    // On a team database the row must still be the one the edit began on: never a lost update.
    const bool checked = versioned_ && editVersion_ >= 0 && rowId == rowId_;
    if (checked) {
        sql += QStringLiteral(" AND %1 = ?").arg(QLatin1String(kServerRowVersion));
        params << editVersion_;
    }
    try {
        Database::WriteScope ws(database());
        Statement& st = statement(Write, sql);
        st.reset();
        st.bindAll(params);
        st.exec();
        if (st.changes() == 0)
            throw EDatabaseError(versioned_ ? changedMeanwhile(rowId) : QStringLiteral("the record was deleted meanwhile"));
        ws.commit();
        editVersion_ = -1;
        database().noteWrite(format_->fileName);
    } catch (const EDatabaseError& e) {
        if (e.message().startsWith(QLatin1String("This record was")))
            throw;  // another user's change: the sentence is whole as it stands
        throw EDatabaseError(QStringLiteral("Cannot post the record to %1: %2").arg(format_->fileName, e.message()));
    }
}

void Table::cursorEditBegins()
{
    editVersion_ = versioned_ && pos_ >= 0 && pos_ < block_.versions.size() ? block_.versions[pos_] : -1;
}

// Who changed the row since the edit began, and when; or who deleted it. The edit then counts
// as begun on the row as it stands now: posting it again, knowingly, writes it over.
QString Table::changedMeanwhile(qint64 rowId)
{
    const QString table = quoteIdent(format_->fileName);
    Statement now(database(), QStringLiteral("SELECT %1, %2, %3 FROM %4 WHERE %5 = ?")
                                  .arg(QLatin1String(kServerChangedBy), QLatin1String(kServerChangedAt),
                                       QLatin1String(kServerRowVersion), table, rowIdSql_));
    now.bind(1, rowId);
    const auto when = [](const QString& stamp) {
        const QDateTime t = QDateTime::fromString(stamp.left(19), Qt::ISODate);
        return t.isValid() ? t.toString(QStringLiteral("M/d/yyyy h:mm:ss AP")) : stamp;
    };
    if (now.step()) {
        editVersion_ = now.int64(2);
        return QStringLiteral("This record was changed by %1 at %2 since you began editing it")
            .arg(now.text(0), when(now.text(1)));
    }
    Statement gone(database(), QStringLiteral("SELECT deleted_by, deleted_at FROM %1 WHERE table_name = ? AND row_id = ? "
                                              "ORDER BY deleted_at DESC LIMIT 1")
                                   .arg(QLatin1String(kServerDeletedTable)));
    gone.bind(1, format_->fileName);
    gone.bind(2, rowId);
    if (gone.step())
        return QStringLiteral("This record was deleted by %1 at %2 since you began editing it").arg(gone.text(0), when(gone.text(1)));
    return QStringLiteral("This record was deleted since you began editing it");
}

void Table::cursorDelete(qint64 rowId)
{
    const QVariantList key = (pos_ >= 0 && rowId_ == rowId) ? currentKey() : QVariantList();
    try {
        Database::WriteScope ws(database());
        Statement& st = statement(Write, QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(quoteIdent(format_->fileName), rowIdSql_));
        st.reset();
        st.bind(1, rowId);
        st.exec();
        ws.commit();
        database().noteWrite(format_->fileName);
    } catch (const EDatabaseError& e) {
        throw EDatabaseError(QStringLiteral("Cannot delete the record from %1: %2").arg(format_->fileName, e.message()));
    }
    pos_ = -1;
    if (!key.isEmpty()) {
        key_ = key;
        if (!seekFrom(key, true) && !seekFrom(key, false))
            clearCurrent();
    } else {
        cursorResync();
    }
}
