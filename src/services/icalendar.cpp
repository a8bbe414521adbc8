#include "services/icalendar.h"

#include <QRegularExpression>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace ICalendar {

namespace {

const QString kStepsHeading = u"Steps:"_s;

QString utcStamp(const DateTime &when)
{
    // The quoted Z is plain text to the formatter and converts nothing, so the time has to be in
    // UTC before it is formatted.
    return when.toUtcQDateTime().toString(u"yyyyMMdd'T'HHmmss'Z'"_s);
}

QString dateValue(const QDate &date)
{
    return date.toString(u"yyyyMMdd"_s);
}

std::optional<QDate> parseDate(const QString &value)
{
    // Only the first eight characters count, so a DATE-TIME such as 20240305T170000Z also yields 5
    // March 2024.
    const QDate date = QDate::fromString(value.left(8), u"yyyyMMdd"_s);
    return date.isValid() ? std::optional<QDate>(date) : std::nullopt;
}

// A DATE-TIME value: UTC ("...Z"), or floating / with TZID, read as local time.
std::optional<DateTime> parseDateTime(const QString &value)
{
    // Eight date digits, the T and six time digits make 15 characters; a bare date is refused
    // here.
    if (value.size() < 15)
        return std::nullopt;
    QDateTime dt = QDateTime::fromString(value.left(15), u"yyyyMMdd'T'HHmmss"_s);
    if (!dt.isValid())
        return std::nullopt;
    // Changes the zone without shifting the clock: 20240305T120000Z was parsed as 12:00 local and
    // becomes 12:00 UTC.
    if (value.endsWith(u'Z'))
        dt.setTimeSpec(Qt::UTC);
    return DateTime::fromQDateTime(dt);
}

struct Property
{
    QString name; // upper case
    QString params;
    QString value;
};

// "NAME;PARAM=x:value": the value starts after the first colon outside a quoted parameter.
std::optional<Property> parseLine(const QString &line)
{
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (c == u'"')
            quoted = !quoted;
        else if (c == u':' && !quoted) {
            // For DUE;VALUE=DATE:20240305 the head is DUE;VALUE=DATE, which gives the name DUE,
            // the params VALUE=DATE and the value 20240305.
            const QString head = line.left(i);
            const qsizetype semicolon = head.indexOf(u';');
            return Property {(semicolon < 0 ? head : head.left(semicolon)).toUpper(),
                             semicolon < 0 ? QString() : head.mid(semicolon + 1), line.mid(i + 1)};
        }
    }
    // No usable colon, either because there is none or because an unclosed quote hides it; read
    // skips such a line.
    return std::nullopt;
}

// Splits a TEXT list at commas that are not escaped, then unescapes each item.
QStringList splitTextList(const QString &value)
{
    QStringList items;
    QString current;
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // The backslash and the character after it are copied as a pair, so an escaped comma does
        // not split and unescaping happens just once, per item. "Home\, garden,Work" gives "Home,
        // garden" and "Work".
        if (c == u'\\' && i + 1 < value.size()) {
            current += c;
            current += value[++i];
        } else if (c == u',') {
            items.append(unescapeText(current));
            current.clear();
        } else {
            current += c;
        }
    }
    items.append(unescapeText(current));
    // An empty value still produces one empty item above; dropping blanks turns it into an empty
    // list.
    items.removeIf([](const QString &item) { return item.trimmed().isEmpty(); });
    return items;
}

void appendProperty(QByteArray &out, const QString &nameAndParams, const QString &value)
{
    // The value must already be escaped where its type needs it. Encoding comes before folding
    // because the fold limit counts bytes, not characters.
    out += foldLine((nameAndParams + u':' + value).toUtf8());
}

} // namespace

