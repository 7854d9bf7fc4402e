#pragma once
// The pieces of XML property-list text that every node's writer shares.
#include <QString>
#include <QStringView>

namespace plst_XmlText {

inline constexpr QChar kEndOfLine = u'\n';

QLatin1StringView declaration();
QLatin1StringView doctypeLine();
// The comment written in place of a node met a second time.
QLatin1StringView loopComment();

void appendTabs(QString& out, int count);
// Decimal digits, "-" before a negative value.
void appendInteger(QString& out, int value);

// Appends text as XML character data: the reserved characters as entities, a carriage return
// as a character reference (a parser would turn a raw one into a line feed), and characters
// that XML 1.0 cannot carry left out, so that the reader gives back exactly what was written.
void appendEscaped(QString& out, QStringView text);

// The text as appendEscaped would keep it: what survives a write and a read.
QString storable(QStringView text);

// <name>escaped text</name>
void appendTextElement(QString& out, QStringView name, QStringView text);

} // namespace plst_XmlText
