#pragma once
// The lenient reader of XML property-list text. Element names match in any letter case,
// unknown elements are passed over, and text that is not a readable version-1.0 property list
// gives no tree. It fetches nothing: no external entity and no DTD is read, and dictionaries
// and arrays nested deeper than kMaxDepth are passed over instead of read.
#include "plst_DictProperty.h"
#include <QByteArray>
#include <QString>

namespace plst_XmlReader {

inline constexpr int kMaxDepth = 200;

// The root dictionary, or null when the text is not a readable property list (`error`, when
// given, then says why).
std::shared_ptr<plst_DictProperty> read(const QString& text, QString* error);
// The same read with the items of one array near the top read in up to `pieces` stretches side
// by side, whatever its length (read() does so for arrays of a million characters and more
// only). The tree is the same either way; `inPieces`, when given, says whether it was split.
std::shared_ptr<plst_DictProperty> readInPieces(const QString& text, int pieces, QString* error,
                                                bool* inPieces = nullptr);
std::shared_ptr<plst_DictProperty> readUtf8(const QByteArray& bytes, QString* error);
// The same read by QXmlStreamReader alone, without the fast scanner in front of it.
std::shared_ptr<plst_DictProperty> readWithParser(const QString& text, QString* error);

} // namespace plst_XmlReader
