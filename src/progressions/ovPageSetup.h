#pragma once
// The page setup kept in the preference "printerSetup": paper, orientation and margins as one
// line of text, so that printing starts from what the user chose in Page Setup.
//   "page=<QPageSize id>;w=<points>;h=<points>;orientation=<0 portrait|1 landscape>;
//    margins=<left>,<top>,<right>,<bottom>" (margins in points)
#include <QPageLayout>
#include <QString>
#include <optional>

namespace ovPageSetup {

QString toSetupString(const QPageLayout& layout);
// The layout of a setup string; nullopt when the text is not one (the caller keeps its own).
std::optional<QPageLayout> fromSetupString(const QString& text);

} // namespace ovPageSetup
