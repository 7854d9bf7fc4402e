/*
 * Turns one HTTP answer into a result, returning at the first step that fails: code 3 for a 404 or
 * a body without an XML declaration, 4 when no version is found, then 5 or 0 as the version
 * comparison decides. Missing release notes leave the code unchanged.
 */
#include "MacPADVersionDocument.h"
#include "MacPADVersionCheckSocket.h"

namespace {

// The text between the first "<string>" after the key and the next "<"; false when absent.
bool valueAfterKey(const QString& doc, const QString& key, QString& value) {
    const qsizetype k = doc.indexOf(key);
    if (k < 0)
        return false;
    const QString open = QStringLiteral("<string>");
    // Starting at the key passes over the values of earlier keys.
    qsizetype s = doc.indexOf(open, k);
    if (s < 0)
        return false;
    s += open.size();
    const qsizetype e = doc.indexOf(QLatin1Char('<'), s);
    if (e < 0)
        return false;
    // With the text starting at 40 and the next tag at 43, three characters are taken. Equal
    // positions give an empty value and still count as found.
    value = doc.mid(s, e - s);
    return true;
}

} // namespace

MacPADVersionDocument MacPADVersionDocument::read(int httpStatus, const QByteArray& content,
                                                  const QString& currentVersion) {
    MacPADVersionDocument found;
    if (httpStatus == 404) {
        found.code = 3;
        return found;
    }
    const qsizetype x = content.indexOf("<?xml");
    if (x < 0) {
        found.code = 3;
        return found;
    }
    const QString doc = QString::fromUtf8(content.mid(x));
    QString version;
    if (!valueAfterKey(doc, QStringLiteral(">productVersion<"), version)) {
        found.code = 4;
        return found;
    }
    found.newVersion = MacPADVersionCheckSocket::translateEntities(version).toLower();
    QString notes;
    if (valueAfterKey(doc, QStringLiteral(">productReleaseNotes<"), notes))
        found.releaseNotes = MacPADVersionCheckSocket::translateEntities(notes);
    found.code = MacPADVersionCheckSocket::compareVersion(found.newVersion, currentVersion) ? 5 : 0;
    return found;
}
