#pragma once
// Byte strings and Qt's strings meet at the widgets, and only here.

#include <QString>
#include <QTextDocument>
#include <string>

inline QString Q(const std::string &s) { return QString::fromStdString(s); }
inline QString Q(const char *s) { return QString::fromUtf8(s); }
inline std::string S(const QString &s) { return s.toStdString(); }

// Server text (ids, fault strings, what a server answered) as a tooltip.
// A label that shows such text is made with setTextFormat(Qt::PlainText);
// a tooltip has no format of its own and is read as markup whenever
// Qt::mightBeRichText takes it for some, so such a text goes as markup that
// shows it as it stands.
inline QString PlainToolTip(const std::string &text) {
    const QString plain = Q(text);
    return Qt::mightBeRichText(plain) ? Qt::convertFromPlainText(plain, Qt::WhiteSpaceNormal) : plain;
}
