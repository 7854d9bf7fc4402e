#pragma once
// The program's help: local HTML pages installed under <datadir>/orvella/help/, opened in the
// desktop's browser at a topic's anchor.
#include <QString>
#include <QUrl>
#include <functional>

namespace ovHelpBook {

// The installed help folder (the one holding index.html), or empty when help is not installed.
QString helpFolder();
// The page of a topic: index.html of the help folder with the anchor as its fragment; an empty
// URL when help is not installed.
QUrl topicUrl(const QString& anchor);
// Opens the topic in the desktop's browser; false, with nothing opened, when help is missing.
bool openTopic(const QString& anchor);

// Replaces the call that hands a URL to the desktop (tests install a recorder); an empty
// function restores QDesktopServices::openUrl.
void setUrlOpener(std::function<bool(const QUrl&)> opener);

} // namespace ovHelpBook
