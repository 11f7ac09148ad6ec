#pragma once

// Controls are found by their object names, which come from the parameter tables and the
// panels' rule lists. A name that finds nothing is a fault of the program, not of the user: it
// stops at once with the name rather than handing out a null widget.

#include <QObject>
#include <stdexcept>
#include <string>

namespace obramka {

template <typename Widget>
Widget* NamedChild(const QObject* root, const char* object_name) {
  Widget* child = root->findChild<Widget*>(QString::fromUtf8(object_name));
  if (child == nullptr) {
    throw std::logic_error(std::string("no control named ") + object_name + " in " +
                           root->objectName().toStdString());
  }
  return child;
}

}  // namespace obramka
