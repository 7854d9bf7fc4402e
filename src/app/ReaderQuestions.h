#pragma once
// Which screen-reader questions the platform's accessibility bridge may be given. The bridge
// reads a call's arguments by position without counting them, and takes the cell a table gives
// for a row and column without looking; a question it cannot take ends the program. Such a
// question is answered with an error instead, before the bridge sees it. Every other question
// goes to the bridge as it came.
#include <QString>
#include <QVariantList>
#include <optional>

class QAccessibleInterface;

namespace ReaderQuestions {

// Why the call (interface, member, arguments) to the object asked may not reach the bridge, or
// nothing when it may. asked is the object the call's path names, null where it names none.
std::optional<QString> refusal(const QString& interface, const QString& member,
                               const QVariantList& arguments, QAccessibleInterface* asked);

} // namespace ReaderQuestions
