/*
 * Turns list-rows query texts into a plan, then runs that plan over a table's rows. Parsing stops
 * at the first bad query, so running relies on filters that were already checked and can fail only
 * on a missing cursor row. A run finds the cursor, keeps the readable rows that pass every filter,
 * sorts them, counts them and cuts out the page. Filtering and sorting read values through the
 * same two helpers, so they agree on nulls and types. The result points into the table's rows and
 * must not outlive them.
 */
#include "row_query.h"

#include "permissions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace velkin::devserver {

namespace {

constexpr int maxQueries = 100;
// Compared with QString::size(), so it counts UTF-16 code units, not UTF-8 bytes.
constexpr int maxQueryLength = 4096;
constexpr int maxValues = 500;
// Caps only the reported total: 7000 matches report 5000, yet paging still reaches the later rows.
constexpr int maxTotal = 5000;

// "and" and "or" are left out because they hold nested queries instead of an attribute; callers
// test for them beside this list.
const QStringList filterMethods {u"equal"_s,       u"notEqual"_s,         u"lessThan"_s, u"lessThanEqual"_s,
                                 u"greaterThan"_s, u"greaterThanEqual"_s, u"isNull"_s,   u"isNotNull"_s,
                                 u"between"_s,     u"startsWith"_s,       u"endsWith"_s, u"contains"_s,
                                 u"search"_s};
// Each name here needs its own branch in attributeValue; without one it would be looked up in
// row.data.
const QStringList systemAttributes {u"$id"_s, u"$createdAt"_s, u"$updatedAt"_s, u"$sequence"_s};

QueryError invalid(const QString &message)
{
    return {400, u"general_query_invalid"_s, u"Invalid query: "_s + message};
}

bool knownAttribute(const Table &table, const QString &attribute)
{
    return systemAttributes.contains(attribute) || table.column(attribute);
}

// Checks depth-first and returns the first error. The method name itself must already be known:
// parseRowQueries and the nested loop below both test it before calling.
std::optional<QueryError> checkFilter(const QJsonObject &query, const Table &table)
{
    const QString method = query.value(u"method"_s).toString();
    const QJsonArray values = query.value(u"values"_s).toArray();
    if (method == u"and"_s || method == u"or"_s) {
        if (values.size() < 2)
            return invalid(
                u"%1 queries require at least two queries"_s.arg(method.at(0).toUpper() + method.mid(1)));
        for (const QJsonValue &inner : values) {
            if (!inner.isObject())
                return invalid(u"Invalid nested query"_s);
            const QString innerMethod = inner.toObject().value(u"method"_s).toString();
            // Keeps limit, order and cursor queries out of and/or, where matchesFilter would treat
            // them as a filter that matches nothing.
            if (!filterMethods.contains(innerMethod) && innerMethod != u"and"_s && innerMethod != u"or"_s)
                return invalid(u"Invalid nested query method: "_s + innerMethod);
            if (auto error = checkFilter(inner.toObject(), table))
                return error;
        }
        return std::nullopt;
    }
    const QString attribute = query.value(u"attribute"_s).toString();
    if (!knownAttribute(table, attribute))
        return invalid(u"Attribute not found in schema: "_s + attribute);
    if (values.size() > maxValues)
        return invalid(u"Query on attribute has greater than %1 values: %2"_s.arg(maxValues).arg(attribute));
    // Null tests still need a known attribute, but their values are neither required nor read.
    const bool takesNoValues = method == u"isNull"_s || method == u"isNotNull"_s;
    if (!takesNoValues && values.isEmpty())
        return invalid(u"%1 queries require at least one value."_s.arg(method));
    // matchesFilter reads values 0 and 1 as the bounds without checking the count again.
    if (method == u"between"_s && values.size() != 2)
        return invalid(u"Between queries require exactly two values."_s);
    return std::nullopt;
}

QJsonValue attributeValue(const Row &row, const QString &attribute)
{
    if (attribute == u"$id"_s)
        return row.id;
    if (attribute == u"$sequence"_s)
        return row.sequence;
    if (attribute == u"$createdAt"_s)
        return formatDateTime(row.createdAt);
    if (attribute == u"$updatedAt"_s)
        return formatDateTime(row.updatedAt);
    const QJsonValue value = row.data.value(attribute);
    // A missing key reads as Undefined, for which isNull() is false. Turning it into null makes a
    // column that was never stored behave like one stored as null.
    return value.isUndefined() ? QJsonValue() : value;
}

// Three-way comparison of two scalar values; nullopt when they cannot be compared.
std::optional<int> compareValues(const QJsonValue &a, const QJsonValue &b)
{
    if (a.isDouble() && b.isDouble())
        return a.toDouble() < b.toDouble() ? -1 : a.toDouble() > b.toDouble() ? 1 : 0;
    // Case-sensitive, by code unit, so "B" sorts before "a". The result can be any negative or
    // positive number; callers may rely on its sign only.
    if (a.isString() && b.isString())
        return a.toString().compare(b.toString());
    if (a.isBool() && b.isBool())
        return int(a.toBool()) - int(b.toBool());
    // Mixed types end here, so the number 5 and the string "5" are neither equal nor ordered.
    return std::nullopt;
}

// Evaluates one filter against one row, recursing through and/or. It reports no errors, so the
// filter must have passed checkFilter.
bool matchesFilter(const QJsonObject &query, const Row &row)
{
    const QString method = query.value(u"method"_s).toString();
    const QJsonArray values = query.value(u"values"_s).toArray();
    if (method == u"and"_s)
        return std::all_of(values.begin(), values.end(),
                           [&](const QJsonValue &q) { return matchesFilter(q.toObject(), row); });
    if (method == u"or"_s)
        return std::any_of(values.begin(), values.end(),
                           [&](const QJsonValue &q) { return matchesFilter(q.toObject(), row); });

    const QJsonValue value = attributeValue(row, query.value(u"attribute"_s).toString());
    if (method == u"isNull"_s)
        return value.isNull();
    if (method == u"isNotNull"_s)
        return !value.isNull();
    // From here on a null fails every operator, notEqual included: a row without a colour does not
    // match notEqual "red".
    if (value.isNull())
        return false;
    // Several values are alternatives: equal with [1, 2] matches a row holding either.
    const auto anyOf = [&](auto test) {
        return std::any_of(values.begin(), values.end(), [&](const QJsonValue &v) { return test(v); });
    };
    // An empty optional is not equal to 0, so values of different types do not match.
    if (method == u"equal"_s)
        return anyOf([&](const QJsonValue &v) { return compareValues(value, v) == 0; });
    // The negation covers the whole list: notEqual with [1, 2] accepts 3 but rejects 1 and 2. A
    // value of another type counts as different.
    if (method == u"notEqual"_s)
        return !anyOf([&](const QJsonValue &v) { return compareValues(value, v) == 0; });
    // With several values one hit is enough, so lessThan with [3, 10] accepts 7.
    if (method == u"lessThan"_s)
        return anyOf([&](const QJsonValue &v) {
            auto c = compareValues(value, v);
            return c && *c < 0;
        });
    if (method == u"lessThanEqual"_s)
        return anyOf([&](const QJsonValue &v) {
            auto c = compareValues(value, v);
            return c && *c <= 0;
        });
    if (method == u"greaterThan"_s)
        return anyOf([&](const QJsonValue &v) {
            auto c = compareValues(value, v);
            return c && *c > 0;
        });
    if (method == u"greaterThanEqual"_s)
        return anyOf([&](const QJsonValue &v) {
            auto c = compareValues(value, v);
            return c && *c >= 0;
        });
    if (method == u"between"_s) {
        const auto low = compareValues(value, values.at(0));
        const auto high = compareValues(value, values.at(1));
        // Both ends are included: [10, 20] accepts 10 and 20. Reversed bounds such as [20, 10]
        // accept nothing.
        return low && high && *low >= 0 && *high <= 0;
    }
    if (method == u"startsWith"_s)
        return anyOf([&](const QJsonValue &v) { return value.toString().startsWith(v.toString()); });
    if (method == u"endsWith"_s)
        return anyOf([&](const QJsonValue &v) { return value.toString().endsWith(v.toString()); });
    // Both names run the same case-sensitive substring test; search does no word matching.
    if (method == u"contains"_s || method == u"search"_s)
        return anyOf([&](const QJsonValue &v) { return value.toString().contains(v.toString()); });
    return false;
}

// Strict ordering by the plan's orders, then $sequence (rows are unique by sequence).
int compareRows(const ListPlan &plan, const Row &a, const Row &b)
{
    for (const auto &[attribute, ascending] : plan.orders) {
        const QJsonValue va = attributeValue(a, attribute);
        const QJsonValue vb = attributeValue(b, attribute);
        int c = 0;
        // Null counts as lowest: first in ascending order, last in descending.
        if (va.isNull() != vb.isNull())
            c = va.isNull() ? -1 : 1;
        else
            c = compareValues(va, vb).value_or(0);
        // Two nulls or values of different types give 0 and leave the decision to the next order.
        if (c != 0)
            return ascending ? c : -c;
    }
    // The tie-break ascends even under orderDesc. It gives rows with equal sort values a fixed
    // place, so a cursor page neither repeats nor skips them.
    return a.sequence < b.sequence ? -1 : a.sequence > b.sequence ? 1 : 0;
}

} // namespace

