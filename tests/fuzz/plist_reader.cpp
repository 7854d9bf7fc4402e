// Any bytes as a property-list document: reading never crashes, and a document that reads is
// written, read back to the same tree and written to the same text again. Decoding and reading
// in parts side by side give what one pass gives.
#include "FuzzCheck.h"
#include "storage/TreeDump.h"
#include "storage/plst_PropertyList.h"
#include "platform/Utf8Text.h"
#include "storage/plst_StringProperty.h"
#include "storage/plst_XmlReader.h"
#include <QStringDecoder>
#include <cstdint>

namespace {

bool isWhiteSpace(const QString& text) {
    for (QChar c : text)
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            return false;
    return true;
}

// The tree as it reads back from its written text. The reader drops white-space text, so a
// string of white space only (it can come in as CDATA) reads as empty, and an entry whose key
// is empty or white space only is passed over.
QString dumpAsReadBack(const plst_PropertyCore* node) {
    if (auto* dict = dynamic_cast<const plst_DictProperty*>(node)) {
        QString out = QStringLiteral("{");
        for (int i = 1; i <= dict->Count(); ++i)
            if (!isWhiteSpace(dict->GetKey(i)))
                out += dict->GetKey(i) + QLatin1Char('=') + dumpAsReadBack(dict->GetItem(i).get()) +
                       QLatin1Char(';');
        return out + QLatin1Char('}');
    }
    if (auto* array = dynamic_cast<const plst_ArrayProperty*>(node)) {
        QString out = QStringLiteral("[");
        for (int i = 1; i <= array->Count(); ++i)
            out += dumpAsReadBack(array->GetItem(i).get()) + QLatin1Char(',');
        return out + QLatin1Char(']');
    }
    if (auto* text = dynamic_cast<const plst_StringProperty*>(node);
        text && isWhiteSpace(text->GetValueAsString()))
        return QStringLiteral("string:");
    return treeDump(node);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder(bytes);
    const std::optional<QString> inParts = platform::decodeUtf8(bytes, 3, 0);
    fuzzCheck(inParts.has_value() != decoder.hasError(), "decoding in parts finds the same faults");
    if (inParts) {
        fuzzCheck(*inParts == decoded, "decoding in parts gives the same text");
        QString whole, pieces;
        const auto one = plst_XmlReader::read(decoded, &whole);
        const auto split = plst_XmlReader::readInPieces(decoded, 3, &pieces);
        fuzzCheck(whole.isEmpty() == pieces.isEmpty(), "reading in pieces finds the same faults",
                  [&] { return whole + QStringLiteral(" / ") + pieces; });
        fuzzCheck(treeDump(one.get()) == treeDump(split.get()),
                  "reading in pieces gives the same tree");
    }
    QString error;
    const plst_PropertyList first = plst_PropertyList::fromUtf8(bytes, &error);
    if (!error.isEmpty()) {
        fuzzCheck(first.Count() == 0, "a document that does not read is empty");
        return 0;
    }
    const QByteArray written = first.GetXMLUtf8();
    QString again;
    const plst_PropertyList second = plst_PropertyList::fromUtf8(written, &again);
    fuzzCheck(again.isEmpty(), "what the writer made reads", [&] { return again; });
    const QString expected = dumpAsReadBack(first.root().get());
    const QString got = treeDump(second.root());
    fuzzCheck(got == expected, "the tree reads back the same",
              [&] { return firstDifference(expected.toUtf8(), got.toUtf8()); });
    const QByteArray rewritten = second.GetXMLUtf8();
    fuzzCheck(rewritten == written, "the text is written the same again",
              [&] { return firstDifference(written, rewritten); });
    return 0;
}