// Makes a text fit on one content line: line breaks of all three kinds (CRLF, lone CR, lone LF)
// become a single \n escape, and unescapeText reads that back as a line feed.
QString escapeText(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' || c == u';' || c == u',') {
            out += u'\\';
            out += c;
        } else if (c == u'\r') {
            // The CR of a CRLF pair is dropped because the LF that follows writes the escape;
            // otherwise one break would turn into two.
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                continue;
            out += u"\\n"_s;
        } else if (c == u'\n') {
            out += u"\\n"_s;
        } else if (c.unicode() < 0x20 && c != u'\t') {
            // Other control characters are not allowed in a content line.
            continue;
        } else {
            out += c;
        }
    }
    return out;
}

QString unescapeText(const QString &value)
{
    QString out;
    out.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != u'\\' || i + 1 == value.size()) {
            out += c;
            continue;
        }
        const QChar next = value[++i];
        if (next == u'n' || next == u'N')
            out += u'\n';
        else
            out += next;
    }
    return out;
}

QByteArray foldLine(const QByteArray &line)
{
    QByteArray out;
    qsizetype start = 0;
    // A line of 160 ASCII bytes is cut into 75, 74 and 11 bytes; the added space brings the middle
    // piece to 75 as well.
    qsizetype limit = 75; // the first line; continuation lines carry a leading space
    while (line.size() - start > limit) {
        qsizetype cut = start + limit;
        // Back off to the start of a UTF-8 sequence.
        while (cut > start && (uchar(line[cut]) & 0xC0) == 0x80)
            --cut;
        out += line.mid(start, cut - start);
        out += "\r\n ";
        start = cut;
        limit = 74;
    }
    out += line.mid(start);
    out += "\r\n";
    return out;
}

QByteArray write(const QList<Todo> &todos, const DateTime &stamp, const QString &calendarName)
{
    QByteArray out;
    appendProperty(out, u"BEGIN"_s, u"VCALENDAR"_s);
    appendProperty(out, u"VERSION"_s, u"2.0"_s);
    appendProperty(out, u"PRODID"_s, u"-//Velkin//Velkin tasks//EN"_s);
    if (!calendarName.isEmpty())
        appendProperty(out, u"X-WR-CALNAME"_s, escapeText(calendarName));
    for (const Todo &todo : todos) {
        appendProperty(out, u"BEGIN"_s, u"VTODO"_s);
        appendProperty(out, u"UID"_s, escapeText(todo.uid));
        appendProperty(out, u"DTSTAMP"_s, utcStamp(stamp));
        if (todo.createdAt)
            appendProperty(out, u"CREATED"_s, utcStamp(*todo.createdAt));
        appendProperty(out, u"SUMMARY"_s, escapeText(todo.summary));
        if (!todo.description.isEmpty())
            appendProperty(out, u"DESCRIPTION"_s, escapeText(todo.description));
        if (todo.due)
            appendProperty(out, u"DUE;VALUE=DATE"_s, dateValue(*todo.due));
        appendProperty(out, u"STATUS"_s, todo.completed ? u"COMPLETED"_s : u"NEEDS-ACTION"_s);
        if (todo.completed && todo.completedAt)
            appendProperty(out, u"COMPLETED"_s, utcStamp(*todo.completedAt));
        if (todo.priority > 0)
            appendProperty(out, u"PRIORITY"_s, QString::number(todo.priority));
        if (!todo.categories.isEmpty()) {
            QStringList escaped;
            // Each name is escaped before joining, so commas inside a name stay distinct from the
            // bare commas that separate names.
            for (const QString &category : todo.categories)
                escaped.append(escapeText(category));
            appendProperty(out, u"CATEGORIES"_s, escaped.join(u','));
        }
        appendProperty(out, u"X-VELKIN-MY-DAY"_s, todo.inMyDay ? u"TRUE"_s : u"FALSE"_s);
        if (todo.myDayDismissedOn)
            appendProperty(out, u"X-VELKIN-MY-DAY-DISMISSED;VALUE=DATE"_s, dateValue(*todo.myDayDismissedOn));
        appendProperty(out, u"END"_s, u"VTODO"_s);
    }
    appendProperty(out, u"END"_s, u"VCALENDAR"_s);
    return out;
}

