// Substring search over already lower-cased text (TodoTask::titleLower/noteLower). The query is
// prepared once; a 128-bit signature of the character pairs in a text lets most non-matching
// texts be skipped without scanning, so searching a large workspace per keystroke stays fast.
#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// The set of adjacent character pairs of a text, hashed into 128 bits. A text can contain a
// query only if its signature holds every bit of the query's.
struct TextSignature
{
    quint64 bits[2] = {0, 0};

    static TextSignature of(QStringView text);
    bool mayContain(const TextSignature &query) const
    {
        return (bits[0] & query.bits[0]) == query.bits[0] && (bits[1] & query.bits[1]) == query.bits[1];
    }
};

class TextMatcher
{
public:
    // queryLower must already be trimmed and lower-cased as the caller's rule says. An empty
    // query matches every text.
    explicit TextMatcher(QString queryLower);

    const QString &query() const { return _query; }

    // textLower contains the query.
    bool matches(QStringView textLower) const;
    // The same, skipping the scan when the text's signature rules a match out.
    bool matches(QStringView textLower, const TextSignature &textSignature) const
    {
        return textSignature.mayContain(_signature) && matches(textLower);
    }

private:
    QString _query;
    TextSignature _signature;
};