// Repeated queries differ by kind: the first limit and the first offset win, though later ones are
// still validated, a second cursor is an error, and filters and orders add up.
std::variant<ListPlan, QueryError> parseRowQueries(const QStringList &texts, const Table &table)
{
    if (texts.size() > maxQueries)
        return QueryError {
            400, u"general_argument_invalid"_s,
            u"Invalid `queries` param: Value must a valid array no longer than %1 items and Value must be a valid string and at least 1 chars and no longer than %2 chars"_s
                .arg(maxQueries)
                .arg(maxQueryLength)};
    ListPlan plan;
    bool limitSeen = false;
    bool offsetSeen = false;
    bool cursorSeen = false;
    for (const QString &text : texts) {
        if (text.isEmpty() || text.size() > maxQueryLength)
            return QueryError {
                400, u"general_argument_invalid"_s,
                u"Invalid `queries` param: Value must a valid array no longer than %1 items and Value must be a valid string and at least 1 chars and no longer than %2 chars"_s
                    .arg(maxQueries)
                    .arg(maxQueryLength)};
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
        if (parseError.error != QJsonParseError::NoError || !doc.isObject())
            return invalid(u"Invalid query: "_s + text);
        const QJsonObject query = doc.object();
        const QString method = query.value(u"method"_s).toString();
        const QJsonArray values = query.value(u"values"_s).toArray();
        if (method == u"limit"_s) {
            if (values.isEmpty() || !values.at(0).isDouble() || values.at(0).toDouble() < 1)
                return invalid(
                    u"Invalid limit: Value must be a valid range between 1 and 9,223,372,036,854,775,807"_s);
            // Clamping before the cast keeps the double within int range: 5e12 becomes 1000000000.
            // Fractions are cut, so 2.9 becomes 2.
            if (!limitSeen)
                plan.limit = static_cast<int>(qMin(values.at(0).toDouble(), 1e9));
            limitSeen = true;
        } else if (method == u"offset"_s) {
            if (values.isEmpty() || !values.at(0).isDouble() || values.at(0).toDouble() < 0)
                return invalid(
                    u"Invalid offset: Value must be a valid range between 0 and 9,223,372,036,854,775,807"_s);
            if (!offsetSeen)
                plan.offset = static_cast<int>(qMin(values.at(0).toDouble(), 1e9));
            offsetSeen = true;
        } else if (method == u"cursorAfter"_s || method == u"cursorBefore"_s) {
            if (values.isEmpty() || !values.at(0).isString() || values.at(0).toString().isEmpty())
                return invalid(
                    u"Invalid cursor: Cursor must contain at most 36 chars. Valid chars are a-z, A-Z, 0-9, and underscore. Can't start with a leading underscore"_s);
            if (cursorSeen)
                return invalid(u"Invalid query: Only one cursor query is allowed"_s);
            // Only the form is checked here; whether the row exists is settled in runRowQuery.
            plan.cursorId = values.at(0).toString();
            plan.cursorAfter = method == u"cursorAfter"_s;
            cursorSeen = true;
        } else if (method == u"orderAsc"_s || method == u"orderDesc"_s) {
            const QString attribute = query.value(u"attribute"_s).toString();
            if (!knownAttribute(table, attribute))
                return invalid(u"Attribute not found in schema: "_s + attribute);
            // Request order is sort priority: the first order decides, later ones break its ties.
            plan.orders.append({attribute, method == u"orderAsc"_s});
        } else if (method == u"orderRandom"_s || method == u"select"_s) {
            // Accepted; every column is always returned and the order stays deterministic.
        } else if (filterMethods.contains(method) || method == u"and"_s || method == u"or"_s) {
            if (auto error = checkFilter(query, table))
                return *error;
            plan.filters.append(query);
        } else {
            return invalid(u"Invalid query method: "_s + method);
        }
    }
    return plan;
}

