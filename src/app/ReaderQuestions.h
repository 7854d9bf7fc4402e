#pragma once
// Which screen-reader questions the platform's accessibility bridge may be given. The bridge
// reads a call's arguments by position without counting them, and takes the cell a table gives
// for a row and column without looking; a question it cannot take ends the program. Such a
// question is answered with an error instead, before the bridge sees it, and one it answers
// wrongly is answered here. Every other question goes to the bridge as it came.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <optional>

class QAccessibleInterface;

namespace ReaderQuestions {

// Why the call (interface, member, arguments) to the object asked may not reach the bridge, or
// nothing when it may. asked is the object the call's path names, null where it names none.
std::optional<QString> refusal(const QString& interface, const QString& member,
                               const QVariantList& arguments, QAccessibleInterface* asked);

// The answer to give in the bridge's place where the bridge would answer wrongly, or nothing.
// The bridge takes a column header's number for its column, as it is where the headers come
// first; where their row comes after the cells, a header's column is its place in that row.
std::optional<QVariant> ownAnswer(const QString& interface, const QString& member,
                                  const QVariantList& arguments, QAccessibleInterface* asked);

} // namespace ReaderQuestions
