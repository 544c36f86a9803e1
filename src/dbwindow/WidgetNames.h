// Small helpers the database window's files share when they build their controls.
#pragma once

#include <QString>

#include <string>

namespace dbwidgets {

// Text held as UTF-8 for a control.
inline QString Text(const std::string& text) { return QString::fromStdString(text); }

// The widget, named as the window's code and its tests find it.
template <typename T>
T* Named(T* widget, const char* name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

}  // namespace dbwidgets