std::variant<ListResult, QueryError> runRowQuery(const ListPlan &plan, const Table &table,
                                                 const QStringList &roles)
{
    // The cursor row serves only as a position to compare with, so it need not be among the
    // matching rows.
    const Row *cursor = nullptr;
    if (!plan.cursorId.isEmpty()) {
        const auto it = table.rows.find(plan.cursorId);
        if (it == table.rows.end())
            return QueryError {400, u"general_cursor_not_found"_s,
                               u"Row '%1' for the 'cursor' value not found."_s.arg(plan.cursorId)};
        cursor = &it->second;
    }
    const bool tableRead = permits(table.permissions, u"read"_s, roles);
    QList<const Row *> matching;
    for (const auto &entry : table.rows) {
        const Row &row = entry.second;
        // Row permissions can only add access, and only with row security on; they cannot withhold
        // a row that the table grants.
        const bool readable = tableRead || (table.rowSecurity && permits(row.permissions, u"read"_s, roles));
        if (readable && std::all_of(plan.filters.begin(), plan.filters.end(), [&](const QJsonObject &q) {
                return matchesFilter(q, row);
            }))
            matching.append(&row);
    }
    std::sort(matching.begin(), matching.end(),
              [&](const Row *a, const Row *b) { return compareRows(plan, *a, *b) < 0; });

    ListResult result;
    // Counted before cursor, offset and limit, so the total stays the same from page to page.
    result.total = static_cast<int>(qMin<qsizetype>(matching.size(), maxTotal));
    QList<const Row *> window;
    if (cursor && plan.cursorAfter) {
        for (const Row *row : matching) {
            // Strictly greater, which leaves out the cursor row itself.
            if (compareRows(plan, *row, *cursor) > 0)
                window.append(row);
        }
    } else if (cursor) {
        // cursorBefore: the rows just before the cursor, still in list order.
        for (const Row *row : matching) {
            if (compareRows(plan, *row, *cursor) < 0)
                window.append(row);
        }
        // The offset counts back from the cursor. With 10 rows before it, offset 2 and limit 3,
        // skip is 5 and the length is 10 - 2 - 5 = 3, giving indexes 5 to 7.
        const qsizetype skip = qMax<qsizetype>(0, window.size() - plan.offset - plan.limit);
        // An offset beyond the window would make the length negative, which mid() takes as "up to
        // the end"; the clamp gives an empty page instead.
        window = window.mid(skip, qMax<qsizetype>(0, window.size() - plan.offset - skip));
        result.rows = window;
        return result;
    } else {
        window = matching;
    }
    // With a cursor the offset counts from the row after it. An offset past the end gives an empty
    // page.
    result.rows = window.mid(plan.offset, plan.limit);
    return result;
}

} // namespace velkin::devserver