std::optional<Calendar> read(const QByteArray &text)
{
    // Unfold: a line break followed by one space or tab continues the line.
    QByteArray unfolded;
    unfolded.reserve(text.size());
    // Works on raw bytes before any UTF-8 decoding, so a character that another program split
    // across a fold is whole again when decoded.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            if (i + 2 < text.size() && (text[i + 2] == ' ' || text[i + 2] == '\t')) {
                // Together with the loop's own increment this skips CR, LF and the one blank;
                // further blanks belong to the value.
                i += 2;
                continue;
            }
            unfolded += '\n';
            ++i;
            continue;
        }
        if (c == '\n' && i + 1 < text.size() && (text[i + 1] == ' ' || text[i + 1] == '\t')) {
            ++i;
            continue;
        }
        unfolded += c;
    }

    Calendar calendar;
    bool inCalendar = false;
    bool sawCalendar = false;
    int depth = 0; // components nested inside the VTODO (VALARM)
    std::optional<Todo> todo;
    for (const QByteArray &raw : unfolded.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed().isEmpty() ? QString() : QString::fromUtf8(raw);
        if (line.isEmpty())
            continue;
        const std::optional<Property> property = parseLine(line);
        if (!property)
            continue;
        const QString value = property->value;
        if (property->name == u"BEGIN") {
            const QString component = value.trimmed().toUpper();
            if (component == u"VCALENDAR") {
                inCalendar = sawCalendar = true;
            } else if (inCalendar && component == u"VTODO" && !todo) {
                todo = Todo();
            } else if (todo) {
                ++depth;
            }
            continue;
        }
        if (property->name == u"END") {
            const QString component = value.trimmed().toUpper();
            if (todo && depth > 0) {
                --depth;
            } else if (todo && component == u"VTODO") {
                calendar.todos.append(*todo);
                todo.reset();
            } else if (component == u"VCALENDAR") {
                inCalendar = false;
            }
            continue;
        }
        if (!inCalendar)
            continue;
        if (!todo) {
            if (property->name == u"X-WR-CALNAME")
                calendar.name = unescapeText(value);
            continue;
        }
        if (depth > 0)
            continue;
        // Unknown names are ignored. A repeated property replaces the earlier value, except
        // CATEGORIES, which accumulates. The completed flag follows STATUS, not the presence of a
        // COMPLETED time, and a PRIORITY that is not a number counts as 0.
        const QString &name = property->name;
        if (name == u"UID")
            todo->uid = unescapeText(value);
        else if (name == u"SUMMARY")
            todo->summary = unescapeText(value);
        else if (name == u"DESCRIPTION")
            todo->description = unescapeText(value);
        else if (name == u"DUE")
            todo->due = parseDate(value);
        else if (name == u"STATUS")
            todo->completed = value.trimmed().compare(u"COMPLETED"_s, Qt::CaseInsensitive) == 0;
        else if (name == u"COMPLETED")
            todo->completedAt = parseDateTime(value);
        else if (name == u"CREATED")
            todo->createdAt = parseDateTime(value);
        else if (name == u"PRIORITY")
            todo->priority = std::clamp(value.trimmed().toInt(), 0, 9);
        else if (name == u"CATEGORIES")
            todo->categories += splitTextList(value);
        else if (name == u"X-VELKIN-MY-DAY")
            todo->inMyDay = value.trimmed().compare(u"TRUE"_s, Qt::CaseInsensitive) == 0;
        else if (name == u"X-VELKIN-MY-DAY-DISMISSED")
            todo->myDayDismissedOn = parseDate(value);
    }
    if (!sawCalendar)
        return std::nullopt;
    return calendar;
}

