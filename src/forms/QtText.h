#pragma once
// Byte strings and Qt's strings meet at the widgets, and only here.

#include <QString>
#include <string>

inline QString Q(const std::string &s) { return QString::fromStdString(s); }
inline QString Q(const char *s) { return QString::fromUtf8(s); }
inline std::string S(const QString &s) { return s.toStdString(); }
