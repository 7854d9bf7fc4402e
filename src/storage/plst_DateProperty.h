#pragma once
// A date node. It keeps the very date object it is given (shared with the caller).
#include "platform/Date.h"
#include "plst_PropertyCore.h"

class plst_DateProperty : public plst_PropertyCore {
public:
    explicit plst_DateProperty(platform::DateRef date) : myDate(std::move(date)) {}
    // Reads the property-list form YYYY-MM-DDTHH:MM:SSZ (UTC) or the SQL form (local time).
    explicit plst_DateProperty(const QString& text) { SetValue(text); }

    void GetValueAsXMLElement(plst_XmlText& out, plst_VisitedSet* visited,
                              int level) const override;
    // "YYYY-MM-DD HH:MM:SS", or "" without a date.
    QString GetValueAsString() const override;
    QString GetTypeAsString() const override { return QStringLiteral("date"); }
    bool IsWritable() const override { return myDate != nullptr; }

    platform::DateRef GetValue() const { return myDate; }
    void SetValue(platform::DateRef date) { myDate = std::move(date); }
    // Every "T" becomes a blank and every "Z" goes, then the text is read as SQL date-time text
    // into a new date: as UTC when it ended in "Z", else as local time. Text of another form
    // leaves the new date at the current date and time and gives false.
    bool SetValue(const QString& text);

    // The element text, YYYY-MM-DDTHH:MM:SSZ: the date's instant in UTC ("" without a date).
    QString xmlText() const;

private:
    platform::DateRef myDate;
};