Todo todoFromTask(const TodoTask &task, const QString &listName)
{
    Todo todo;
    todo.uid = task.id();
    todo.summary = task.title();
    QString description = task.note();
    // A note "Buy" with a done step Milk and an open step Eggs becomes "Buy", a blank line,
    // "Steps:", "[x] Milk" and "[ ] Eggs", each on its own line.
    if (!task.steps().isEmpty()) {
        if (!description.isEmpty())
            description += u"\n\n"_s;
        description += kStepsHeading;
        for (const TaskStep &step : task.steps())
            description += (step.isCompleted() ? u"\n[x] "_s : u"\n[ ] "_s) + step.title();
    }
    todo.description = description;
    if (task.dueDate())
        todo.due = task.dueDate()->localDate();
    todo.completed = task.isCompleted();
    todo.completedAt = task.completedAt();
    todo.createdAt = task.createdAt();
    // Priority 0 means none, and write then leaves the property out.
    todo.priority = task.isImportant() ? 1 : 0;
    if (!listName.isEmpty())
        todo.categories = {listName};
    todo.inMyDay = task.inMyDay();
    if (task.myDayDismissedOn())
        todo.myDayDismissedOn = task.myDayDismissedOn()->localDate();
    return todo;
}

TodoTask taskFromTodo(const Todo &todo, const QString &taskId, const QString &listId, const DateTime &now,
                      const std::function<QString()> &newStepId)
{
    TodoTask::Fields fields;
    fields.id = taskId;
    // Trimming only decides whether the title is blank; a usable summary keeps its outer spaces.
    fields.title = todo.summary.trimmed().isEmpty() ? u"Untitled task"_s : todo.summary;
    fields.listId = listId;
    fields.createdAt = todo.createdAt.value_or(now);
    fields.isCompleted = todo.completed;
    if (todo.completed)
        fields.completedAt = todo.completedAt.value_or(now);
    // RFC 5545: 1 to 4 are the high priorities.
    fields.isImportant = todo.priority >= 1 && todo.priority <= 4;
    fields.inMyDay = todo.inMyDay;
    if (todo.due)
        fields.dueDate = DateTime::fromLocal(*todo.due);
    if (todo.myDayDismissedOn)
        fields.myDayDismissedOn = DateTime::fromLocal(*todo.myDayDismissedOn);

    QString note = todo.description;
    // The steps block written by todoFromTask: "Steps:" and then only "[ ] " / "[x] " lines.
    static const QRegularExpression stepLine(u"^\\[( |x|X)\\] (.*)$"_s);
    // The last heading is taken, so an earlier "Steps:" paragraph in the user's own note stays
    // there.
    const qsizetype at =
        note.startsWith(kStepsHeading + u'\n') ? 0 : note.lastIndexOf(u"\n\n"_s + kStepsHeading + u'\n');
    if (at >= 0) {
        // Skips to the first step line. For "Buy", a blank line and the heading, at is 3 and the
        // block starts at 3 + 2 + 6 + 1 = 12.
        const qsizetype blockStart = at == 0 ? kStepsHeading.size() + 1 : at + 2 + kStepsHeading.size() + 1;
        const QStringList lines = note.mid(blockStart).split(u'\n');
        QList<TaskStep> steps;
        bool allSteps = !lines.isEmpty();
        for (const QString &line : lines) {
            const QRegularExpressionMatch match = stepLine.match(line);
            if (!match.hasMatch()) {
                // One line that is not a step, even an empty last one, means the block is ordinary
                // text: the collected steps are discarded and the whole description stays in the
                // note.
                allSteps = false;
                break;
            }
            steps.append(TaskStep(newStepId(), match.captured(2), match.captured(1) != u" "));
        }
        if (allSteps) {
            fields.steps = std::move(steps);
            // Cuts off the heading and the blank line before it too, so exporting the task again
            // does not write the block twice.
            note = note.left(at);
        }
    }
    fields.note = note;
    return TodoTask(std::move(fields));
}

} // namespace ICalendar
